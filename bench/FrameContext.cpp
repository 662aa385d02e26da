/*
 * Gives the benchmarks one lazily made scene window and the frames they time in it. A benchmark
 * gets the window first, brings the switches to a state through key presses, then draws scene or
 * bare frames. Those frames, the switches and the meshes are global state on that one context, so
 * a state set by one benchmark lasts into the next.
 */
#include "FrameContext.h"

#include "app/App.h"
#include "app/WindowEvents.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneObjects.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

GLFWwindow* sceneWindow() {
    // The initialiser runs on the first call only, and a null result is kept as well, so a failed
    // set-up is not tried again.
    static GLFWwindow* window = []() -> GLFWwindow* {
        // The program's own window, hidden, and its own set-up.
        GLFWwindow* made = createDemoWindow(800, 600, false);
        if (made == nullptr || !initGlew()) {
            fprintf(stderr, "No window for the frame benchmarks (is there a display?)\n");
            return nullptr;
        }
        glGetError();  // a GLEW built for GLX may leave an error behind on some contexts
        // The set-up sequence reads the shader file from the working directory.
        if (chdir(PHONG_BUILD_DIR) != 0) {
            fprintf(stderr, "No folder %s with the shader file\n", PHONG_BUILD_DIR);
        }
        setUpDemo(made);
        return made;
    }();
    return window;
}

void pressKey(GLFWwindow* window, int key, int mods) {
    // onKey ignores the scancode, so 0 serves; it would drop a release.
    onKey(window, key, 0, GLFW_PRESS, mods);
}

void setSceneSwitches(GLFWwindow* window, bool gouraud, bool fill, int resolution) {
    if (useGouraud != gouraud) {
        pressKey(window, GLFW_KEY_P);
    }
    if (fillMode != fill) {
        pressKey(window, GLFW_KEY_W);
    }
    // Each loop ends only once meshRes reaches the resolution, so ask for a value that the key
    // presses can arrive at.
    while (meshRes < resolution) {
        pressKey(window, GLFW_KEY_M, GLFW_MOD_SHIFT);
    }
    while (meshRes > resolution) {
        pressKey(window, GLFW_KEY_M);
    }
}

void rebuildEveryMesh() {
    buildFloorMesh();
    buildRippleMesh();
    theSphere.buildBuffers(0, 1, 2);
    theCylinder.buildBuffers(0, 1, 2);
    theTorus.buildBuffers(0, 1, 2);
}

void sceneFrame(GLFWwindow* window) {
    drawFrame();
    glfwSwapBuffers(window);
    // Waits until the OpenGL work is complete; without it the clock could stop while commands are
    // still queued.
    glFinish();
}

void bareFrame(GLFWwindow* window) {
    static const GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat clearDepth = 1.0f;
    glClearBufferfv(GL_COLOR, 0, clearColor);
    glClearBufferfv(GL_DEPTH, 0, &clearDepth);
    glfwSwapBuffers(window);
    glFinish();
}

double secondsOf(void (*frame)(GLFWwindow*), GLFWwindow* window) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    frame(window);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void timeAgainstSceneFrame(benchmark::State& state, void (*frameWithAddition)(GLFWwindow*),
                           GLFWwindow* window, const std::string& addition) {
    double withSeconds = 0.0;
    double withoutSeconds = 0.0;
    bool withFirst = true;
    for (auto _ : state) {
        double with = 0.0;
        if (withFirst) {
            with = secondsOf(frameWithAddition, window);
            withoutSeconds += secondsOf(sceneFrame, window);
        } else {
            withoutSeconds += secondsOf(sceneFrame, window);
            with = secondsOf(frameWithAddition, window);
        }
        withFirst = !withFirst;
        withSeconds += with;
        // Counts only for benchmarks registered with UseManualTime.
        state.SetIterationTime(with);
    }
    const double frames = static_cast<double>(state.iterations());
    // With 10 iterations, 0.030 s with the addition and 0.020 s without give frame_ms 2, an
    // addition of 1 ms and ratio 1.5.
    state.counters["frame_ms"] = 1000.0 * withoutSeconds / frames;
    state.counters[addition + "_ms"] = 1000.0 * (withSeconds - withoutSeconds) / frames;
    state.counters["ratio"] = withSeconds / withoutSeconds;
}
