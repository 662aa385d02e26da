#pragma once
// The program's command line: the keys to press before the first frame, a frame limit, a
// screenshot file, the window size, and the inspection tools (pixels to probe, a view of the
// terms, the arrows and the spot light's cone). main parses it before anything starts; the rules
// are a pure function of the arguments, so they are tested without a window.

#include "input/TypedKeys.h"

#include <string>
#include <vector>

// A framebuffer pixel, counted from the top left.
struct PixelPosition {
    int x = 0;
    int y = 0;

    bool operator==(const PixelPosition& other) const { return x == other.x && y == other.y; }
};

// A line between two framebuffer pixels, each counted from the top left.
struct PixelLine {
    PixelPosition from;
    PixelPosition to;

    bool operator==(const PixelLine& other) const { return from == other.from && to == other.to; }
};

struct CommandLine {
    bool help = false;
    bool listLessons = false;         // print one line per lesson and end
    int lesson = 0;                   // the lesson to start in, from 1; 0 for none
    std::vector<KeyPress> keys;       // pressed in order after set-up, before the first frame
    bool split = false;               // the split view, its sides as the keys leave the scene
    std::vector<KeyPress> splitKeys;  // then pressed on the split view's right side
    int difference = 0;  // the split view's difference view amplified so many times; 0 for none
    int frames = 0;      // frames to draw before ending as Escape does; 0 for no limit
    std::string screenshot;  // PNG written after the last frame; empty for none
    std::string state;       // state file loaded after set-up, before the keys; empty for none
    std::string saveState;   // state file written at the end ("-": standard output)
    std::string model;       // OBJ file shown in place of the animated group; empty for none
    int windowWidth = 800;   // screen units
    int windowHeight = 600;
    bool sizeGiven = false;  // --size was given: it wins over a state file's window size
    std::vector<PixelPosition> probes;  // pixels whose probe reports follow the last frame
    std::vector<PixelLine> plots;       // lines whose tables follow the probe reports
    int view = 0;                       // index into phViews: what the shaders output
    int viewLight = -1;                 // the light of the views of one light; -1: the default
    bool viewGiven = false;             // --view was given: it wins over a state file's view
    bool arrows = false;                // the probe's arrows, at the last pixel probed
    bool cone = false;                  // the spot light's cone outline
};

// The outcome of parsing: the options, or the one-line fault (no line feed) that refuses them.
struct ParsedCommandLine {
    bool ok = false;
    CommandLine options;
    std::string fault;
};

// Parses the arguments after the program's name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);
// Parses main's argc and argv.
ParsedCommandLine parseCommandLine(int argc, const char* const argv[]);
// The one line that refuses the command line for a fault: the fault and the synopsis.
std::string refusalLine(const std::string& fault);
// Refuses the options, with the one-line fault, when a file that the run is to write may not be
// replaced (not a regular file, read-only, a file kept from writes, a file of another kind than
// the picture's or the state's) or when both outputs name one file: such a target is refused
// before a window opens, not after the run.
struct FileKind;
bool refuseUnwritableOutputs(ParsedCommandLine& parsed, const FileKind& picture,
                             const FileKind& state);

// The argument as a message shows it, in single quotes, with control characters and bytes that
// are not valid UTF-8 as \xHH: a message about it stays on one line and cannot drive the
// terminal.
std::string quotedArgument(const std::string& text);
// The synopsis, one line without a line feed.
const char* usageLine();
// What --help prints: the synopsis and the options explained, ending with a line feed.
const char* helpText();
