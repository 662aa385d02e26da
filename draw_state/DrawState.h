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

// Lends the draws another program for as long as it lives: the program is current and every
// model-view matrix goes to modelviewLocation, and to onSend first when one is given (the pixel
// probe's pass tells its draws apart with it). When it ends, the program that was current and
// the location and receiver of before are back. Whoever draws with a program of its own (a view
// of the terms, the probe's pass) borrows through it instead of writing the globals.
class DrawingProgram {
public:
    DrawingProgram(GLuint program, GLint modelviewLocation,
                   void (*onSend)(const Matrix4& modelview) = nullptr);
    ~DrawingProgram();
    DrawingProgram(const DrawingProgram&) = delete;
    DrawingProgram& operator=(const DrawingProgram&) = delete;

private:
    GLint previousProgram = 0;
    GLint previousLocation = -1;
    void (*previousOnSend)(const Matrix4& modelview) = nullptr;
};
