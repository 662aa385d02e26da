// The set-up sequence with the project's own shader file: both programs registered, the global
// record and the four lights in the buffer, the projection in both programs, and not a word on
// the console. The layout is fixed once per process, so this case runs in a process of its own.

#include <gtest/gtest.h>

#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "OutputCapture.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "lighting/phLighting.h"

#include <unistd.h>

TEST(LightingStartup, SetUpWithTheShaderFileIsSilentAndFillsTheBuffer) {
    ASSERT_FALSE(phLayoutKnown) << "needs a process of its own, as ctest runs it";
    // The program reads "Lumora.glsl" from its working directory, beside the program.
    ASSERT_EQ(chdir(PHONG_BUILD_DIR), 0);
    drainGlErrors();

    GlCallRecorder recorder;
    std::string out;
    const std::string err = captureStderr([&] {
        out = captureStdout([] {
            initScene();
            onFramebufferResize(glTestWindow(), 800, 600);
        });
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    ASSERT_NE(gouraudProgram, 0u);
    ASSERT_NE(phongProgram, 0u);
    EXPECT_TRUE(glIsBuffer(phUniformBuffer));

    // The global record, then lights 0 to 3.
    ASSERT_EQ(recorder.uniformUploads().size(), 5u);
    EXPECT_EQ(recorder.uniformUploads()[0].offset, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.uniformUploads()[i + 1].offset, phLightBlockOffset + i * phLightStride);
        EXPECT_EQ(recorder.uniformUploads()[i + 1].size, phLightStride);
    }

    GLfloat expected[16];
    framebufferProjection(800, 600).dumpByColumns(expected);
    for (GLuint program : {gouraudProgram, phongProgram}) {
        GLfloat held[16];
        glGetUniformfv(program, glGetUniformLocation(program, "projectionMatrix"), held);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(held[k], expected[k]) << "program " << program << ", element " << k;
        }
    }
    EXPECT_EQ(modelviewMatLoc, glGetUniformLocation(gouraudProgram, "modelviewMatrix"));
    EXPECT_NE(modelviewMatLoc, -1);
}
