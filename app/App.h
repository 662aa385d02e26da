#pragma once
// The application shell: the window and its context, the start-up output, and the two halves
// of the program's life that main runs: the set-up sequence and one frame of the loop. The
// OpenGL tests and the benchmarks open their windows and set up the scene through the same
// steps.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

// Installs the error callback, initialises GLFW and opens the window "Phong Demo", 800 by 600
// unless told otherwise, with a current 3.3 core context; null when the window cannot be
// created. The tests and benchmarks open hidden ones.
GLFWwindow* createDemoWindow(int width = 800, int height = 600, bool visible = true);
// Loads the OpenGL entry points; false when GLEW cannot be set up.
bool initGlew();
// The driver lines, the separator and the list of keyboard commands, on standard output, then
// one line on F1, F5, the mouse and the full path of the shader file.
void printStartupInfo();
// Depth test with GL_LEQUAL, wireframe polygons, back faces culled.
void setFixedGlState();
// Writes GLFW's description to standard error unchanged.
void onGlfwError(int error, const char* description);
// The set-up sequence: meshes, view, shaders, lighting and materials.
void initScene();
// What main does between the start-up information and the frame loop: puts the run-time state
// to its start values, installs the framebuffer-size, key and mouse callbacks, sets the fixed
// state, checks for errors, runs initScene and calls the resize handler once with the
// framebuffer's size.
void setUpDemo(GLFWwindow* window);
// Whether a frame moves the animation on: each frame of the loop does; a frame drawn again for
// the same moment (the screenshot's redraw) holds it.
enum class AnimationStep { Advance, Hold };
// Clears and draws one frame into the current context (everything but swap and wait), after the
// animation's step; drawFrame() is a frame of the loop, which advances it.
void drawFrame(AnimationStep step);
void drawFrame();
// After the frame is drawn, before anything goes over it: answers the probe for its pixel (with
// the switches of the split view's side that the pixel is on) and the plot for its line, then
// draws the arrows and the cone that are switched on and the plot's line.
void inspectFrame();
