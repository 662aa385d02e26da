#pragma once
// The fuzzers' check of what a reader promises: a broken promise ends the run as a fault, which
// libFuzzer reports with the input that broke it.

#include <cstdlib>
#include <string>
#include <vector>

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A text reader's refusal: one line that starts with where ("line 4: ...", "the text ..."),
// and warnings of one line each.
inline void requireOneLineMessages(const std::string& fault,
                                   const std::vector<std::string>& warnings) {
    require(fault.find('\n') == std::string::npos);
    require(fault.empty() || fault.rfind("line ", 0) == 0 || fault.rfind("the text", 0) == 0);
    for (const std::string& warning : warnings) {
        require(warning.find('\n') == std::string::npos);
    }
}
