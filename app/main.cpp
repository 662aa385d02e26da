// Phong Demo: an interactive demonstration of Phong lighting. One window, a small lit scene and
// keyboard switches for every term of the lighting model. The shaders are read at start-up from
// "Lumora.glsl" in the working directory.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "app/App.h"
#include "app/Camera.h"
#include "app/Keyboard.h"
#include "scene/SceneObjects.h"

#include <cstdio>

static const char* const kCommandTexts[] = {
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
static bool glewReady(GLenum glewResult) {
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

int main() {
    glfwSetErrorCallback(onGlfwError);
    glfwInit();

    // A 3.3 core, forward-compatible context runs the same everywhere, macOS included.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Phong Demo", nullptr, nullptr);
    if (window == nullptr) {
        printf("Failed to create GLFW window!\n");
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);

    glewExperimental = GL_TRUE;
    if (!glewReady(glewInit())) {
        printf("Failed to initialize GLEW!.\n");
        glfwTerminate();
        return -1;
    }

    printf("Renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    printf("OpenGL version supported %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    printf("Supported GLSL version is %s.\n",
           reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    printf("Using GLEW version %s.\n", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
    printf("------------------------------\n");
    for (const char* text : kCommandTexts) {
        fputs(text, stdout);
    }

    glfwSetFramebufferSizeCallback(window, onFramebufferResize);
    glfwSetKeyCallback(window, onKey);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
    reportGlErrors();

    initScene();

    // The framebuffer may be larger than the window on high-density displays.
    int framebufferWidth = 800;
    int framebufferHeight = 600;
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    onFramebufferResize(window, framebufferWidth, framebufferHeight);

    // The close flag is tested right after the event wait, so a close request that arrives
    // there ends the loop before another frame is drawn.
    while (!glfwWindowShouldClose(window)) {
        drawFrame();
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(1.0 / 60.0);
    }

    // The primitives are globals that outlive the context; free their objects while it exists.
    releaseSceneObjects();
    glfwTerminate();
    return 0;
}
