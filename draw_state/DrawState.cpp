/*
 * Holds the state shared by the scene's draws. The stored location belongs to one program, so
 * findModelviewLocation must run again after the selection changes, and sendModelviewMatrix needs
 * that same program to be current.
 */
#include "draw_state/DrawState.h"

GLuint gouraudProgram = 0;
GLuint phongProgram = 0;
bool useGouraud = kStartUseGouraud;
GLint modelviewMatLoc = 0;
float matrixFloats[16] = {};
Matrix4 viewMatrix;
void (*modelviewSendHook)(const Matrix4& modelview) = nullptr;

GLuint programInUse() {
    return useGouraud ? gouraudProgram : phongProgram;
}

void findModelviewLocation() {
    modelviewMatLoc = glGetUniformLocation(programInUse(), "modelviewMatrix");
}

void sendModelviewMatrix(const Matrix4& modelview) {
    if (modelviewSendHook != nullptr) {
        modelviewSendHook(modelview);
    }
    modelview.dumpByColumns(matrixFloats);
    glUniformMatrix4fv(modelviewMatLoc, 1, GL_FALSE, matrixFloats);
}
