/*
 * Runs an action inside GoogleTest's output capture and returns the text.
 */
#include "OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

std::string captureStdout(const std::function<void()>& action) {
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    action();
    // std::cout may hand its text to stdout's buffer, so it is flushed first.
    std::cout.flush();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

std::string captureStderr(const std::function<void()>& action) {
    fflush(stderr);
    ::testing::internal::CaptureStderr();
    action();
    std::cerr.flush();
    fflush(stderr);
    return ::testing::internal::GetCapturedStderr();
}
