#include "inspect/ProbePass.h"

#include "draw_state/DrawState.h"
#include "inspect/GlProgram.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/SceneObjects.h"

namespace {

// Two programs, both with the vertex stage of the shipped vertex shaders (the eye-space position
// and normal computed as they compute them). The surface program writes, for the fragment that
// wins the depth test, its position and normal as the Phong fragment shader receives them, its
// material and which draw it belongs to. The triangle program, used in Gouraud mode on the draws
// of the surface found, adds a geometry stage that hands each fragment its triangle's three
// vertices and the weights with which the rasteriser blends them.
const char* const kSurfaceVertexSource = R"(#version 330 core
layout(location = 0) in vec3 vertPosition;
layout(location = 1) in vec3 vertNormal;
layout(location = 3) in vec3 matEmissive;
layout(location = 4) in vec3 matAmbient;
layout(location = 5) in vec3 matDiffuse;
layout(location = 6) in vec3 matSpecular;
layout(location = 7) in float matSpecularExponent;
layout(location = 8) in float matUseFresnel;
uniform mat4 projectionMatrix;
uniform mat4 modelviewMatrix;
out vec3 eyePosition;
out vec3 eyeNormal;
flat out vec3 material[4];
flat out vec2 materialScalars;
void main()
{
    vec4 P = modelviewMatrix * vec4(vertPosition, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(modelviewMatrix)));
    eyePosition = P.xyz;
    eyeNormal = normalize(normalMatrix * vertNormal);
    material[0] = matEmissive;
    material[1] = matAmbient;
    material[2] = matDiffuse;
    material[3] = matSpecular;
    materialScalars = vec2(matSpecularExponent, matUseFresnel);
    gl_Position = projectionMatrix * P;
}
)";

const char* const kSurfaceFragmentSource = R"(#version 330 core
in vec3 eyePosition;
in vec3 eyeNormal;
flat in vec3 material[4];
flat in vec2 materialScalars;
uniform int probeDraw;
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
void main()
{
    out0 = vec4(eyePosition, float(probeDraw));
    out1 = vec4(eyeNormal, materialScalars.x);
    out2 = vec4(material[0], materialScalars.y);
    out3 = vec4(material[1], 0.0);
    out4 = vec4(material[2], 0.0);
    out5 = vec4(material[3], 0.0);
}
)";

const char* const kTriangleVertexSource = R"(#version 330 core
layout(location = 0) in vec3 vertPosition;
layout(location = 1) in vec3 vertNormal;
uniform mat4 projectionMatrix;
uniform mat4 modelviewMatrix;
out vec3 vertexP;
out vec3 vertexN;
void main()
{
    vec4 P = modelviewMatrix * vec4(vertPosition, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(modelviewMatrix)));
    vertexP = P.xyz;
    vertexN = normalize(normalMatrix * vertNormal);
    gl_Position = projectionMatrix * P;
}
)";

const char* const kTriangleGeometrySource = R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 vertexP[];
in vec3 vertexN[];
out vec3 weights;
flat out vec3 corners[6];
void main()
{
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            corners[k] = vertexP[k];
            corners[3 + k] = vertexN[k];
        }
        weights = vec3(i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
)";

const char* const kTriangleFragmentSource = R"(#version 330 core
in vec3 weights;
flat in vec3 corners[6];
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
layout(location = 6) out vec4 out6;
void main()
{
    out0 = vec4(weights, 0.0);
    out1 = vec4(corners[0], 0.0);
    out2 = vec4(corners[1], 0.0);
    out3 = vec4(corners[2], 0.0);
    out4 = vec4(corners[3], 0.0);
    out5 = vec4(corners[4], 0.0);
    out6 = vec4(corners[5], 0.0);
}
)";

constexpr int kAttachments = 7;
// Draw numbers are written as floats: group * kDrawsPerGroup + the draw within the group, plus
// one, so that 0 means that nothing was drawn.
constexpr int kDrawsPerGroup = 64;

struct PassProgram {
    GLuint program = 0;
    GLint projection = -1;
    GLint modelview = -1;
    GLint draw = -1;
};
PassProgram surfaceProgram;
PassProgram triangleProgram;
bool programsTried = false;
GLuint framebuffer = 0;
GLuint targets[kAttachments + 1] = {};  // the colour attachments, then the depth buffer

int currentGroup = 0;
int drawsInGroup = 0;

void countDraw(const Matrix4&) {
    if (surfaceProgram.draw >= 0) {
        glUniform1i(surfaceProgram.draw, currentGroup * kDrawsPerGroup + drawsInGroup + 1);
    }
    ++drawsInGroup;
}

PassProgram passProgram(const char* name, const char* vertex, const char* geometry,
                        const char* fragment) {
    PassProgram pass;
    pass.program = buildGlProgram(name, vertex, geometry, fragment);
    if (pass.program != 0) {
        pass.projection = glGetUniformLocation(pass.program, "projectionMatrix");
        pass.modelview = glGetUniformLocation(pass.program, "modelviewMatrix");
        pass.draw = glGetUniformLocation(pass.program, "probeDraw");
    }
    return pass;
}

bool ready() {
    if (!programsTried) {
        programsTried = true;
        surfaceProgram =
            passProgram("probe", kSurfaceVertexSource, nullptr, kSurfaceFragmentSource);
        triangleProgram = passProgram("probe triangle", kTriangleVertexSource,
                                      kTriangleGeometrySource, kTriangleFragmentSource);
    }
    if (surfaceProgram.program == 0 || triangleProgram.program == 0) {
        return false;
    }
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(kAttachments + 1, targets);
        GLenum buffers[kAttachments];
        for (int i = 0; i < kAttachments; ++i) {
            glBindRenderbuffer(GL_RENDERBUFFER, targets[i]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, 1, 1);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER,
                                      targets[i]);
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, targets[kAttachments]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  targets[kAttachments]);
        glDrawBuffers(kAttachments, buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    return true;
}

// Draws the scene's groups in the frame's order with the program (all of them, or only the one
// given), telling the program which draw each fragment is of.
void drawPass(const PassProgram& pass, const float projection[16], int onlyGroup) {
    static const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat farthest = 1.0f;
    for (int i = 0; i < kAttachments; ++i) {
        glClearBufferfv(GL_COLOR, i, zero);
    }
    glClearBufferfv(GL_DEPTH, 0, &farthest);
    glUseProgram(pass.program);
    glUniformMatrix4fv(pass.projection, 1, GL_FALSE, projection);
    modelviewMatLoc = pass.modelview;

    void (*const draws[kProbeGroupCount])() = {drawFloorMesh, drawRippleMesh, drawSceneObjects,
                                               drawLightMarkers};
    const bool animationWasRunning = animRunning;
    animRunning = false;
    modelviewSendHook = &pass == &surfaceProgram ? countDraw : nullptr;
    for (int group = 0; group < kProbeGroupCount; ++group) {
        if (onlyGroup < 0 || group == onlyGroup) {
            currentGroup = group;
            drawsInGroup = 0;
            draws[group]();
        }
    }
    modelviewSendHook = nullptr;
    animRunning = animationWasRunning;
}

void readAttachments(int count, float values[kAttachments][4]) {
    for (int i = 0; i < count; ++i) {
        glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, values[i]);
    }
}

Vector3 vectorOf(const float value[4]) {
    return {value[0], value[1], value[2]};
}

}  // namespace

ProbeSample runProbePass(int x, int y, int width, int height, const float projection[16],
                         bool withTriangle) {
    ProbeSample sample;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return sample;
    }
    GLint savedProgram = 0;
    GLint savedFramebuffer = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    if (!ready()) {
        return sample;
    }
    const GLint savedModelviewLoc = modelviewMatLoc;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows of the window count from the bottom; the probed pixel lands on the one pixel there is.
    glViewport(-x, -(height - 1 - y), width, height);

    float values[kAttachments][4];
    drawPass(surfaceProgram, projection, -1);
    readAttachments(6, values);
    const int draw = static_cast<int>(values[0][3] + 0.5f);
    if (draw > 0) {
        sample.hit = true;
        sample.group = (draw - 1) / kDrawsPerGroup;
        sample.drawInGroup = (draw - 1) % kDrawsPerGroup;
        sample.P = vectorOf(values[0]);
        sample.N = vectorOf(values[1]);
        sample.material.SpecularExponent = values[1][3];
        sample.material.UseFresnel = values[2][3] == 1.0f;
        sample.material.EmissiveColor = vectorOf(values[2]);
        sample.material.AmbientColor = vectorOf(values[3]);
        sample.material.DiffuseColor = vectorOf(values[4]);
        sample.material.SpecularColor = vectorOf(values[5]);
    }
    // The surface found is the front one of its own group too, so its group alone gives the
    // same triangle.
    if (sample.hit && withTriangle) {
        drawPass(triangleProgram, projection, sample.group);
        readAttachments(kAttachments, values);
        for (int k = 0; k < 3; ++k) {
            sample.weights[k] = values[0][k];
            sample.vertexP[k] = vectorOf(values[1 + k]);
            sample.vertexN[k] = vectorOf(values[4 + k]);
        }
    }

    modelviewMatLoc = savedModelviewLoc;
    glUseProgram(static_cast<GLuint>(savedProgram));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    glReadBuffer(savedFramebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    return sample;
}

void releaseProbePass() {
    for (PassProgram* pass : {&surfaceProgram, &triangleProgram}) {
        if (pass->program != 0) {
            glDeleteProgram(pass->program);
        }
        *pass = PassProgram();
    }
    programsTried = false;
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(kAttachments + 1, targets);
        framebuffer = 0;
    }
}
