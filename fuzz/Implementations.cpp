// The parsers that the model reader calls, compiled here from the distribution's headers, so
// that the fuzzers instrument them with the reader instead of calling the uninstrumented
// libraries the program links.

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
