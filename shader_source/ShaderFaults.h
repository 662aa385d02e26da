#pragma once
// What went wrong while the programs were built from the shader file, kept as records for the
// window's error view. The reader and the shader manager add each fault as they print it; the
// set-up and the live reload name the program being built, add what they find themselves, and
// take the list when the build is over. Plain C++ without OpenGL, so the wording of the view is
// tested without a context.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The step that found a fault.
enum class ShaderFaultKind {
    MissingFile,  // there is no shader file where the program reads it
    File,         // the shader file is there but cannot be read
    Reader,       // the file's blocks: directives, types, names
    Block,        // a compile request and the blocks it names
    Compile,      // the driver's compile log
    Link,         // the driver's link log
    Layout,       // the uniform blocks, against what the lighting records write
    Interface,    // a uniform or vertex input that the program sets
};

struct ShaderFault {
    ShaderFaultKind kind = ShaderFaultKind::Reader;
    std::string text;          // the fault in words, one line
    std::string fileName;      // as the file was named to the reader; empty when none applies
    uint64_t line = 0;         // line of the file, from 1; 0 when none is known
    uint64_t column = 0;       // column of that line, from 1; 0 when none is known
    std::string sourceLine;    // the text of that line
    std::string block;         // the code block that holds the line, or that the fault is about
    std::string shader;        // "vertex shader" or "fragment shader"; empty when it is not one
    std::string program;       // "Gouraud" or "Phong"; empty when it is not one
    std::string word;          // a name that the fault is about, for finding its line
    bool consequence = false;  // follows from an earlier fault and goes once that is mended
};

// Adds a fault to the list of the build under way.
void recordShaderFault(ShaderFault fault);
// The faults recorded since the last take, oldest first; the list is empty afterwards.
std::vector<ShaderFault> takeShaderFaults();
// How many faults the list holds now: a caller marks those recorded after a point.
size_t shaderFaultCount();
// Names the program and the shader of every fault recorded since `from` that names none yet.
void nameShaderFaults(size_t from, std::string_view program, std::string_view shader);

// Where a word stands in a shader's code blocks: the first line, in block order, that holds
// it as a whole word (not as part of a longer name), and its column there.
struct WordPlace {
    bool found = false;
    uint64_t line = 0;
    uint64_t column = 0;
    std::string sourceLine;
    std::string block;
};
struct BlockText {
    std::string_view name;
    std::string_view text;   // lines each ending with a line feed
    uint64_t firstLine = 0;  // line of the file that holds the text's first line
};
WordPlace findWord(std::string_view word, const std::vector<BlockText>& blocks);
// The column of a source line, from 1, that a driver's column names when it counts columns
// after its preprocessor has made every run of blanks, and every comment with the blanks around
// it, one blank (as the driver here does); a column past the line's end gives the end.
uint64_t fileColumn(std::string_view sourceLine, uint64_t driverColumn);
// The first `name' (a grave accent, a name, an apostrophe) that a driver's message quotes, or
// the empty text.
std::string_view quotedName(std::string_view message);

// What the picture is drawn with while the view is shown.
enum class PictureShaders {
    LastGood,  // a reload was refused: the programs of an earlier load stay in use
    Partly,    // at start-up one program could not be built; selecting it draws nothing
    None,      // at start-up neither program could be built
    Faulty,    // at start-up both were built, with the faults listed, and are in use so
};

// What the error view shows: a line that says what the picture uses, the first fault in plain
// words with its place in the file, and the further messages, each on a line of its own.
struct ErrorViewText {
    std::string headline;
    std::string firstFault;            // lines, each ending with a line feed
    std::vector<std::string> further;  // lines without line feeds; consequences say so
    // The whole view as one text, as it is copied out of the window.
    std::string whole() const;
};

// Where the program runs, for the faults that depend on it.
struct ErrorViewPlaces {
    std::string workingFolder;          // absolute
    std::string programFolder;          // the folder of the program's own file; empty when unknown
    std::string programName;            // the program's file name, e.g. "phong-demo"
    bool programFolderHasFile = false;  // the program's folder holds a shader file
};

// The view for the faults of one build; the first fault is the first that is no consequence
// (or the first of all when every one is). Paths of the file are made absolute from the
// working folder.
ErrorViewText errorViewText(const std::vector<ShaderFault>& faults, PictureShaders picture,
                            const std::string& partlyBuilt, const ErrorViewPlaces& places);
