/*
 * Looks up a model's files and turns PNG bytes into RGBA pixels. Both lookups first ask whether
 * the path exists, so an absent file is told apart from one that is refused. Decoding then works
 * on bytes already in memory, in an order that matters: the cheap checks of length, signature and
 * chunks come first, then the size from the header, and only then the allocation for the pixels.
 */
#include "model/ModelTexture.h"

#include "files/WholeFile.h"

#include <stb_image.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace {

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Why the chunks of a PNG file cannot be handed to the decoder, or empty when they can: it
// makes a buffer of the length that a chunk gives before it reads the chunk, however short the
// file, and copies an empty first image data chunk into a buffer that it has not made yet.
std::string pngChunkFault(const std::string& bytes) {
    // Plain char may be signed, and a byte of 0x80 or more would then widen to a huge size_t and
    // spoil the length.
    const auto byte = [&bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    bool imageData = false;
    // The condition guarantees the eight bytes of length and type, so the subtraction below cannot
    // wrap; a shorter tail ends the walk without a fault.
    for (size_t at = sizeof kPngSignature - 1; at + 8 <= bytes.size();) {
        const size_t length = size_t(byte(at)) << 24 | size_t(byte(at + 1)) << 16 |
                              size_t(byte(at + 2)) << 8 | byte(at + 3);
        // With 100 bytes and a chunk at 33, 59 bytes follow its header: a length of 60 is refused,
        // while 59 passes although no checksum follows.
        if (length > bytes.size() - at - 8) {
            return "it is a PNG image with a chunk that runs past the end of the file";
        }
        if (bytes.compare(at + 4, 4, "IDAT") == 0) {
            if (!imageData && length == 0) {
                return "it is a PNG image whose first image data chunk is empty";
            }
            imageData = true;
        }
        if (bytes.compare(at + 4, 4, "IEND") == 0) {
            break;
        }
        // Twelve bytes surround the data: length, type and checksum, four each.
        at += 12 + length;
    }
    return std::string();
}

}  // namespace

bool isJpegImage(const std::string& bytes) {
    return bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
}

namespace {

bool missing(const std::string& path, std::string& error) {
    struct stat info;
    // Other failures of stat, such as a denied permission, return false, so that opening the file
    // reports them as a refusal.
    if (stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        error = std::strerror(errno);
        return true;
    }
    return false;
}

}  // namespace

FileLookup readModelFile(const std::string& path, size_t maxBytes, std::string& bytes,
                         std::string& error) {
    if (missing(path, error)) {
        return FileLookup::Missing;
    }
    return readRegularFile(path, maxBytes, bytes, error) ? FileLookup::Read : FileLookup::Refused;
}

FileLookup openModelFile(const std::string& path, int& descriptor, std::string& error) {
    descriptor = -1;
    if (missing(path, error)) {
        return FileLookup::Missing;
    }
    descriptor = openRegularFile(path, error);
    return descriptor >= 0 ? FileLookup::Read : FileLookup::Refused;
}

bool decodeModelImage(const std::string& bytes, ModelImage& image, std::string& error) {
    // Cleared first, so every failure leaves an empty image.
    image = ModelImage();
    // The decoder takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "it is too large to be an image";
        return false;
    }
    if (isJpegImage(bytes)) {
        error =
            "it is a JPEG image, which is not read: the distribution's JPEG decoder reads "
            "and writes past its tables on a damaged file";
        return false;
    }
    if (bytes.compare(0, sizeof kPngSignature - 1, kPngSignature) != 0) {
        error = "it is not a PNG image";
        return false;
    }
    error = pngChunkFault(bytes);
    if (!error.empty()) {
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        error = std::string("it is not an image that can be read (") + stbi_failure_reason() + ")";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        error = "it is " + std::to_string(width) + " by " + std::to_string(height) +
                " pixels; at most " + std::to_string(kMaxTextureSide) + " a side are read";
        return false;
    }
    int decodedWidth = 0;
    int decodedHeight = 0;
    // The 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels, 4),
        stbi_image_free);
    if (!pixels) {
        // The decoder gives no reason for some faults, a file cut short among them.
        const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "";
        error = "its pixels cannot be decoded" + (reason.empty() ? "" : " (" + reason + ")");
        return false;
    }
    // The copy below takes its byte count from the header's size, so the decoded buffer must match
    // it.
    if (decodedWidth != width || decodedHeight != height) {
        error = "its pixels are not of the size its header gives";
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
    return true;
}
