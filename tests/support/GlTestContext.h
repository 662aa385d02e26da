#pragma once
// One hidden 800 by 600 window with a current OpenGL 3.3 core context, made once for the whole
// test binary (see GlTestMain.cpp) by the program's own createDemoWindow and initGlew. Tests
// that need OpenGL just run; the context is there.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

// The hidden window of the test binary; null before the environment is set up.
GLFWwindow* glTestWindow();
// Drains and returns the OpenGL errors pending now, so a test starts from a clean state.
int drainGlErrors();
