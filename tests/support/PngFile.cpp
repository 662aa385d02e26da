/*
 * Decodes a picture with stb_image and copies the pixels into an Image, so the decoder's buffer
 * can be freed.
 */
#include "PngFile.h"

#include <stb_image.h>

Image loadPng(const std::string& path, int* channels) {
    Image image;
    int stored = 0;
    // Converts to three channels; `stored` still receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &stored, 3);
    if (pixels == nullptr) {
        return Image{};
    }
    image.rgb.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(pixels);
    if (channels != nullptr) {
        *channels = stored;
    }
    return image;
}
