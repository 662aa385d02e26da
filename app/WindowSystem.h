#pragma once
// Which window system GLFW is asked for. A GLFW that knows both X11 and Wayland tries Wayland
// first, and where no Wayland session is there the Wayland client library says so on standard
// error; so where only an X display is given, X11 is asked for directly. Everywhere else GLFW
// chooses as it would, which in a Wayland session (with or without an X server beside it) is
// Wayland. Without GLFW, so that the rule is tested as it stands.

enum class WindowSystemChoice {
    AsGlfwChooses,
    X11,
};

// The choice for the environment's DISPLAY and WAYLAND_DISPLAY (null when unset); an empty
// value names no display.
WindowSystemChoice preferredWindowSystem(const char* display, const char* waylandDisplay);
