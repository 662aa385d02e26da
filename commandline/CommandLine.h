#pragma once
// The program's command line: the keys to press before the first frame, a frame limit, a
// screenshot file and the window size. main parses it before anything starts; the rules are a
// pure function of the arguments, so they are tested without a window.

#include <string>
#include <vector>

// One key command as the key callback receives it: a GLFW key code, with Shift or without.
struct KeyPress {
    int key = 0;
    bool shift = false;

    bool operator==(const KeyPress& other) const {
        return key == other.key && shift == other.shift;
    }
};

struct CommandLine {
    bool help = false;
    std::vector<KeyPress> keys;  // pressed in order after set-up, before the first frame
    int frames = 0;              // frames to draw before ending as Escape does; 0 for no limit
    std::string screenshot;      // PNG written after the last frame; empty for none
    int windowWidth = 800;       // screen units
    int windowHeight = 600;
};

// The largest window side accepted, in screen units.
constexpr int kMaxWindowSide = 16384;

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
// Refuses the options, with the one-line fault, when a file that the run is to write exists and
// is not a regular file: such a target is refused before a window opens, not after the run.
bool refuseUnwritableOutputs(ParsedCommandLine& parsed);

// The argument as a message shows it, in single quotes, with control characters and bytes that
// are not valid UTF-8 as \xHH: a message about it stays on one line and cannot drive the
// terminal.
std::string quotedArgument(const std::string& text);
// The synopsis, one line without a line feed.
const char* usageLine();
// What --help prints: the synopsis and the options explained, ending with a line feed.
const char* helpText();
