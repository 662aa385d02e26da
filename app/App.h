#pragma once
// The application shell's globals and the two halves of the program's life that main runs:
// the set-up sequence and one frame of the loop.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "math/Matrix4.h"

extern GLuint gouraudProgram;   // lighting per vertex; 0 when building it failed
extern GLuint phongProgram;     // lighting per fragment; 0 when building it failed
extern GLint modelviewMatLoc;   // "modelviewMatrix" in the program useGouraud selects
extern float matrixFloats[16];  // every matrix passes through here on its way to OpenGL

// Sends a model-view matrix through matrixFloats to modelviewMatLoc of the current program.
void sendModelviewMatrix(const Matrix4& modelview);
// Installs the error callback, initialises GLFW and opens the 800 by 600 window "Phong Demo"
// with a current 3.3 core context; null when the window cannot be created.
GLFWwindow* createDemoWindow();
// Loads the OpenGL entry points; false when GLEW cannot be set up.
bool initGlew();
// The driver lines, the separator and the list of keyboard commands, on standard output.
void printStartupInfo();
// Depth test with GL_LEQUAL, wireframe polygons, back faces culled.
void setFixedGlState();
// Writes GLFW's description to standard error unchanged.
void onGlfwError(int error, const char* description);
// The name printed for a value returned by glGetError.
const char* glErrorName(GLenum error);
// Prints every pending OpenGL error, one line each; true if there was at least one.
bool reportGlErrors();
// The set-up sequence: meshes, view, shaders, lighting and materials.
void initScene();
// Clears and draws one frame into the current context (everything but swap and wait).
void drawFrame();
