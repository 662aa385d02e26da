#pragma once
// Captures what a piece of code writes to standard output or standard error (both the C
// streams and the C++ streams), at the level of the file descriptor.

#include <functional>
#include <string>

std::string captureStdout(const std::function<void()>& action);
std::string captureStderr(const std::function<void()>& action);
