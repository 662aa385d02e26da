// The PNG writer of the screenshots: on the desktop it comes from the distribution's stb
// library, here from its header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
