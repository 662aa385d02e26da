#pragma once
// The shader file reader: turns a file of named GLSL code blocks into a registry of blocks,
// without OpenGL. GlShaderMgr holds the program's registry and compiles from it; a live reload
// reads into a registry of its own first. The file is outside input: names are printed escaped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One code block of a registry.
struct ShdrInfo {
    int32_t typeIndex = 0;      // index into kShaderTypeNames
    std::string blockName;      // exactly as written in the file
    std::string sourceText;     // every line followed by one line feed
    uint32_t shaderHandle = 0;  // OpenGL shader, set once this block alone has compiled
    uint64_t firstLine = 0;     // line of the file that holds the first line of sourceText
    int32_t sourceNumber = 0;   // which read of the registry brought the block, from 0
};

// Block types by type index; "codeblock" never decides the kind of a shader.
inline constexpr int kNumShaderTypes = 4;
inline constexpr int kCodeBlockType = 3;
inline constexpr const char* kShaderTypeNames[kNumShaderTypes] = {"vertexshader", "fragmentshader",
                                                                  "geometryshader", "codeblock"};

// The largest shader file that is read; anything larger is refused before it is read.
inline constexpr uint64_t kMaxShaderFileBytes = uint64_t{64} << 20;

class ShaderRegistry {
public:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    // Reads a regular file of at most kMaxShaderFileBytes and registers its blocks; true if the
    // whole file was read without error and registered at least one block. Anything else (a
    // missing file, a directory, a FIFO, a device, a larger file) is refused with its reason.
    bool load(const std::string& fileName);
    // The same for a source that is already open; fileName only appears in messages.
    bool read(std::istream& in, const std::string& fileName);
    // The same for text in memory.
    bool parse(std::string_view text, const std::string& fileName);

    // Position of the block with exactly this name, or kNotFound; O(log n) name comparisons,
    // so no choice of names can make a file slow to load.
    size_t find(std::string_view blockName) const;
    const std::vector<ShdrInfo>& blocks() const { return records; }
    std::vector<ShdrInfo>& blocks() { return records; }
    void clear();
    void swap(ShaderRegistry& other) noexcept;

private:
    // Registers a new empty block for a begin directive; false (after a message) when the type
    // name is unknown or the block name is taken.
    bool allocate(std::string_view typeName, std::string_view blockName, uint64_t beginLine);

    std::vector<ShdrInfo> records;
    std::map<std::string, size_t, std::less<>> index;
    int32_t readsStarted = 0;
};

// The texts of a shader's blocks, in list order, as they are handed to the driver: each with a
// "#line LINE SOURCE" directive that makes the driver count the block's lines as the file's,
// under the block's source number. The directive follows a #version line that opens a text,
// since #version must come first; a text of nothing but blanks and comments gets none.
std::vector<std::string> textsWithFileLines(const std::vector<const ShdrInfo*>& blocks);

// The shader manager's one way to the console: writes the bytes as they are to standard error
// and flushes, so that each message keeps its place among the driver's logs.
void writeShaderMessage(std::string_view bytes);
// The same with a line feed after the text.
void writeShaderMessageLine(std::string_view text);
// Text from the file or the caller, made safe to print: every control character and every
// byte outside ASCII becomes \xHH, so no content can drive the terminal.
std::string escapedForConsole(std::string_view text);
