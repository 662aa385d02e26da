/*
 * Model-view uploads overwrite the shared matrixFloats and need modelviewMatLoc's program current.
 */
#include "app/DrawState.h"

GLuint gouraudProgram = 0;
GLuint phongProgram = 0;
GLint modelviewMatLoc = 0;
float matrixFloats[16] = {};
Matrix4 viewMatrix;

void sendModelviewMatrix(const Matrix4& modelview) {
    modelview.dumpByColumns(matrixFloats);
    // Already column by column, so no transpose.
    glUniformMatrix4fv(modelviewMatLoc, 1, GL_FALSE, matrixFloats);
}
