#pragma once
// Helpers of the lighting tests: programs built straight from a fixture file or from the
// project's shader file, and the offsets of block members asked of OpenGL.

#include <GL/glew.h>

#include <string>

// Builds a program from tests/fixtures/lighting/<fileName> followed by the shared stages.glsl,
// the vertex stage under VERTEX_STAGE. Returns 0, with a test failure, when building fails.
GLuint buildFixtureProgram(const std::string& fileName);

// Builds the Gouraud and the Phong program from the project's own "Lumora.glsl", from the same
// code blocks as the program's set-up; a handle is 0 when building it failed.
void buildLumoraPrograms(GLuint* gouraud, GLuint* phong);

// Registers the program with the lighting module and returns what that printed on standard
// error; whether it was registered goes to *registered.
std::string registerProgram(GLuint program, bool* registered);

// Byte offset of a block member in the program, as OpenGL reports it; -1 when it has none.
GLint uniformOffset(GLuint program, const char* name);

// A member of the shared uniform buffer as it holds it now, found by asking the Gouraud program
// of the set-up for the member's offset and the binding point for the block's start: a flag
// of phGlobal, and a flag and a float of light `light` of phLightArray.
bool sharedGlobalFlag(const std::string& member);
bool sharedLightFlag(int light, const std::string& member);
float sharedLightFloat(int light, const std::string& member);
