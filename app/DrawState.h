#pragma once
// The shell's drawing state that every draw of the scene reads: the two programs, the location
// of the model-view matrix in the one in use, the view matrix and the one step that sends a
// model-view matrix. Set by the shell (set-up, keyboard, camera); read by scene/. No GLFW here.

#include <GL/glew.h>

#include "math/Matrix4.h"

extern GLuint gouraudProgram;   // lighting per vertex; 0 when building it failed
extern GLuint phongProgram;     // lighting per fragment; 0 when building it failed
extern GLint modelviewMatLoc;   // "modelviewMatrix" in the program useGouraud selects
extern float matrixFloats[16];  // every matrix passes through here on its way to OpenGL
extern Matrix4 viewMatrix;      // world to eye coordinates

// Sends a model-view matrix through matrixFloats to modelviewMatLoc of the current program.
void sendModelviewMatrix(const Matrix4& modelview);
