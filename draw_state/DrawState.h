#pragma once
// The drawing state that every draw of the scene reads: the two programs, which one is in use,
// the location of the model-view matrix in it, the view matrix and the one step that sends a
// model-view matrix. Set by the set-up, the key commands, the camera and the shader reload;
// read by scene/. No window system here.

#include <GL/glew.h>

#include "math/Matrix4.h"

extern GLuint gouraudProgram;   // lighting per vertex; 0 when building it failed
extern GLuint phongProgram;     // lighting per fragment; 0 when building it failed
extern bool useGouraud;         // true selects gouraudProgram, false phongProgram
extern GLint modelviewMatLoc;   // "modelviewMatrix" in the program useGouraud selects
extern float matrixFloats[16];  // every matrix passes through here on its way to OpenGL
extern Matrix4 viewMatrix;      // world to eye coordinates

constexpr bool kStartUseGouraud = true;

// The program that useGouraud selects: the one each frame draws with.
GLuint programInUse();
// Looks up "modelviewMatrix" in the program in use into modelviewMatLoc: at set-up, after P
// and after a shader reload puts new programs in use.
void findModelviewLocation();
// Sends a model-view matrix through matrixFloats to modelviewMatLoc of the current program.
void sendModelviewMatrix(const Matrix4& modelview);
// While set, called by sendModelviewMatrix before each matrix goes out: the pixel probe's pass
// tells its draws apart with it. Null for every frame of the scene itself.
extern void (*modelviewSendHook)(const Matrix4& modelview);
