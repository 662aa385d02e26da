#pragma once
// The shader file reader's rules for bytes: the C locale's, whatever locale the program runs in.

#include <string>
#include <string_view>

// The blanks of the C locale: space, tab, line feed, vertical tab, form feed, return.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Lower case by the C locale's rule: only A to Z change, every other byte stays as it is.
inline std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}
