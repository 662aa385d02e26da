// Loaded into the program by `scripts/bench --replay` (LD_PRELOAD), never linked into it, to
// put a run of the real program into a state or a pace the command line cannot give:
//   PHONG_BENCH_PANEL=1    F1 reaches the program's key handler in the first wait for events,
//                          so the panel is shown from the second frame on, in every run alike;
//   PHONG_BENCH_NO_WAIT=1  the wait for events between two frames handles the events already
//                          there and returns at once, as a replay goes from frame to frame.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

GLFWwindow* keyWindow = nullptr;
GLFWkeyfun programKeyHandler = nullptr;
bool panelPressed = false;

bool switchedOn(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" GLFWkeyfun glfwSetKeyCallback(GLFWwindow* window, GLFWkeyfun callback) {
    static const auto setKeyCallback =
        next<GLFWkeyfun (*)(GLFWwindow*, GLFWkeyfun)>("glfwSetKeyCallback");
    if (callback != nullptr && !panelPressed) {
        keyWindow = window;
        programKeyHandler = callback;
    }
    return setKeyCallback(window, callback);
}

extern "C" void glfwWaitEventsTimeout(double timeout) {
    static const auto waitEventsTimeout = next<void (*)(double)>("glfwWaitEventsTimeout");
    static const bool showPanel = switchedOn("PHONG_BENCH_PANEL");
    static const bool noWait = switchedOn("PHONG_BENCH_NO_WAIT");
    if (showPanel && !panelPressed && programKeyHandler != nullptr) {
        panelPressed = true;
        const int scancode = glfwGetKeyScancode(GLFW_KEY_F1);
        programKeyHandler(keyWindow, GLFW_KEY_F1, scancode, GLFW_PRESS, 0);
        programKeyHandler(keyWindow, GLFW_KEY_F1, scancode, GLFW_RELEASE, 0);
    }
    if (noWait) {
        glfwPollEvents();
    } else {
        waitEventsTimeout(timeout);
    }
}
