// Each hostile "Lumora.glsl" of HostileShaderFiles.h saved over the shipped file of a running
// program. A file that start-up reports is reported by the reload as start-up reports it (a
// file that cannot be read, with the reader's messages alone: nothing is built from it), then
// the reload says that the previous shaders stay in use, and the picture stays as it was. A
// file that start-up takes without a word is taken. Either way no OpenGL error follows, the
// program keeps running, and in the sanitizer build it reads and writes nothing out of bounds.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "HostileShaderFiles.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "shader_reload/ShaderReload.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Puts the hostile entry under the name at once, as an editor's rename does, so that the watch
// sees it whole. Where nothing may stand under the name, the file goes and F5 asks for it.
void saveOver(DemoProcess& demo, const TempFolder& folder, const HostileCase& hostile) {
    const std::string name = folder.file("Lumora.glsl");
    const std::string incoming = folder.file("incoming");
    const std::optional<std::string> file = hostile.file();
    if (file) {
        folder.write("incoming", *file);
    }
    if (hostile.makeInstead) {
        ASSERT_TRUE(hostile.makeInstead(incoming));
    }
    if (!file && !hostile.makeInstead) {
        ASSERT_EQ(std::remove(name.c_str()), 0);
        ASSERT_TRUE(demo.pressKey("F5"));
        return;
    }
    // A folder cannot be renamed over a file: the file goes first.
    if (std::rename(incoming.c_str(), name.c_str()) != 0) {
        ASSERT_EQ(std::remove(name.c_str()), 0);
        ASSERT_EQ(std::rename(incoming.c_str(), name.c_str()), 0);
    }
}

using HostileShaderReload = ::testing::TestWithParam<HostileCase>;

}  // namespace

TEST_P(HostileShaderReload, IsReportedAsAtStartUpAndKeepsThePicture) {
    const HostileCase& hostile = GetParam();
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    TempFolder folder("phong-hostile-reload");
    ASSERT_TRUE(folder.ok());
    folder.write("Lumora.glsl", shippedShaderFile());
    DemoProcess demo(display.name(), folder.path());
    ASSERT_TRUE(demo.waitForWindow()) << demo.stderrText();
    ASSERT_TRUE(demo.pressKey("r"));  // a still picture, which only a reload may change
    const Image before = demo.grabNextFrame();
    const size_t errorsBefore = demo.stderrText().size();
    const size_t outputBefore = demo.stdoutText().size();

    saveOver(demo, folder, hostile);
    const ExpectedErrors atStartUp = hostile.expectedErrors();
    const bool refused = !atStartUp.empty();
    if (refused) {
        ASSERT_TRUE(demo.waitForStderr(kShadersKeptMessage)) << demo.stderrText().substr(0, 8000);
    } else {
        ASSERT_TRUE(demo.waitForStdout(kShadersReloadedMessage))
            << demo.stderrText().substr(0, 8000);
    }
    const Image after = demo.grabNextFrame();
    EXPECT_TRUE(demo.running());

    ExpectedErrors expected = atStartUp.readFails() ? atStartUp.readPart() : atStartUp;
    if (refused) {
        expected.text(kShadersKeptMessage);
        EXPECT_EQ(outsideErrorView(after), outsideErrorView(before))
            << "the last good shaders draw on";
        EXPECT_GT(differingPixels(after, before), 0) << "the error view shows the fault";
    }
    const std::string errors = demo.stderrText().substr(errorsBefore);
    EXPECT_TRUE(expected.matches(errors))
        << "standard error of the reload:\n"
        << errors.substr(0, 8000) << "\nexpected (as a pattern):\n"
        << expected.describe();
    const std::string output = demo.stdoutText();
    EXPECT_EQ(output.find("OpenGL ERROR", outputBefore), std::string::npos) << output;
    EXPECT_EQ(demo.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(, HostileShaderReload, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return info.param.name;
                         });
