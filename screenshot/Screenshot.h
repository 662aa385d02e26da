#pragma once
// The picture of a frame: the command line's screenshot and F12's snapshot read what the
// framebuffer holds after a frame and write it as an 8-bit RGB PNG, rows from the top, at the
// framebuffer's size. The row order
// and the file writing are plain functions, tested without a context.

#include <string>
#include <vector>

struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows from the top, no padding
};

// Turns OpenGL's rows, which run from the bottom, into rows from the top (and back).
void turnRowsOver(RgbPixels& pixels);
// Reads the colour buffer of the current framebuffer as the last frame left it, rows from the
// top, at the size of the viewport that the last resize set (the framebuffer's size when that
// frame was drawn). Reuses the pixels' storage.
void readFramebuffer(RgbPixels& pixels);
// Encodes the pixels as a PNG; false, with the reason, when the picture is empty.
bool encodePng(const RgbPixels& pixels, std::string& png, std::string& error);
// A PNG picture as a write tells one: a file that starts with the PNG signature.
struct FileKind;
const FileKind& pngFileKind();
// Writes the pixels as a PNG file, whole or not at all; false, with the reason in `error`, when
// the picture is empty, the target is refused (not a regular file, a file of another kind) or
// the file cannot be written completely (an old file of that name then stays as it was).
bool writePng(const std::string& path, const RgbPixels& pixels, std::string& error);
