/*
 * Draws the scene a second time as black lines slightly in front of its filled triangles. The
 * program is built at the first draw that needs it, and a failed build turns later draws into
 * no-ops until releaseWireOverFill resets the state.
 */
#include "inspect/WireOverFill.h"

#include "draw_state/DrawState.h"
#include "inspect/GlProgram.h"
#include "lighting/ShaderInterface.h"

// drawWireOverFill does not test this switch, so its caller has to.
bool wireOverFill = kStartWireOverFill;

namespace {

static_assert(kPositionAttribute == 0, "the wireframe's program reads the position there");

// The lines move this much of the depth range towards the eye: enough that a line of an edge
// wins against the triangle it bounds, little enough that it stays behind a surface in front.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 projectionMatrix;
uniform mat4 modelviewMatrix;
void main()
{
    vec4 clip = projectionMatrix * modelviewMatrix * vec4(position, 1.0);
    clip.z -= 0.001 * clip.w;
    gl_Position = clip;
}
)";

const char* const kFragmentSource = R"(#version 330 core
uniform vec3 lineColour;
out vec4 fragColor;
void main()
{
    fragColor = vec4(lineColour, 1.0);
}
)";

GLuint program = 0;
bool programTried = false;

}  // namespace

Vector3 wireOverFillColour() {
    return {0.0, 0.0, 0.0};
}

void drawWireOverFill(const Matrix4& projection, bool filled, void (*drawScene)()) {
    if (!filled) {
        return;
    }
    if (!programTried) {
        programTried = true;
        program = buildGlProgram("wireframe", kVertexSource, kFragmentSource);
    }
    if (program == 0) {
        return;
    }
    // The uniforms below need this program current, so the object is declared before them and
    // stays in scope while drawScene runs.
    const DrawingProgram lines(program, glGetUniformLocation(program, "modelviewMatrix"));
    float projectionFloats[16];
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                       projection.dumpByColumns(projectionFloats));
    const Vector3 colour = wireOverFillColour();
    glUniform3f(glGetUniformLocation(program, "lineColour"), static_cast<float>(colour.x),
                static_cast<float>(colour.y), static_cast<float>(colour.z));
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawScene();
    // Fill is the right mode to return to, because the function has already left when the polygons
    // were not filled.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void releaseWireOverFill() {
    if (program != 0) {
        glDeleteProgram(program);
        program = 0;
    }
    programTried = false;
}
