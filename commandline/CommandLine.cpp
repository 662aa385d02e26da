#include "commandline/CommandLine.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "files/WholeFile.h"
#include "shader_source/ConsoleText.h"

#include <climits>
#include <cstdio>

std::string quotedArgument(const std::string& text) {
    return "'" + escapedForConsole(text) + "'";
}

namespace {

const char* const kUsage =
    "usage: phong-demo [--keys KEYS] [--frames N] [--screenshot FILE] [--size WxH]"
    " | phong-demo --help";

const char* const kHelp =
    "usage: phong-demo [--keys KEYS] [--frames N] [--screenshot FILE] [--size WxH]\n"
    "       phong-demo --help\n"
    "\n"
    "Without options the demo runs until Escape or the window's close button.\n"
    "  --keys KEYS        press these key commands in order before the first frame: a letter\n"
    "                     or digit as typed (an upper-case letter is the key with Shift), and\n"
    "                     <Up>, <Down>, <Left>, <Right> for the arrow keys; e.g. --keys wp\n"
    "  --frames N         draw N frames (N at least 1), then end as Escape does\n"
    "  --screenshot FILE  after the last frame, write the framebuffer to FILE as a PNG\n"
    "  --size WxH         open the window W by H screen units large instead of 800x600\n"
    "  --help             print this text and end\n";

const struct {
    const char* name;
    int key;
} kArrowKeys[] = {
    {"<Up>", GLFW_KEY_UP},
    {"<Down>", GLFW_KEY_DOWN},
    {"<Left>", GLFW_KEY_LEFT},
    {"<Right>", GLFW_KEY_RIGHT},
};

ParsedCommandLine refused(const std::string& fault) {
    ParsedCommandLine result;
    result.fault = "phong-demo: " + fault + "; " + kUsage;
    return result;
}

// A whole number of decimal digits only, from 1 to maxValue.
bool parseCount(const std::string& text, int maxValue, int& value) {
    if (text.empty()) {
        return false;
    }
    long long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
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
    const size_t cross = text.find('x');
    return cross != std::string::npos &&
           parseCount(text.substr(0, cross), kMaxWindowSide, width) &&
           parseCount(text.substr(cross + 1), kMaxWindowSide, height);
}

// Reads the key commands; on a fault, says which key is wrong.
bool parseKeys(const std::string& text, std::vector<KeyPress>& keys, std::string& fault) {
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c >= 'a' && c <= 'z') {
            keys.push_back({GLFW_KEY_A + (c - 'a'), false});
        } else if (c >= 'A' && c <= 'Z') {
            keys.push_back({GLFW_KEY_A + (c - 'A'), true});
        } else if (c >= '0' && c <= '9') {
            keys.push_back({GLFW_KEY_0 + (c - '0'), false});
        } else if (c == '<') {
            const size_t close = text.find('>', at);
            if (close == std::string::npos) {
                fault = "--keys has " + quotedArgument(text.substr(at)) + " without a closing '>'";
                return false;
            }
            const std::string name = text.substr(at, close - at + 1);
            bool known = false;
            for (const auto& arrow : kArrowKeys) {
                if (name == arrow.name) {
                    keys.push_back({arrow.key, false});
                    known = true;
                }
            }
            if (!known) {
                fault = "--keys has the unknown key " + quotedArgument(name) +
                        " (known: <Up> <Down> <Left> <Right>)";
                return false;
            }
            at = close + 1;
            continue;
        } else {
            // A character beyond ASCII is named whole: its first byte and the continuation
            // bytes that follow it.
            size_t length = 1;
            while (static_cast<unsigned char>(c) >= 0x80 && length < 4 &&
                   at + length < text.size() &&
                   (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
                ++length;
            }
            fault = "--keys has " + quotedArgument(text.substr(at, length)) +
                    ", which is not a letter, a digit or an arrow key";
            return false;
        }
        ++at;
    }
    return true;
}

}  // namespace

const char* usageLine() {
    return kUsage;
}

const char* helpText() {
    return kHelp;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine result;
    CommandLine& options = result.options;
    bool seenKeys = false, seenFrames = false, seenScreenshot = false, seenSize = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& option = arguments[index];
        if (option == "--help") {
            if (arguments.size() != 1) {
                return refused("--help takes no other argument");
            }
            options.help = true;
            break;
        }
        bool* seen = option == "--keys"         ? &seenKeys
                     : option == "--frames"     ? &seenFrames
                     : option == "--screenshot" ? &seenScreenshot
                     : option == "--size"       ? &seenSize
                                                : nullptr;
        if (seen == nullptr) {
            return refused(option.rfind("-", 0) == 0
                               ? "unknown option " + quotedArgument(option)
                               : "unexpected argument " + quotedArgument(option));
        }
        if (*seen) {
            return refused(option + " is given twice");
        }
        *seen = true;
        // A value that looks like the next option means the value was left out.
        if (index + 1 == arguments.size() || arguments[index + 1].empty() ||
            arguments[index + 1].rfind("--", 0) == 0) {
            return refused(option + " needs a value");
        }
        const std::string& value = arguments[++index];
        if (option == "--keys") {
            std::string fault;
            if (!parseKeys(value, options.keys, fault)) {
                return refused(fault);
            }
        } else if (option == "--frames") {
            if (!parseCount(value, INT_MAX, options.frames)) {
                return refused("--frames needs a whole number from 1 to " +
                               std::to_string(INT_MAX) + ", not " + quotedArgument(value));
            }
        } else if (option == "--screenshot") {
            options.screenshot = value;
        } else if (!parseSize(value, options.windowWidth, options.windowHeight)) {
            return refused("--size needs WIDTHxHEIGHT, each from 1 to " +
                           std::to_string(kMaxWindowSide) + ", not " + quotedArgument(value));
        }
    }
    result.ok = true;
    return result;
}

ParsedCommandLine parseCommandLine(int argc, const char* const argv[]) {
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.push_back(argv[index]);
    }
    return parseCommandLine(arguments);
}

bool refuseUnwritableOutputs(ParsedCommandLine& parsed) {
    const struct {
        const char* option;
        const std::string& path;
    } outputs[] = {
        {"--screenshot", parsed.options.screenshot},
    };
    for (const auto& output : outputs) {
        std::string error;
        if (!output.path.empty() && !isWritableTarget(output.path, error)) {
            parsed = refused(std::string(output.option) + " " + quotedArgument(output.path) +
                             ": " + error);
            return true;
        }
    }
    return false;
}
