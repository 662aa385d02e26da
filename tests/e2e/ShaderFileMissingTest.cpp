// The real program started in a folder without its shader file: it says so, reports the
// compile and link requests that fail because of it, and still runs until Escape.

#include <gtest/gtest.h>

#include "DemoProcess.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Keeps only the shader manager's lines; other modules report the missing programs too.
std::string shaderManagerLines(const std::string& text) {
    std::istringstream in(text);
    std::string result;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("GlShaderMgr", 0) == 0 || line.rfind("   Above errors", 0) == 0) {
            result += line + "\n";
        }
    }
    return result;
}

}  // namespace

TEST(ShaderFileMissing, ReportsTheFileAndTheFailedProgramsAndRunsOn) {
    char folder[] = "/tmp/phong-no-shaders-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    {
        VirtualDisplay display;
        ASSERT_TRUE(display.ok());
        DemoProcess demo(display.name(), folder);
        ASSERT_TRUE(demo.waitForWindow());
        EXPECT_EQ(demo.stop(), 0);
        EXPECT_EQ(shaderManagerLines(demo.stderrText()),
                  "GlShaderMgr::LoadShaderSource: Failed to open shader source file "
                  "Lumora.glsl.\n"
                  "GlShaderMgr::CompileShader: No shader with name "
                  "'vertexShader_PhongGouraud'.\n"
                  "GlShaderMgr::CompileShader: No shader with name "
                  "'fragmentShader_PhongGouraud'.\n"
                  "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n"
                  "GlShaderMgr::CompileShader: No shader with name 'vertexShader_PhongPhong'.\n"
                  "GlShaderMgr::CompileShader: No shader with name "
                  "'fragmentShader_PhongPhong'.\n"
                  "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n")
            << demo.stderrText();
        EXPECT_NE(demo.stdoutText().find("Press ESCAPE to exit.\n"), std::string::npos);
    }
    rmdir(folder);
}
