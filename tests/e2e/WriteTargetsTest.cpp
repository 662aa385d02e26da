// What the real program's writes may replace: a target that it must not write is refused on
// the command line before anything starts, and a link is written through to the file it points
// at, which is made when it does not exist yet.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "TempFolder.h"
#include "commandline/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

TEST(WriteTargetRefusal, TargetThatMustNotBeReplacedIsABadArgument) {
    const TempFolder folder("phong-targets");
    ASSERT_TRUE(folder.ok());
    const std::string readOnly = folder.write("read-only.png", "a picture kept from writes");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const std::string loop = folder.file("loop.toml");
    ASSERT_EQ(symlink("loop.toml", loop.c_str()), 0);
    const struct {
        Arguments arguments;
        std::string fault;
    } cases[] = {
        {{"--screenshot", readOnly}, "--screenshot '" + readOnly + "': it is read-only"},
        {{"--save-state", loop}, "--save-state '" + loop + "': it is a loop of links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        // Without a display: a program that got as far as GLFW would say so on both streams.
        DemoProcess demo("", folder.path(), {}, c.arguments);
        ASSERT_TRUE(demo.waitForExit());
        EXPECT_EQ(demo.exitStatus(), 2);
        EXPECT_EQ(demo.stdoutText(), "");
        EXPECT_EQ(demo.stderrText(), "phong-demo: " + c.fault + "; " + usageLine() + "\n");
    }
    EXPECT_EQ(readWholeFile(readOnly), "a picture kept from writes");
}

TEST(WriteThroughALink, MakesTheFileThatTheLinkPointsAtAndKeepsTheLink) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    const TempFolder folder("phong-targets");
    ASSERT_TRUE(folder.ok());
    const std::string link = folder.file("state.toml");
    ASSERT_EQ(symlink("saved/state.toml", link.c_str()), 0);
    ASSERT_EQ(mkdir(folder.file("saved").c_str(), 0700), 0);
    const auto demo =
        runDemoToEnd(display.name(), {"--keys", "w", "--frames", "1", "--save-state", link});
    EXPECT_EQ(demo->exitStatus(), 0) << demo->stderrText();
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(readWholeFile(folder.file("saved/state.toml")).find("fill = true "),
              std::string::npos);
}
