#pragma once
// The diffuse textures of a model, PNG files, read with stb_image into 8-bit RGBA rows, top row
// first as the file stores them. JPEG files are told apart but not decoded: the distribution's
// stb_image reads and writes past its Huffman tables on a damaged one. Only regular files are
// read, and an image's size is read from its header before anything is decoded, so that a FIFO, a
// device or a huge image is refused at once. No OpenGL.

#include <cstddef>
#include <string>
#include <vector>

constexpr int kMaxTextureSide = 8192;
constexpr size_t kMaxTextureFileBytes = size_t(256) << 20;

struct ModelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes, rows from the top
};

// What came of reading one of a model's files.
enum class FileLookup { Read, Missing, Refused };

// Reads a regular file of at most maxBytes; Missing when nothing has that name, Refused, with
// the reason, for anything else that cannot be read (a folder, a FIFO, a device, too large).
// True when the bytes start as a JPEG file does.
bool isJpegImage(const std::string& bytes);

FileLookup readModelFile(const std::string& path, size_t maxBytes, std::string& bytes,
                         std::string& error);
// Opens a regular file to be read in pieces: Read, with its descriptor, which the caller
// closes, or Missing or Refused, with the reason, as readModelFile says.
FileLookup openModelFile(const std::string& path, int& descriptor, std::string& error);

// Decodes the bytes of a PNG file; false, with the reason, when they are not one that can be
// read or it is more than kMaxTextureSide pixels a side.
bool decodeModelImage(const std::string& bytes, ModelImage& image, std::string& error);
