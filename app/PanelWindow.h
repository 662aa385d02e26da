#pragma once
// The control panel (panel/) in the window: its size for the window's content scale, and the
// library's GLFW back end, whose callbacks run before the program's while the panel is shown.
// main draws it after each frame; the key and mouse callbacks ask it whether the input is its.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

// Draws the panel over the frame just drawn when it is shown; does nothing when hidden.
void drawPanel(GLFWwindow* window);
// For Escape: true when a popup or a text field of the panel is open, which Escape then closes
// instead of quitting.
bool panelTakesEscapeKey();
// True while the panel edits a text field: keys other than Escape go to it then.
bool panelHasKeyboard();
// True while the panel is shown and either uses the pointer or covers the point (window
// coordinates, in screen units): the point is asked too, because a press can come before the
// frame that would have seen the pointer arrive over the panel.
bool panelHasMouse(double x, double y);
// Releases the library and its OpenGL objects; main calls it while the context exists.
void releasePanel();
