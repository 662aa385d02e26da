/*
 * Turns two environment strings into a choice: ":0" with "" gives X11, ":0" with "wayland-0" gives
 * AsGlfwChooses.
 */
#include "app/WindowSystem.h"

namespace {
bool named(const char* value) {
    return value != nullptr && value[0] != '\0';
}
}  // namespace

WindowSystemChoice preferredWindowSystem(const char* display, const char* waylandDisplay) {
    return named(display) && !named(waylandDisplay) ? WindowSystemChoice::X11
                                                    : WindowSystemChoice::AsGlfwChooses;
}
