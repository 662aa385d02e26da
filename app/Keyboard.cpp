/*
 * Holds the switches' start values and turns Escape into a close request.
 */
#include "app/Keyboard.h"

bool fillMode = false;
bool cullBackFaces = true;
bool useGouraud = true;

void onKey(GLFWwindow* window, int key, int, int action, int) {
    if (action == GLFW_RELEASE) {
        return;
    }
    switch (key) {
        case GLFW_KEY_ESCAPE:
            // Only sets a flag; the window still exists afterwards.
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            break;
        default:
            break;
    }
}
