#include "app/App.h"

#include "app/Camera.h"
#include "app/Keyboard.h"
#include "lighting/phLighting.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "shader/GlShaderMgr.h"

#include <cstdio>

GLuint gouraudProgram = 0;
GLuint phongProgram = 0;
GLint modelviewMatLoc = 0;
float matrixFloats[16] = {};

void sendModelviewMatrix(const Matrix4& modelview) {
    modelview.dumpByColumns(matrixFloats);
    glUniformMatrix4fv(modelviewMatLoc, 1, GL_FALSE, matrixFloats);
}

void onGlfwError(int, const char* description) {
    fputs(description, stderr);
}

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
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        ++count;
        printf("OpenGL ERROR: %s.\n", glErrorName(error));
    }
    return count > 0;
}

// Compiles a vertex and a fragment shader from their block lists and links them.
static GLuint buildProgram(int numVertexBlocks, const char* const vertexBlocks[],
                           int numFragmentBlocks, const char* const fragmentBlocks[]) {
    const GLuint shaders[2] = {GlShaderMgr::CompileShader(numVertexBlocks, vertexBlocks),
                               GlShaderMgr::CompileShader(numFragmentBlocks, fragmentBlocks)};
    return GlShaderMgr::LinkShaderProgram(2, shaders);
}

void initScene() {
    initGroundVaos();
    buildFloorMesh();
    buildRippleMesh();
    reportGlErrors();

    applyMeshResolution();
    theSphere.buildBuffers(0, 1, 2);
    theCylinder.buildBuffers(0, 1, 2);
    theTorus.buildBuffers(0, 1, 2);
    reportGlErrors();

    updateViewMatrix();
    reportGlErrors();

    // A missing or faulty file only leads to failed compilations, which are reported there.
    GlShaderMgr::LoadShaderSource("Lumora.glsl");

    const char* const gouraudVertex[] = {"vertexShader_PhongGouraud", "calcPhongLighting"};
    const char* const gouraudFragment[] = {"fragmentShader_PhongGouraud", "applyTextureMap"};
    gouraudProgram = buildProgram(2, gouraudVertex, 2, gouraudFragment);
    phRegisterShaderProgram(gouraudProgram);

    const char* const phongVertex[] = {"vertexShader_PhongPhong"};
    const char* const phongFragment[] = {"fragmentShader_PhongPhong", "calcPhongLighting",
                                         "applyTextureMap"};
    phongProgram = buildProgram(1, phongVertex, 3, phongFragment);
    phRegisterShaderProgram(phongProgram);

    modelviewMatLoc =
        glGetUniformLocation(useGouraud ? gouraudProgram : phongProgram, "modelviewMatrix");
    setupLighting();
    setupMaterials();
    reportGlErrors();
}

void drawFrame() {
    static const GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat clearDepth = 1.0f;
    glClearBufferfv(GL_COLOR, 0, clearColor);
    glClearBufferfv(GL_DEPTH, 0, &clearDepth);

    glUseProgram(useGouraud ? gouraudProgram : phongProgram);
    drawFloorMesh();
    drawRippleMesh();
    reportGlErrors();

    drawSceneObjects();
    drawLightMarkers();
    reportGlErrors();
}
