#pragma once
// Key commands typed as text, as the command line's --keys and a lesson's actions name them: a
// letter or digit as typed (an upper-case letter is the key with Shift) and the key table's
// names of the other keys (<Up>, <F1>, ...). Pure: the text to key presses, without a window.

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

// Appends the key presses that the text types; false, with the fault, at the first that is not
// a key command. The fault starts with `what`, the name of the text ("--keys has ...").
bool parseTypedKeys(const std::string& what, const std::string& text, std::vector<KeyPress>& keys,
                    std::string& fault);
// Runs the command of each key press in order, as the keyboard would.
void runKeyPresses(const std::vector<KeyPress>& keys);
