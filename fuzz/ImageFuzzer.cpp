// Fuzz target of the texture decoder, stb_image's PNG reader behind the checks of the header:
// any bytes are decoded to an end without a fault, or refused with a reason; an image that is
// decoded is at most the largest side each way and has exactly its four bytes a pixel.

#include "FuzzRequire.h"
#include "model/ModelTexture.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ModelImage image;
    std::string error;
    if (!decodeModelImage(bytes, image, error)) {
        require(!error.empty() && image.rgba.empty());
        return 0;
    }
    require(image.width > 0 && image.width <= kMaxTextureSide);
    require(image.height > 0 && image.height <= kMaxTextureSide);
    require(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4);
    return 0;
}
