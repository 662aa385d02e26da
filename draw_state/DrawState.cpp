/*
 * Holds the state that draws share and the step that sends a model-view matrix. A uniform location
 * belongs to the program it was looked up in, so a change of program needs a new lookup or a
 * DrawingProgram, which swaps both together.
 */
#include "draw_state/DrawState.h"

GLuint gouraudProgram = 0;
GLuint phongProgram = 0;
bool useGouraud = kStartUseGouraud;
GLint modelviewMatLoc = 0;
float matrixFloats[16] = {};
Matrix4 viewMatrix;

namespace {

// Null for every frame of the scene itself.
void (*modelviewSent)(const Matrix4& modelview) = nullptr;

}  // namespace

GLuint programInUse() {
    return useGouraud ? gouraudProgram : phongProgram;
}

void findModelviewLocation() {
    modelviewMatLoc = glGetUniformLocation(programInUse(), "modelviewMatrix");
}

void sendModelviewMatrix(const Matrix4& modelview) {
    // Told before the matrix is sent, and so before the draw that uses it.
    if (modelviewSent != nullptr) {
        modelviewSent(modelview);
    }
    modelview.dumpByColumns(matrixFloats);
    glUniformMatrix4fv(modelviewMatLoc, 1, GL_FALSE, matrixFloats);
}

DrawingProgram::DrawingProgram(GLuint program, GLint modelviewLocation,
                               void (*onSend)(const Matrix4& modelview))
    : previousLocation(modelviewMatLoc), previousOnSend(modelviewSent) {
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glUseProgram(program);
    modelviewMatLoc = modelviewLocation;
    modelviewSent = onSend;
}

DrawingProgram::~DrawingProgram() {
    // Objects may nest, provided they end in the reverse order.
    modelviewSent = previousOnSend;
    modelviewMatLoc = previousLocation;
    glUseProgram(static_cast<GLuint>(previousProgram));
}
