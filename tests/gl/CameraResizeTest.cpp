// A framebuffer resize sets the viewport and hands the projection to both programs.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "OutputCapture.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"

namespace {

// Gives each test two programs of its own. The resize handler works through the globals
// gouraudProgram, phongProgram and projMatrix, so the fixture copies them while it is constructed,
// before a test body assigns them, and TearDown writes the copies back.
class CameraResize : public ::testing::Test {
protected:
    void SetUp() override {
        glGetIntegerv(GL_VIEWPORT, savedViewport);
        programs[0] = buildFixtureProgram("complete.glsl");
        programs[1] = buildFixtureProgram("complete.glsl");
        // An error left pending here would be printed by the handler and break the expectations of
        // empty output.
        drainGlErrors();
    }
    void TearDown() override {
        gouraudProgram = savedPrograms[0];
        phongProgram = savedPrograms[1];
        projMatrix = savedProjection;
        // OpenGL only marks a program for deletion while it is in use, so neither may be current
        // when the two are deleted.
        glUseProgram(0);
        for (GLuint program : programs) {
            glDeleteProgram(program);
        }
        glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    }

    // The projection the program holds equals the one computed for that framebuffer size.
    static void expectProjection(GLuint program, int width, int height) {
        GLfloat held[16];
        glGetUniformfv(program, glGetUniformLocation(program, "projectionMatrix"), held);
        GLfloat expected[16];
        // glGetUniformfv returns a matrix column by column, hence the same order here.
        framebufferProjection(width, height).dumpByColumns(expected);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(held[k], expected[k]) << "element " << k;
        }
    }

    GLuint programs[2] = {0, 0};
    // What the handler changes, put back after the test.
    const GLuint savedPrograms[2] = {gouraudProgram, phongProgram};
    const Matrix4 savedProjection = projMatrix;
    GLint savedViewport[4] = {0, 0, 0, 0};
};

}  // namespace

TEST_F(CameraResize, BothProgramsReceiveTheProjection) {
    gouraudProgram = programs[0];
    phongProgram = programs[1];
    // The 0 by 0 size has no aspect ratio. NaN never equals itself, so the exact comparison also
    // fails if the projection holds one.
    const int sizes[][2] = {{800, 600}, {1600, 600}, {600, 800}, {0, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << " by " << size[1]);
        EXPECT_EQ(captureStdout([&] { onFramebufferResize(glTestWindow(), size[0], size[1]); }),
                  "");
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], size[0]);
        EXPECT_EQ(viewport[3], size[1]);
        expectProjection(programs[0], size[0], size[1]);
        expectProjection(programs[1], size[0], size[1]);
    }
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), programs[1]);
}

TEST_F(CameraResize, AHandleThatIsNoProgramIsSkippedWithoutAnError) {
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    // Zero names no object. Shaders share their names with programs, so handing the shader or the
    // unused number to glUseProgram raises an error, which would show up in the captured output.
    const GLuint notPrograms[] = {0u, shader, 987654u};
    for (GLuint handle : notPrograms) {
        SCOPED_TRACE(handle);
        gouraudProgram = handle;
        phongProgram = programs[1];
        EXPECT_EQ(captureStdout([] { onFramebufferResize(glTestWindow(), 1600, 600); }), "");
        expectProjection(programs[1], 1600, 600);

        // The bad handle moves to the other global, and the remaining program must still get its
        // projection.
        gouraudProgram = programs[0];
        phongProgram = handle;
        EXPECT_EQ(captureStdout([] { onFramebufferResize(glTestWindow(), 600, 800); }), "");
        expectProjection(programs[0], 600, 800);
    }
    glDeleteShader(shader);
}
