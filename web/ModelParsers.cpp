// The parsers of the model reader: on the desktop they come from the distribution's libraries,
// here from their headers.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
