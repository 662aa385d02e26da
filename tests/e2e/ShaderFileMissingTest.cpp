// The real program started in a folder without its shader file: it says so in the designed line
// alone, reports the compile and link requests that fail because of it, and still runs until
// Escape.

#include <gtest/gtest.h>

#include "ConsoleMessages.h"
#include "DemoProcess.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

TEST(ShaderFileMissing, ReportsTheFileAndTheFailedProgramsAndRunsOn) {
    char folder[] = "/tmp/phong-no-shaders-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    {
        VirtualDisplay display;
        ASSERT_TRUE(display.ok());
        DemoProcess demo(display.name(), folder);
        ASSERT_TRUE(demo.waitForWindow());
        EXPECT_EQ(demo.stop(), 0);
        EXPECT_EQ(demo.stderrText(),
                  std::string("GlShaderMgr::LoadShaderSource: Failed to open shader source file "
                              "Lumora.glsl.\n"
                              "GlShaderMgr::CompileShader: No shader with name "
                              "'vertexShader_PhongGouraud'.\n"
                              "GlShaderMgr::CompileShader: No shader with name "
                              "'fragmentShader_PhongGouraud'.\n") +
                      kNotReadyToLinkMessage + kMissingBlockMessage +
                      "GlShaderMgr::CompileShader: No shader with name "
                      "'vertexShader_PhongPhong'.\n"
                      "GlShaderMgr::CompileShader: No shader with name "
                      "'fragmentShader_PhongPhong'.\n" +
                      kNotReadyToLinkMessage + kMissingBlockMessage);
        EXPECT_NE(demo.stdoutText().find("Press ESCAPE to exit.\n"), std::string::npos);
    }
    rmdir(folder);
}
