// What the real program's writes may replace: a target that it must not write (read-only, a
// loop of links, the shader file it reads by any name, a file of another kind, the other
// output's file) is refused on the command line before anything starts, and a link is written
// through to the file it points at, which is made when it does not exist yet.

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
    // The program reads the shader file from its working folder: here a copy of its own.
    const std::string shader = folder.write("Lumora.glsl", shippedShaderFile());
    ASSERT_EQ(symlink("Lumora.glsl", folder.file("shader-link.png").c_str()), 0);
    folder.write("state.toml", "[switches]\nfill = true\n");
    folder.write("picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    ASSERT_EQ(mkdir(folder.file("out").c_str(), 0700), 0);
    const std::string theShader = "it is the shader file that the program reads";
    const struct {
        Arguments arguments;
        std::string fault;
    } cases[] = {
        {{"--screenshot", readOnly}, "--screenshot '" + readOnly + "': it is read-only"},
        {{"--save-state", loop}, "--save-state '" + loop + "': it is a loop of links"},
        {{"--save-state", "Lumora.glsl"}, "--save-state 'Lumora.glsl': " + theShader},
        {{"--save-state", shader}, "--save-state '" + shader + "': " + theShader},
        {{"--screenshot", "shader-link.png"}, "--screenshot 'shader-link.png': " + theShader},
        // A state over a picture, a picture over a state.
        {{"--screenshot", "state.toml"}, "--screenshot 'state.toml': it is not a PNG picture"},
        {{"--save-state", "picture.png"}, "--save-state 'picture.png': it is not a state file"},
        // One of the two would be lost.
        {{"--screenshot", "same", "--save-state", "same"},
         "--screenshot 'same' and --save-state 'same' name the same file"},
        {{"--screenshot", "out/../same", "--save-state", "same"},
         "--screenshot 'out/../same' and --save-state 'same' name the same file"},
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
    EXPECT_EQ(readWholeFile(shader), shippedShaderFile());
    EXPECT_EQ(readWholeFile(folder.file("state.toml")), "[switches]\nfill = true\n");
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
