#include "app/App.h"

#include "app/WindowEvents.h"
#include "app/WindowSystem.h"
#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "draw_state/GlErrors.h"
#include "input/Keyboard.h"
#include "inspect/Inspection.h"
#include "inspect/PlotTool.h"
#include "inspect/ViewPrograms.h"
#include "inspect/WireOverFill.h"
#include "lighting/ShaderInterface.h"
#include "panel/Panel.h"
#include "runstate/RunState.h"
#include "runstate/RunTimeState.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderPrograms.h"
#include "shader_reload/ShaderReload.h"
#include "split/SplitProbe.h"
#include "split/SplitView.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kCommandTexts[] = {
    "Press 'r' or 'R' (Run) to toggle(off and on) running the animation.\n",
    "Press arrow keys to adjust the view direction.\n   ",
    "Press 'w' or 'W' (wireframe) to toggle whether wireframe or fill mode.\n",
    "Press 'M' (mesh) to increase the mesh resolution.\n",
    "Press 'm' (mesh) to decrease the mesh resolution.\n",
    "Press 'X' (faster) or 'x' (slower) to speed up or slow down the animation.\n",
    "Press ESCAPE to exit.\n",
    "Press 'P' key (Phong) to toggle using Phong shading and Gouraud shading.\n",
    "Press 'E' key (Emissive) to toggle rendering Emissive light.\n",
    "Press 'A' key (Ambient) to toggle rendering Ambient light.\n",
    "Press 'D' key (Diffuse) to toggle rendering Diffuse light.\n",
    "Press 'S' key (Specular) to toggle rendering Specular light.\n",
    "Press 'F' key (Fresnel) to toggle using Schlick-Fresnel factor.\n",
    "Press 'V' key (Viewer) to toggle using a local viewer.\n",
    "Press 'H' key to enable, 'h' to disable, the halfway vector method (Halfway).\n",
    "Press ESCAPE to exit.\n",
};

// A GLEW built for GLX answers "no GLX display" on an EGL context although it loaded every
// entry point; the program goes on when the ones it uses are there.
bool glewReady(GLenum glewResult) {
    if (glewResult == GLEW_OK) {
        return true;
    }
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (glewResult == GLEW_ERROR_NO_GLX_DISPLAY) {
        return glCreateShader && glGenVertexArrays && glBindBufferRange && glClearBufferfv &&
               glGetUniformIndices && glMapBuffer && glVertexAttrib3fv;
    }
#endif
    return false;
}

}  // namespace

void onGlfwError(int, const char* description) {
    fputs(description, stderr);
}

GLFWwindow* createDemoWindow(int width, int height, bool visible) {
    glfwSetErrorCallback(onGlfwError);
#ifdef GLFW_PLATFORM
    // From GLFW 3.4 on, one library may serve several window systems and picks one when it
    // initialises.
    if (preferredWindowSystem(getenv("DISPLAY"), getenv("WAYLAND_DISPLAY")) ==
            WindowSystemChoice::X11 &&
        glfwPlatformSupported(GLFW_PLATFORM_X11) == GLFW_TRUE) {
        glfwInitHint(GLFW_PLATFORM, GLFW_PLATFORM_X11);
    }
#endif
    // Without GLFW every hint would only add a "not initialized" message; the window creation
    // below still fails and reports it once.
    if (glfwInit() == GLFW_TRUE) {
        // A 3.3 core, forward-compatible context runs the same everywhere, macOS included.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        if (!visible) {
            glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        }
    }
    GLFWwindow* window = glfwCreateWindow(width, height, "Phong Demo", nullptr, nullptr);
    if (window != nullptr) {
        glfwMakeContextCurrent(window);
    }
    return window;
}

bool initGlew() {
    glewExperimental = GL_TRUE;
    return glewReady(glewInit());
}

void printStartupInfo() {
    printf("Renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    printf("OpenGL version supported %s\n",
           reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    printf("Supported GLSL version is %s.\n",
           reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    printf("Using GLEW version %s.\n", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
    printf("------------------------------\n");
    for (const char* text : kCommandTexts) {
        fputs(text, stdout);
    }
    // The list leaves out what a newcomer most needs to find: the panel, the reload, the
    // snapshot, the mouse and the file to edit. The page in a browser writes no snapshot.
#ifdef __EMSCRIPTEN__
    const char* const snapshotHint = "";
#else
    const char* const snapshotHint =
        " F12 saves the picture with its state in the working folder;";
#endif
    printf(
        "F1 shows the control panel and F5 reloads the shaders;%s drag with the left mouse "
        "button to orbit the view and turn the wheel to come nearer. The shaders are read "
        "from %s.\n",
        snapshotHint, shaderFileDescription().c_str());
}

void setFixedGlState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The program starts in wireframe with back faces culled, as fillMode and cullBackFaces say.
    applyFillMode();
    applyCulling();
}

void initScene() {
    initGroundVaos();
    buildFloorMesh();
    buildRippleMesh();
    reportGlErrors();

    applyMeshResolution();
    theSphere.buildBuffers(kPositionAttribute, kNormalAttribute, kTexCoordsAttribute);
    theCylinder.buildBuffers(kPositionAttribute, kNormalAttribute, kTexCoordsAttribute);
    theTorus.buildBuffers(kPositionAttribute, kNormalAttribute, kTexCoordsAttribute);
    reportGlErrors();

    updateViewMatrix();
    reportGlErrors();

    buildStartupShaders();

    findModelviewLocation();
    setupLighting();
    setupMaterials();
    reportGlErrors();
}

void setUpDemo(GLFWwindow* window) {
    // The switches, the view, the animation and the panel's fields from their start values,
    // whatever ran before.
    resetRunTimeState();
    resetPanelFields();
    glfwSetFramebufferSizeCallback(window, onFramebufferResize);
    glfwSetWindowSizeCallback(window, onWindowSize);
    glfwSetKeyCallback(window, onKey);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetCursorPosCallback(window, onCursorPos);
    glfwSetScrollCallback(window, onScroll);
    glfwSetDropCallback(window, onDrop);

    setFixedGlState();
    reportGlErrors();

    initScene();

    // The framebuffer may be larger than the window on high-density displays.
    int framebufferWidth = 800;
    int framebufferHeight = 600;
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    onFramebufferResize(window, framebufferWidth, framebufferHeight);
    glfwGetWindowSize(window, &demoWindowSize.width, &demoWindowSize.height);
    // What a state file's missing fields keep.
    rememberStartState();
}

namespace {

// The lit surfaces of the scene with the program in use: all but the lights' markers.
void drawLitSurfaces() {
    drawFloorMesh();
    drawRippleMesh();
    reportGlErrors();

    drawSceneObjects();
}

// The scene with the switches and the program in use, over the whole framebuffer or a split
// view's side (the clear keeps to the scissor).
void clearAndDrawScene() {
    static const GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat clearDepth = 1.0f;
    glClearBufferfv(GL_COLOR, 0, clearColor);
    glClearBufferfv(GL_DEPTH, 0, &clearDepth);

    drawLitSurfaces();
    drawLightMarkers();
    reportGlErrors();
}

// The scene with the program in use, or with the programs of the view of the terms chosen,
// and the wireframe over it when it is switched on.
void clearAndDrawView() {
    const ViewProgram view = useViewProgram(useGouraud, projMatrix);
    if (view.program == 0) {
        glUseProgram(programInUse());
        clearAndDrawScene();
    } else {
        const DrawingProgram viewProgram(view.program, view.modelviewLocation);
        clearAndDrawScene();
    }
    if (wireOverFill) {
        drawWireOverFill(projMatrix, fillMode, drawLitSurfaces);
        reportGlErrors();
    }
}

}  // namespace

void drawFrame(AnimationStep step) {
    if (step == AnimationStep::Advance) {
        stepAnimation();
    }
    if (splitOn()) {
        drawSplitFrame(clearAndDrawView);
    } else {
        clearAndDrawView();
    }
}

void drawFrame() {
    drawFrame(AnimationStep::Advance);
}

void inspectFrame() {
    if (probeOn) {
        // The resize handler keeps the viewport equal to the framebuffer.
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        answerProbe(viewport[2], viewport[3], projMatrix, probeFrame);
    }
    answerPlot(projMatrix);
    drawPlotLine();
    if (!splitOn()) {
        drawInspectionGuides(projMatrix);
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    drawInspectionGuides(projMatrix, splitLegendPlaces(viewport[2]));
}
