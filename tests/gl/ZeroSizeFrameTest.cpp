// A minimised window reports a framebuffer of 0 by 0, which no X server lets a test make: the
// resize handler is called with it directly, and the frames that follow must draw without an
// OpenGL error in every state of the switches, as must the frames after the window comes back.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "OutputCapture.h"
#include "SceneSetUp.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "scene/GroundMeshes.h"

#include <string>

namespace {

using ZeroSizeFrame = SceneTest;

}  // namespace

TEST_F(ZeroSizeFrame, DrawsWithoutErrorsInEveryStateAndAfterTheWindowReturns) {
    const std::string out = captureStdout([] {
        onFramebufferResize(glTestWindow(), 0, 0);
        for (int resolution : {kMinMeshRes, kMaxMeshRes}) {
            while (meshRes != resolution) {
                pressKey(GLFW_KEY_M, meshRes < resolution ? GLFW_MOD_SHIFT : 0);
            }
            // Wireframe and fill, each with both programs.
            for (int key : {GLFW_KEY_P, GLFW_KEY_W, GLFW_KEY_P, GLFW_KEY_W}) {
                drawFrame();
                pressKey(key);
            }
        }
        onFramebufferResize(glTestWindow(), 800, 600);
        drawFrame();
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
}
