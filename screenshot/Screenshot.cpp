/*
 * Takes a frame from OpenGL to a PNG file through one RgbPixels: readFramebuffer fills it and
 * turns its rows, then writePng encodes it in memory and hands the bytes to writeWholeFile. Only
 * readFramebuffer calls OpenGL and needs a current context. The target check and the write share
 * one FileKind, which holds the signature test.
 */
#include "screenshot/Screenshot.h"

#include <GL/glew.h>

#include <stb_image_write.h>

#include "files/WholeFile.h"

#include <algorithm>

namespace {

// The encoder hands its output over in pieces.
void appendPiece(void* context, void* data, int size) {
    if (size > 0) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    }
}

bool startsWithPngSignature(const std::string& firstBytes) {
    return firstBytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

}  // namespace

void turnRowsOver(RgbPixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() != static_cast<size_t>(pixels.width) * pixels.height * 3) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(pixels.width) * 3;
    // With 5 rows, 0 swaps with 4 and 1 with 3 while row 2 stays, so a second call restores the
    // order.
    for (int top = 0, bottom = pixels.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.rgb.begin() + rowBytes * top,
                         pixels.rgb.begin() + rowBytes * (top + 1),
                         pixels.rgb.begin() + rowBytes * bottom);
    }
}

void readFramebuffer(RgbPixels& pixels) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    pixels.width = viewport[2] > 0 ? viewport[2] : 0;
    pixels.height = viewport[3] > 0 ? viewport[3] : 0;
    pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
    if (pixels.rgb.empty()) {
        return;
    }
    // Rows of 3-byte pixels are not padded to 4 bytes.
    GLint alignment = 4;
    // At an alignment of 4, rows 5 pixels wide would start 16 bytes apart instead of 15 and
    // overrun the vector; the previous value is put back after the read.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    turnRowsOver(pixels);
}

bool encodePng(const RgbPixels& pixels, std::string& png, std::string& error) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() != static_cast<size_t>(pixels.width) * pixels.height * 3) {
        error = "the framebuffer is empty";
        return false;
    }
    // appendPiece only appends, so bytes already in the string would end up before the signature.
    png.clear();
    if (stbi_write_png_to_func(appendPiece, &png, pixels.width, pixels.height, 3,
                               pixels.rgb.data(), pixels.width * 3) == 0) {
        error = "the picture could not be encoded";
        return false;
    }
    return true;
}

const FileKind& pngFileKind() {
    static const FileKind kind = {"a PNG picture", startsWithPngSignature};
    return kind;
}

// Empty pixels skip the target check, so the error comes from encodePng; a failed step stops the
// ones after it.
bool writePng(const std::string& path, const RgbPixels& pixels, std::string& error) {
    std::string png;
    // The target is refused before the picture is encoded, which takes a while for a large one.
    return (pixels.rgb.empty() || isWritableTarget(path, pngFileKind(), error)) &&
           encodePng(pixels, png, error) && writeWholeFile(path, png, pngFileKind(), error);
}
