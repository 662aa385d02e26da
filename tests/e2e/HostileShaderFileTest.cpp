// The real program started beside each hostile "Lumora.glsl" of HostileShaderFiles.h. Whatever
// the file holds, the program reports the fault on standard error, keeps its window open,
// answers Escape with status 0 and, in the sanitizer build, reads and writes nothing out of
// bounds and leaks nothing.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "HostileShaderFiles.h"
#include "TempFolder.h"

#include <optional>
#include <string>

namespace {

// Frames the program must draw after its set-up, and still run.
constexpr int kFramesAfterSetUp = 30;

using HostileShaderFile = ::testing::TestWithParam<HostileCase>;

}  // namespace

TEST_P(HostileShaderFile, IsReportedAndTheProgramRunsOn) {
    const HostileCase& hostile = GetParam();
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    TempFolder dir("phong-hostile");
    ASSERT_TRUE(dir.ok());
    if (const std::optional<std::string> file = hostile.file()) {
        dir.write("Lumora.glsl", *file);
    }
    if (hostile.makeInstead) {
        ASSERT_TRUE(hostile.makeInstead(dir.file("Lumora.glsl")));
    }
    DemoProcess demo(display.name(), dir.path());
    ASSERT_TRUE(demo.waitForWindow())
        << "exit status " << demo.exitStatus() << ", standard error:\n"
        << demo.stderrText().substr(0, 8000);
    // Past its set-up the program goes on drawing frames.
    EXPECT_TRUE(demo.waitUntilDrawn(kFramesAfterSetUp)) << demo.stderrText().substr(0, 8000);
    EXPECT_TRUE(demo.running()) << demo.stderrText().substr(0, 8000);

    // A program stuck in its set-up cannot answer Escape.
    EXPECT_EQ(demo.stop(), 0);
    const std::string errors = demo.stderrText();
    const ExpectedErrors expected = hostile.expectedErrors();
    EXPECT_TRUE(expected.matches(errors))
        << "standard error:\n"
        << errors.substr(0, 8000) << "\nexpected (as a pattern):\n"
        << expected.describe();
    if (!hostile.openGlErrorsAllowed) {
        EXPECT_EQ(demo.stdoutText().find("OpenGL ERROR"), std::string::npos) << demo.stdoutText();
    }
}

INSTANTIATE_TEST_SUITE_P(, HostileShaderFile, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return info.param.name;
                         });
