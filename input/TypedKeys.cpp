/*
 * Reads text from left to right into GLFW key codes, and separately hands such codes to the
 * keyboard's own command function. Letters and digits are mapped by arithmetic, while bracketed
 * names are looked up in kKeyCommands, which also supplies the names listed in a fault. Parsing
 * runs no command, so a caller can turn down a whole text before any of it takes effect.
 */
#include "input/TypedKeys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "console_text/ConsoleText.h"
#include "input/Keyboard.h"

namespace {

std::string quoted(const std::string& text) {
    return "'" + escapedForConsole(text) + "'";
}

// The keys --keys names, as the key table types them, separated by spaces.
std::string namedKeys() {
    std::string names;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        // A row may have no typedName, and a std::string must not be built from a null pointer.
        if (kKeyCommands[i].typedName != nullptr) {
            names += (names.empty() ? "" : " ") + std::string(kKeyCommands[i].typedName);
        }
    }
    return names;
}

}  // namespace

// Presses read before a fault stay in `keys`, which is never cleared here. Empty text succeeds and
// adds nothing.
bool parseTypedKeys(const std::string& what, const std::string& text, std::vector<KeyPress>& keys,
                    std::string& fault) {
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c >= 'a' && c <= 'z') {
            // GLFW numbers its letter keys in alphabetical order, so 'c' gives GLFW_KEY_A + 2,
            // which is GLFW_KEY_C.
            keys.push_back({GLFW_KEY_A + (c - 'a'), false});
        } else if (c >= 'A' && c <= 'Z') {
            keys.push_back({GLFW_KEY_A + (c - 'A'), true});
        } else if (c >= '0' && c <= '9') {
            keys.push_back({GLFW_KEY_0 + (c - '0'), false});
        } else if (c == '<') {
            const size_t close = text.find('>', at);
            if (close == std::string::npos) {
                fault = what + " has " + quoted(text.substr(at)) + " without a closing '>'";
                return false;
            }
            // The name keeps both brackets, as the comparison with typedName needs: "<Up>" at 0
            // has its close at 3 and so a length of 4.
            const std::string name = text.substr(at, close - at + 1);
            bool known = false;
            for (int i = 0; i < kKeyCommandCount; ++i) {
                const KeyCommand& command = kKeyCommands[i];
                if (command.typedName != nullptr && name == command.typedName) {
                    keys.push_back({command.key, false});
                    known = true;
                }
            }
            if (!known) {
                fault = what + " has the unknown key " + quoted(name) + " (known: " + namedKeys() +
                        ")";
                return false;
            }
            // Already past the '>', so the step at the loop's end must be skipped or it would
            // swallow the next character.
            at = close + 1;
            continue;
        } else {
            // A character beyond ASCII is named whole: its first byte and the continuation
            // bytes that follow it.
            size_t length = 1;
            // UTF-8 continuation bytes have the top bits 10 and a character has at most four
            // bytes: for C3 A9 the length becomes 2.
            while (static_cast<unsigned char>(c) >= 0x80 && length < 4 &&
                   at + length < text.size() &&
                   (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
                ++length;
            }
            fault = what + " has " + quoted(text.substr(at, length)) +
                    ", which is not a letter, a digit or an arrow key";
            return false;
        }
        ++at;
    }
    return true;
}

void runKeyPresses(const std::vector<KeyPress>& keys) {
    for (const KeyPress& press : keys) {
        applyKeyCommand(press.key, press.shift ? GLFW_MOD_SHIFT : 0);
    }
}
