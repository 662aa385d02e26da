// The window system GLFW is asked for, by the displays the environment names.

#include <gtest/gtest.h>

#include "app/WindowSystem.h"

TEST(WindowSystem, X11OnlyWhereAnXDisplayAloneIsNamed) {
    const struct {
        const char* display;
        const char* waylandDisplay;
        WindowSystemChoice choice;
    } cases[] = {
        {":0", nullptr, WindowSystemChoice::X11},
        {":0", "", WindowSystemChoice::X11},
        // A Wayland session with an X server beside it stays on Wayland.
        {":0", "wayland-0", WindowSystemChoice::AsGlfwChooses},
        {nullptr, "wayland-0", WindowSystemChoice::AsGlfwChooses},
        {"", "wayland-0", WindowSystemChoice::AsGlfwChooses},
        // No display named at all: GLFW looks for any, and says what it found missing.
        {nullptr, nullptr, WindowSystemChoice::AsGlfwChooses},
        {"", "", WindowSystemChoice::AsGlfwChooses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + (c.display ? c.display : "(unset)") +
                     " WAYLAND_DISPLAY=" + (c.waylandDisplay ? c.waylandDisplay : "(unset)"));
        EXPECT_EQ(preferredWindowSystem(c.display, c.waylandDisplay), c.choice);
    }
}
