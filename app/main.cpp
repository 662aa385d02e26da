// Phong Demo: an interactive demonstration of Phong lighting. One window, a small lit scene and
// keyboard switches for every term of the lighting model. The shaders are read at start-up from
// "Lumora.glsl" in the working directory.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "app/App.h"
#include "scene/SceneObjects.h"

#include <cstdio>

int main() {
    GLFWwindow* window = createDemoWindow();
    if (window == nullptr) {
        printf("Failed to create GLFW window!\n");
        glfwTerminate();
        return -1;
    }
    if (!initGlew()) {
        printf("Failed to initialize GLEW!.\n");
        glfwTerminate();
        return -1;
    }
    printStartupInfo();

    setUpDemo(window);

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
