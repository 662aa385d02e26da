#pragma once
// The fuzzers' check of what a reader promises: a broken promise ends the run as a fault, which
// libFuzzer reports with the input that broke it.

#include <cstdlib>

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}
