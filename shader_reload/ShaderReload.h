#pragma once
// The shader file's programs: built at set-up, and afresh from "Lumora.glsl" while the program
// runs, on F5 (input/Keyboard) and whenever the file is saved (the frame loop asks the watch).
// A reload that fails anywhere, or whose programs lack what every draw sets, keeps the
// programs, buffer and layout in use. What was wrong at the last build is kept for the
// window's error view (panel/), until a reload puts new programs in use. The shaders a good
// reload replaces can be kept beside the new ones, for the split view to draw one side with.

#include "shader_source/ShaderFaults.h"

#include <string>
#include <vector>

// Printed on standard output after a reload that put new programs in use.
constexpr const char* kShadersReloadedMessage = "Reloaded the shaders from Lumora.glsl.\n";
// Printed on standard error after the messages of a failed reload.
constexpr const char* kShadersKeptMessage =
    "reloadShaders: Lumora.glsl was not reloaded; the previous shaders stay in use.\n";

// The set-up's steps for the shaders: reads the file, then builds and registers the Gouraud and
// the Phong program into gouraudProgram and phongProgram, as designed whatever fails; the
// error view then tells what was wrong, also what a program lacks that every draw sets.
void buildStartupShaders();

// Reads the file into a registry of its own, builds and registers both programs from it and,
// only if every step succeeds, puts them in use with a uniform buffer laid out for them, and
// loads the lighting, the projection and the model-view location into them again. The
// switches, the view, the mesh resolution and the animation are not touched. True on success.
bool reloadShaders();

// What the live reload has done so far, for the control panel.
enum class ShaderReloadOutcome {
    None,      // no reload yet: the programs are those of the start-up
    Reloaded,  // the last reload put new programs in use
    Kept,      // the last reload failed and the previous programs stay in use
};
struct ShaderFileState {
    ShaderReloadOutcome lastReload = ShaderReloadOutcome::None;
    int reloads = 0;            // reloads tried, on F5 or after a save
    bool watched = false;       // the file is watched for saves
    bool changeEvents = false;  // the watch has the folder's change events, not only stat
};
ShaderFileState shaderFileState();

// What the error view shows; shown is false while the programs in use are the file's.
struct ShaderErrorView {
    bool shown = false;
    ErrorViewText text;
    std::vector<ShaderFault> faults;  // the records the text is made of, for an editor's marks
    int version = 0;                  // grows with every change of what the view shows
};
const ShaderErrorView& shaderErrorView();

// The full path of the shader file that the program reads (in its working folder), followed,
// when that is a link, by " (a link to TARGET)"; escaped for the console, as it is printed.
std::string shaderFileDescription();

// Starts watching the shader file in the working directory (main, before the set-up).
void startShaderWatch();
// Reloads the shaders when the watch says the file was saved; `now` is a time in seconds, and
// the file is looked at only a few times a second whatever the frame rate.
void reloadShadersIfSaved(double now);

// Shaders from before an edit: while keeping is on, a good reload keeps the programs it
// replaces, with their code blocks, their views' programs and their uniform buffer, instead of
// deleting them, and lets go of those it kept before. Failed reloads keep nothing. Turning
// keeping off deletes what is kept.
void keepReplacedShaders(bool keep);
bool keepingReplacedShaders();
// Whether shaders from before the last good reload are kept.
bool replacedShadersKept();
// Exchanges the kept shaders with those in use and loads the lighting records, the projection
// and the model-view location into the ones that are now in use; a second call puts everything
// back as it was. Nothing when none are kept.
void swapKeptShaders();
