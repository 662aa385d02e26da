/*
 * Keeps the test binary's one window in a file-level pointer, which a googletest environment fills
 * before the tests and clears after them.
 */
#include "GlTestContext.h"

#include <gtest/gtest.h>

#include "app/App.h"

namespace {
GLFWwindow* gWindow = nullptr;

class GlTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The program's own window and context, hidden.
        gWindow = createDemoWindow(800, 600, false);
        ASSERT_NE(gWindow, nullptr) << "no display: run the OpenGL tests on a virtual display";
        ASSERT_TRUE(initGlew());
        // GLEW's initialisation can leave an error pending on a core context, which the first test
        // would otherwise see.
        drainGlErrors();
    }

    void TearDown() override {
        // Null when the window could not be created, as teardown still runs then.
        if (gWindow != nullptr) {
            glfwDestroyWindow(gWindow);
            gWindow = nullptr;
        }
        glfwTerminate();
    }
};
}  // namespace

GLFWwindow* glTestWindow() {
    return gWindow;
}

int drainGlErrors() {
    int count = 0;
    while (glGetError() != GL_NO_ERROR) {
        ++count;
    }
    return count;
}

void registerGlTestEnvironment() {
    ::testing::AddGlobalTestEnvironment(new GlTestEnvironment);
}
