#pragma once
// The OpenGL error check: every pending error printed on standard output, one line each. Called
// at fixed points of the set-up, twice per frame, after a resize, after a resolution change and
// after a shader reload; no caller acts on the result.

#include <GL/glew.h>

// The name printed for a value returned by glGetError.
const char* glErrorName(GLenum error);
// Prints every pending OpenGL error, one line each; true if there was at least one.
bool reportGlErrors();
