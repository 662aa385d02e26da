#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
GLFWwindow* gWindow = nullptr;

class GlTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        glfwSetErrorCallback([](int, const char* text) { fprintf(stderr, "GLFW: %s\n", text); });
        ASSERT_TRUE(glfwInit()) << "no display: run the OpenGL tests on a virtual display";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        gWindow = glfwCreateWindow(800, 600, "gl_tests", nullptr, nullptr);
        ASSERT_NE(gWindow, nullptr);
        glfwMakeContextCurrent(gWindow);
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
        drainGlErrors();
    }

    void TearDown() override {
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
