/*
 * Turns the program's arguments into a filled CommandLine, or into one line of text that refuses
 * them. parseCommandLine walks the arguments once and hands each value to a small parser for its
 * form. The first fault ends the walk, and refused gives back a fresh result, so no half-read
 * options get out. refuseUnwritableOutputs is a second step on a parsed result, since it has to
 * look at the files that the options name; it can still turn an accepted result into a refused
 * one.
 */
#include "commandline/CommandLine.h"

#include "console_text/ConsoleText.h"
#include "files/WholeFile.h"
#include "lesson/Lesson.h"
#include "lighting/phLightingModel.h"
#include "runstate/RunTimeState.h"
#include "scene/SceneLights.h"
#include "split/SplitView.h"

#include <algorithm>
#include <climits>
#include <cstdio>

// An argument with a tab between a and b shows as 'a\x09b'.
std::string quotedArgument(const std::string& text) {
    return "'" + escapedForConsole(text) + "'";
}

namespace {

// The literals join into a single line that refusalLine puts after the fault, so no piece may hold
// a line feed. Nothing derives this text or kHelp from the parser: a new option has to be added to
// all three.
const char* const kUsage =
    "usage: phong-demo [--state FILE | --lesson N] [--keys KEYS] [--split KEYS] [--difference N]"
    " [--frames N] [--screenshot FILE] [--save-state FILE] [--size WxH] [--probe X,Y]..."
    " [--plot X1,Y1,X2,Y2]... [--view NAME[:LIGHT]] [--arrows] [--cone] [--model FILE]"
    " | phong-demo --list-lessons | phong-demo --help";

// A format string for snprintf in helpText: its one %s takes the list of views, so a percent sign
// meant as text would have to be doubled.
const char* const kHelp =
    "usage: phong-demo [--state FILE | --lesson N] [--keys KEYS] [--split KEYS]\n"
    "                  [--difference N] [--frames N] [--screenshot FILE]\n"
    "                  [--save-state FILE] [--size WxH] [--probe X,Y]...\n"
    "                  [--plot X1,Y1,X2,Y2]... [--view NAME[:LIGHT]]\n"
    "                  [--arrows] [--cone] [--model FILE]\n"
    "       phong-demo --list-lessons\n"
    "       phong-demo --help\n"
    "\n"
    "Without options the demo runs until Escape or the window's close button.\n"
    "  --state FILE       after set-up, before the keys, load the state file FILE (as saved\n"
    "                     by --save-state, the panel or F12); a field it leaves out keeps its\n"
    "                     start value, and --size, --view, --arrows, --cone and --probe win\n"
    "                     over the file's\n"
    "  --lesson N         start in lesson N of the folder lessons/ (see --list-lessons): its\n"
    "                     state is loaded as --state loads a file, and its window shown\n"
    "  --model FILE       put the OBJ model FILE (with its MTL files and PNG textures) on the\n"
    "                     floor in place of the animated group; it wins over a state file's\n"
    "  --keys KEYS        press these key commands in order before the first frame: a letter\n"
    "                     or digit as typed (an upper-case letter is the key with Shift),\n"
    "                     <Up>, <Down>, <Left>, <Right> for the arrow keys, <F1> for the\n"
    "                     control panel, <F5> to reload the shaders and <F12> to save the\n"
    "                     first frame with its state; e.g. --keys wp<F1>\n"
    "  --split KEYS       then split the window in two, both sides as the keys left them, and\n"
    "                     press KEYS on the right side; e.g. --keys rw --split p puts Gouraud\n"
    "                     on the left and Phong on the right\n"
    "  --difference N     show the split view's two sides as their difference per pixel, N\n"
    "                     times (1 to 255), and print the largest difference at the end\n"
    "  --frames N         draw N frames (N at least 1), then end as Escape does\n"
    "  --screenshot FILE  after the last frame, write the framebuffer to FILE as a PNG\n"
    "  --save-state FILE  at the end, write the state to FILE (- for standard output)\n"
    "  --size WxH         open the window W by H screen units large instead of 800x600\n"
    "  --probe X,Y        after the last frame, print the lighting model's values at the\n"
    "                     framebuffer pixel X,Y (from the top left) against the colour drawn\n"
    "                     there, ending with the line\n"
    "                     'probe X,Y drawn R G B computed R G B'; may be given several times\n"
    "  --plot X1,Y1,X2,Y2 after the last frame and the probes, print a table of the same values\n"
    "                     along the line between the two framebuffer pixels: a line saying\n"
    "                     what it shows, a line naming the columns, then one line for each\n"
    "                     pixel of the line; may be given several times\n"
    "  --view NAME[:LIGHT]\n"
    "                     what the shaders output (LIGHT 1 to 4 for the views of one light,\n"
    "                     4, the spot light, unless given):\n"
    "%s"
    "  --arrows           arrows for N, V and each light's L and H or R at the last probed\n"
    "                     pixel\n"
    "  --cone             the outline of the spot light's cone down to the floor\n"
    "  --list-lessons     print one line per lesson, its number and title, and end\n"
    "  --help             print this text and end\n";

// Starts from a new result, so ok stays false and the options are the defaults whatever was read
// before. Callers pass the bare fault, as the program's name and the usage are added here.
ParsedCommandLine refused(const std::string& fault) {
    ParsedCommandLine result;
    result.fault = refusalLine(fault);
    return result;
}

// The fault of a value that is not the framebuffer pixels that the option needs.
ParsedCommandLine refusedPixels(const std::string& needs, const std::string& value) {
    return refused(needs + ", each a whole number from 0 to " +
                   std::to_string(kMaxFramebufferSide - 1) + ", not " + quotedArgument(value));
}

// A whole number of decimal digits only, from 1 to maxValue.
bool parseCount(const std::string& text, int maxValue, int& value) {
    if (text.empty()) {
        return false;
    }
    // Wider than int because maxValue can be INT_MAX: number may pass it by a factor of about ten
    // before the test below sees it.
    long long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
        // Tested after each digit, so a very long row of digits stops here before number could
        // overflow. With a maxValue of 255, 2560 goes 2, 25, 256 and is refused at its third
        // digit. Leading zeros do no harm: 007 gives 7.
        if (number > maxValue) {
            return false;
        }
    }
    if (number < 1) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: 800x600 gives 800 and 600, while in 800x600x2 the second x falls into
    // the height's part and is refused there. width may already be written when the height fails,
    // so both are to be ignored on false.
    const size_t cross = text.find('x');
    return cross != std::string::npos &&
           parseCount(text.substr(0, cross), kMaxWindowSide, width) &&
           parseCount(text.substr(cross + 1), kMaxWindowSide, height);
}

// X,Y: two whole numbers from 0 to the largest framebuffer side a window can have.
bool parsePixel(const std::string& text, PixelPosition& pixel) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    const std::string x = text.substr(0, comma);
    const std::string y = text.substr(comma + 1);
    // parseCount starts at 1; the first row and column are 0.
    auto coordinate = [](const std::string& part, int& value) {
        // True for a part made of zeros only, such as 0 or 00, which parseCount would refuse. It
        // is true for an empty part as well, which is why x and y are tested for emptiness before
        // this is called.
        if (part.find_first_not_of('0') == std::string::npos) {
            value = 0;
            return true;
        }
        return parseCount(part, kMaxFramebufferSide - 1, value);
    };
    return !x.empty() && !y.empty() && coordinate(x, pixel.x) && coordinate(y, pixel.y);
}

// X1,Y1,X2,Y2: two pixels as parsePixel reads them.
bool parseLine(const std::string& text, PixelLine& line) {
    // Finds the second comma, the one between the two pixels. In 10,20,30,40 the commas to pass
    // are at index 2 and 5, which leaves 10,20 and 30,40 for parsePixel; a fifth number would end
    // up in the last y and be refused there.
    size_t comma = text.find(',');
    comma = comma == std::string::npos ? comma : text.find(',', comma + 1);
    return comma != std::string::npos && parsePixel(text.substr(0, comma), line.from) &&
           parsePixel(text.substr(comma + 1), line.to);
}

// NAME or NAME:LIGHT with a view of phViews and a light from 1 to 4.
bool parseView(const std::string& text, int& view, int& light) {
    const size_t colon = text.find(':');
    const phViewInfo* info = phFindView(text.substr(0, colon));
    if (info == nullptr) {
        return false;
    }
    view = static_cast<int>(info->view);
    // Without a light, light keeps the caller's value, which in CommandLine is the -1 that stands
    // for the default.
    if (colon == std::string::npos) {
        return true;
    }
    int number = 0;
    if (!parseCount(text.substr(colon + 1), kNumLights, number)) {
        return false;
    }
    // Lights are typed from 1 but stored from 0: NAME:4 gives 3.
    light = number - 1;
    return true;
}

std::string viewNames() {
    std::string names;
    for (const phViewInfo& view : phViews) {
        names += (names.empty() ? "" : " ") + std::string(view.name);
    }
    return names;
}

}  // namespace

std::string refusalLine(const std::string& fault) {
    return "phong-demo: " + fault + "; " + kUsage;
}

const char* usageLine() {
    return kUsage;
}

const char* helpText() {
    // Built at the first call and kept for the rest of the run, so the returned pointer stays
    // valid.
    static const std::string text = [] {
        std::string views;
        for (const phViewInfo& view : phViews) {
            std::string name = "                       " + std::string(view.name);
            // Pads the name to 42 characters so that the labels line up; a longer name still gets
            // one space before its label.
            name.resize(std::max<size_t>(name.size() + 1, 42), ' ');
            views += name + view.label + "\n";
        }
        char buffer[4096];
        std::snprintf(buffer, sizeof buffer, kHelp, views.c_str());
        return std::string(buffer);
    }();
    return text.c_str();
}

// Name and value are separate arguments, so --frames=3 counts as an unknown option. An empty list
// skips the loop and is accepted with the defaults.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine result;
    CommandLine& options = result.options;
    // These flags catch repeats. Two of them are also passed on, because the value alone cannot
    // tell: --size 800x600 equals the default but still sets sizeGiven.
    bool seenKeys = false, seenFrames = false, seenScreenshot = false, seenSize = false;
    bool seenView = false, seenArrows = false, seenCone = false, probeSeen = false;
    bool plotSeen = false;
    bool seenState = false, seenSaveState = false, seenModel = false, seenLesson = false;
    // An alias, not a flag of its own: marking --split as seen is what turns options.split on.
    bool& seenSplit = options.split;
    bool seenDifference = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& option = arguments[index];
        if (option == "--help" || option == "--list-lessons") {
            // Either option has to stand alone, so --frames 3 --help is refused and not half
            // obeyed.
            if (arguments.size() != 1) {
                return refused(option + " takes no other argument");
            }
            (option == "--help" ? options.help : options.listLessons) = true;
            break;
        }
        if (option == "--arrows" || option == "--cone") {
            bool& seenSwitch = option == "--arrows" ? seenArrows : seenCone;
            if (seenSwitch) {
                return refused(option + " is given twice");
            }
            seenSwitch = true;
            (option == "--arrows" ? options.arrows : options.cone) = true;
            continue;
        }
        // --probe may be given again for each pixel, --plot for each line.
        bool* seen = option == "--keys"         ? &seenKeys
                     : option == "--split"      ? &seenSplit
                     : option == "--difference" ? &seenDifference
                     : option == "--frames"     ? &seenFrames
                     : option == "--screenshot" ? &seenScreenshot
                     : option == "--size"       ? &seenSize
                     : option == "--view"       ? &seenView
                     : option == "--probe"      ? &probeSeen
                     : option == "--plot"       ? &plotSeen
                     : option == "--state"      ? &seenState
                     : option == "--save-state" ? &seenSaveState
                     : option == "--model"      ? &seenModel
                     : option == "--lesson"     ? &seenLesson
                                                : nullptr;
        // seen is null when no name matched. The leading dash decides only the wording: -x is an
        // unknown option, scene.obj an unexpected argument.
        if (seen == nullptr) {
            return refused(option.rfind("-", 0) == 0
                               ? "unknown option " + quotedArgument(option)
                               : "unexpected argument " + quotedArgument(option));
        }
        // Compares addresses, not values: --probe and --plot have flags like the rest, but theirs
        // do not refuse a repeat.
        if (*seen && seen != &probeSeen && seen != &plotSeen) {
            return refused(option + " is given twice");
        }
        *seen = true;
        // A value that looks like the next option means the value was left out.
        if (index + 1 == arguments.size() || arguments[index + 1].empty() ||
            arguments[index + 1].rfind("--", 0) == 0) {
            // Two dashes, not one, mark the next option, so a lone - gets through as the value of
            // --save-state. An empty value is refused because an empty string in CommandLine means
            // that the option was not given.
            return refused(option + " needs a value");
        }
        // Steps over the value, so the loop's own increment lands on the next option. option
        // refers to its element of arguments and still holds the name.
        const std::string& value = arguments[++index];
        if (option == "--keys") {
            std::string fault;
            if (!parseTypedKeys(option, value, options.keys, fault)) {
                return refused(fault);
            }
        } else if (option == "--split") {
            std::string fault;
            if (!parseTypedKeys(option, value, options.splitKeys, fault)) {
                return refused(fault);
            }
        } else if (option == "--difference") {
            if (!parseCount(value, kMaxDifferenceAmplification, options.difference)) {
                return refused("--difference needs a whole number from 1 to " +
                               std::to_string(kMaxDifferenceAmplification) + ", not " +
                               quotedArgument(value));
            }
        } else if (option == "--frames") {
            // 0 cannot be typed, since it stands for no limit in CommandLine.
            if (!parseCount(value, INT_MAX, options.frames)) {
                return refused("--frames needs a whole number from 1 to " +
                               std::to_string(INT_MAX) + ", not " + quotedArgument(value));
            }
        } else if (option == "--screenshot") {
            options.screenshot = value;
        } else if (option == "--probe") {
            PixelPosition pixel;
            if (!parsePixel(value, pixel)) {
                return refusedPixels("--probe needs X,Y", value);
            }
            options.probes.push_back(pixel);
        } else if (option == "--plot") {
            PixelLine line;
            if (!parseLine(value, line)) {
                return refusedPixels("--plot needs X1,Y1,X2,Y2", value);
            }
            options.plots.push_back(line);
        } else if (option == "--view") {
            if (!parseView(value, options.view, options.viewLight)) {
                return refused("--view needs one of " + viewNames() +
                               ", with :1 to :4 for a light, not " + quotedArgument(value));
            }
        } else if (option == "--state") {
            options.state = value;
        } else if (option == "--save-state") {
            options.saveState = value;
        } else if (option == "--model") {
            options.model = value;
        } else if (option == "--lesson") {
            if (!parseCount(value, kMaxLessons, options.lesson)) {
                return refused("--lesson needs a whole number from 1 to " +
                               std::to_string(kMaxLessons) + ", not " + quotedArgument(value));
            }
        } else if (!parseSize(value, options.windowWidth, options.windowHeight)) {
            // Only --size is left here, as unknown options were refused above. An option that has
            // a flag but no branch of its own would end up here and be read as a size.
            return refused("--size needs WIDTHxHEIGHT, each from 1 to " +
                           std::to_string(kMaxWindowSide) + ", not " + quotedArgument(value));
        }
    }
    // A lesson is a state of its own.
    if (seenLesson && seenState) {
        return refused("--lesson and --state cannot both be given");
    }
    options.sizeGiven = seenSize;
    options.viewGiven = seenView;
    result.ok = true;
    return result;
}

ParsedCommandLine parseCommandLine(int argc, const char* const argv[]) {
    std::vector<std::string> arguments;
    // Index 0 is the program's name; an argc of 0 or 1 gives an empty list.
    for (int index = 1; index < argc; ++index) {
        arguments.push_back(argv[index]);
    }
    return parseCommandLine(arguments);
}

// Returns true when it has refused, and otherwise leaves parsed as it was. A result that the
// parser already refused has empty paths, so it passes through and keeps its first fault.
bool refuseUnwritableOutputs(ParsedCommandLine& parsed, const FileKind& picture,
                             const FileKind& state) {
    // References into parsed.options, as is each path in the table below. Assigning to parsed
    // changes the strings they refer to, so the message is built first and a return follows at
    // once.
    const std::string& screenshot = parsed.options.screenshot;
    const std::string& saveState = parsed.options.saveState;
    const struct {
        const char* option;
        const std::string& path;
        const FileKind& kind;
    } outputs[] = {
        {"--screenshot", screenshot, picture},
        {"--save-state", saveState, state},
    };
    for (const auto& output : outputs) {
        std::string error;
        // The name for standard output counts only for --save-state; after --screenshot it is
        // checked like any file name. The std::string makes this a comparison of text, not of
        // pointers.
        const bool toStandardOutput =
            output.path == kStandardOutputName && output.option == std::string("--save-state");
        if (!output.path.empty() && !toStandardOutput &&
            !isWritableTarget(output.path, output.kind, error)) {
            parsed = refused(std::string(output.option) + " " + quotedArgument(output.path) +
                             ": " + error);
            return true;
        }
    }
    // One of the two would be lost.
    if (!screenshot.empty() && !saveState.empty() && saveState != kStandardOutputName &&
        sameFile(screenshot, saveState)) {
        // Reached only when both outputs are real paths: an empty one was not given, and standard
        // output is no file to compare.
        parsed = refused("--screenshot " + quotedArgument(screenshot) + " and --save-state " +
                         quotedArgument(saveState) + " name the same file");
        return true;
    }
    return false;
}
