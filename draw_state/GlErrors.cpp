/*
 * Empties OpenGL's record of errors by asking for one at a time, and names each by its constant
 * for the printed line.
 */
#include "draw_state/GlErrors.h"

#include <cstdio>

const char* glErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW:
            return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW:
            return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return "Unknown OpenGL error";
    }
}

bool reportGlErrors() {
    int count = 0;
    // Each glGetError call returns one recorded error and clears it, so it is asked until
    // GL_NO_ERROR; errors left behind would show up in a later check.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        ++count;
        printf("OpenGL ERROR: %s.\n", glErrorName(error));
    }
    return count > 0;
}
