#pragma once
// Reads a PNG file into an Image, for the tests that check the program's screenshots.

#include "DemoProcess.h"

#include <string>

// The picture as 8-bit RGB, rows from the top; an empty Image when the file cannot be read.
// `channels` (if given) receives the number of channels stored in the file.
Image loadPng(const std::string& path, int* channels = nullptr);
