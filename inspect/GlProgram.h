#pragma once
// The programs of the inspection tools (the probe's pass, the arrows and the cone outline):
// GLSL of their own, built into the program rather than read from "Lumora.glsl", because they
// show the scene and are not part of its lighting.

#include <GL/glew.h>

// Compiles the two stages and links them, capturing the named vertex outputs, interleaved, by
// transform feedback; 0, with the driver's log on standard error under the program's name, when
// that fails.
GLuint buildGlProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                      int feedbackCount = 0, const char* const* feedbackOutputs = nullptr);

// Binds the program's lighting blocks to the binding points of the lighting module's buffer, as
// the designed programs have them; a program without a block keeps none.
void bindLightingBlocks(GLuint program);
