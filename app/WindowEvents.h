#pragma once
// The GLFW callbacks of the window, installed by the set-up (setUpDemo): keys run the key
// commands (input/Keyboard), the mouse orbits and zooms the view (input/Mouse), a new
// framebuffer size goes to the camera. The set-up also calls the resize handler once itself.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

// Press and repeat act alike, release does nothing. While the control panel edits a text
// field, every key but Escape goes to the panel instead.
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
// A press over the control panel starts no drag, and the wheel over it scrolls the panel, not
// the view. With the panel shown, a press with Control held probes the pixel under the pointer
// instead of starting a drag.
void onMouseButton(GLFWwindow* window, int button, int action, int mods);
void onCursorPos(GLFWwindow* window, double x, double y);
void onScroll(GLFWwindow* window, double xOffset, double yOffset);
// A file dropped on the window is taken for a learner's model: of several dropped at once the
// OBJ file (panel/ModelControls) is loaded as the panel's Model section loads it, and the panel
// is shown with what came of it.
void onDrop(GLFWwindow* window, int count, const char** paths);
// Sets the viewport and the projection, and sends the projection to both programs.
void onFramebufferResize(GLFWwindow* window, int width, int height);
// Keeps the window's size, for the state file.
void onWindowSize(GLFWwindow* window, int width, int height);
// Gives the window the size that a loaded state asked for, if one did; main calls it after each
// frame.
void resizeWindowIfAsked(GLFWwindow* window);
