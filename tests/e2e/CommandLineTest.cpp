// The real program driven from its command line: refusals before anything starts, the help,
// key commands before the first frame, the frame limit, screenshots against the window and the
// lighting model at several sizes, and standard output reaching a file line by line.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "commandline/CommandLine.h"
#include "shader_reload/ShaderReload.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// The driver lines, the command list and the hint line after it, and nothing else.
void expectDesignedOutput(const std::string& out) {
    const std::string list = "------------------------------\nPress 'r' or 'R'";
    const size_t listStart = out.find(list);
    ASSERT_NE(listStart, std::string::npos) << out;
    EXPECT_EQ(out.rfind("Renderer: ", 0), 0u) << out;
    const std::string end = "Press ESCAPE to exit.\nF1 shows the control panel";
    const size_t hint = out.rfind(end);
    ASSERT_NE(hint, std::string::npos) << out;
    EXPECT_EQ(out.find('\n', hint + end.size()), out.size() - 1) << "the hint ends the output";
    EXPECT_EQ(out.find("OpenGL ERROR"), std::string::npos) << out;
}

class CommandLineOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(shots.ok());
    }

    VirtualDisplay display;
    TempFolder shots{"phong-shots"};
};

}  // namespace

TEST(CommandLineRefusal, OneLineOnStandardErrorStatusTwoNothingStarted) {
    // Screenshot targets that are not regular files: a FIFO without a reader would hold the
    // program for ever at the end of the run.
    const TempFolder folder("phong-refusal");
    ASSERT_TRUE(folder.ok());
    const std::string fifo = folder.file("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        Arguments arguments;
        std::string fault;
    } cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--frames", "0"}, "--frames needs a whole number from 1 to 2147483647, not '0'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--size", "0x600"}, "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '0x600'"},
        {{"--keys", "w<Home>"},
         "--keys has the unknown key '<Home>' (known: <Up> <Down> <Left> <Right> <F5> <F12> "
         "<F1>)"},
        {{"--screenshot", "a.png", "b.png"}, "unexpected argument 'b.png'"},
        // Printable UTF-8 as it is; a byte that is not valid UTF-8 escaped.
        {{"--f\xc3\xa4rg\x9b"}, "unknown option '--f\xc3\xa4rg\\x9b'"},
        {{"--screenshot", fifo}, "--screenshot '" + fifo + "': it is a FIFO, not a regular file"},
        {{"--screenshot", "/dev/full"},
         "--screenshot '/dev/full': it is a device, not a regular file"},
        {{"--frames", "3", "--screenshot", folder.path()},
         "--screenshot '" + folder.path() + "': it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        // Without a display: a program that got as far as GLFW would say so on both streams.
        DemoProcess demo("", PHONG_BUILD_DIR, {}, c.arguments);
        ASSERT_TRUE(demo.waitForExit());
        EXPECT_EQ(demo.exitStatus(), 2);
        EXPECT_EQ(demo.stdoutText(), "");
        EXPECT_EQ(demo.stderrText(), "phong-demo: " + c.fault + "; " + usageLine() + "\n");
    }
}

TEST(CommandLineHelp, PrintsTheUsageAndEndsWithZero) {
    DemoProcess demo("", PHONG_BUILD_DIR, {}, {"--help"});
    ASSERT_TRUE(demo.waitForExit());
    EXPECT_EQ(demo.exitStatus(), 0);
    EXPECT_EQ(demo.stdoutText(), helpText());
    EXPECT_EQ(demo.stderrText(), "");
}

TEST_F(CommandLineOnDisplay, F1AndF5ByNameShowThePanelInThePictureAndReloadTheShaders) {
    const auto still = runDemoToEnd(display.name(), {"--keys", "rwp", "--frames", "3",
                                                     "--screenshot", shots.file("still.png")});
    const auto panel = runDemoToEnd(display.name(), {"--keys", "rwp<F1><F5>", "--frames", "3",
                                                     "--screenshot", shots.file("panel.png")});
    EXPECT_EQ(panel->exitStatus(), 0);
    EXPECT_NE(panel->stdoutText().find(kShadersReloadedMessage), std::string::npos)
        << panel->stdoutText();
    EXPECT_EQ(still->stdoutText().find(kShadersReloadedMessage), std::string::npos);
    const Image without = loadPng(shots.file("still.png"));
    const Image with = loadPng(shots.file("panel.png"));
    ASSERT_EQ(with.width, 800);
    EXPECT_GT(differingPixels(without, with), 20000) << "the panel is in the picture";
    // The reload leaves the scene as it was: the panel covers only the left of the picture.
    int right = 0;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 400; x < with.width; ++x) {
            right += sameColour(with.at(x, y), without.at(x, y)) ? 0 : 1;
        }
    }
    EXPECT_EQ(right, 0);
}

TEST_F(CommandLineOnDisplay, FrameLimitEndsWithZeroAfterDrawingThatManyFrames) {
    const std::string paused2 = shots.file("paused-2.png");
    const std::string paused40 = shots.file("paused-40.png");
    const std::string running1 = shots.file("running-1.png");
    const std::string running40 = shots.file("running-40.png");
    const struct {
        Arguments arguments;
        std::string shot;
    } runs[] = {
        {{"--keys", "r", "--frames", "2", "--screenshot", paused2}, paused2},
        {{"--keys", "r", "--frames", "40", "--screenshot", paused40}, paused40},
        {{"--frames", "1", "--screenshot", running1}, running1},
        {{"--frames", "40", "--screenshot", running40}, running40},
    };
    for (const auto& run : runs) {
        const auto demo = runDemoToEnd(display.name(), run.arguments);
        EXPECT_EQ(demo->exitStatus(), 0) << run.shot;
        expectDesignedOutput(demo->stdoutText());
        EXPECT_EQ(demo->stderrText(), "") << run.shot;
    }
    EXPECT_EQ(loadPng(paused2), loadPng(paused40)) << "a paused scene stays as it is";
    EXPECT_GT(differingPixels(loadPng(running1), loadPng(running40)), 100)
        << "the animation moves on from frame 1 to frame 40";
}

TEST_F(CommandLineOnDisplay, ScreenshotIsWhatTheWindowShowsTopRowFirst) {
    // Rows of 801 or 803 pixels of 3 bytes are not a whole number of 4-byte words.
    const struct {
        int width;
        int height;
    } sizes[] = {{800, 600}, {801, 601}, {803, 599}};
    for (const auto& size : sizes) {
        const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(text);
        const std::string shot = shots.file(text + ".png");
        DemoProcess demo(display.name(), PHONG_BUILD_DIR, {},
                         {"--keys", "rwp", "--size", text, "--screenshot", shot});
        ASSERT_TRUE(demo.waitForWindow());
        const Image window = demo.grab();
        EXPECT_EQ(demo.stop(), 0);
        int channels = 0;
        const Image picture = loadPng(shot, &channels);
        EXPECT_EQ(channels, 3);
        ASSERT_EQ(picture.width, size.width);
        ASSERT_EQ(picture.height, size.height);
        EXPECT_EQ(differingPixels(picture, window), 0);
        // The floor is in the lower half of the picture, the sky above is black.
        EXPECT_GT(picture.at(size.width / 2, size.height * 3 / 4).r, 40);
        const Rgb sky = picture.at(size.width / 2, 20);
        EXPECT_EQ(sky.r + sky.g + sky.b, 0);
    }
}

TEST_F(CommandLineOnDisplay, KeysTakeThePathOfRealKeyPresses) {
    // The same commands once from the command line and once from the keyboard, each on a
    // scene paused before its first frame, must give the same picture.
    const std::string shot = shots.file("keys.png");
    const auto scripted = runDemoToEnd(display.name(), {"--keys", "rwpM<Left><Left>2<Up>",
                                                        "--frames", "3", "--screenshot", shot});
    EXPECT_EQ(scripted->exitStatus(), 0);

    DemoProcess typed(display.name(), PHONG_BUILD_DIR, {}, {"--keys", "r"});
    ASSERT_TRUE(typed.waitForWindow());
    ASSERT_TRUE(typed.pressKeys({"w", "p", "shift+m", "Left", "Left", "2", "Up"}, 30));
    const Image window = typed.grabNextFrame();
    EXPECT_EQ(typed.stop(), 0);

    const Image picture = loadPng(shot);
    EXPECT_EQ(differingPixels(picture, window), 0);
    const auto plain = runDemoToEnd(
        display.name(), {"--keys", "r", "--frames", "3", "--screenshot", shots.file("plain.png")});
    EXPECT_GT(differingPixels(picture, loadPng(shots.file("plain.png"))), 1000)
        << "the keys changed the picture";
}

TEST_F(CommandLineOnDisplay, ScreenshotFloorMatchesTheLightingModelAtEverySize) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{800, 600}, {1000, 500}, {600, 800}, {801, 601}};
    for (const auto& size : sizes) {
        const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(text);
        const std::string shot = shots.file(text + ".png");
        Arguments arguments = {"--keys", "wp", "--frames", "30", "--screenshot", shot};
        if (size.width != 800 || size.height != 600) {
            arguments.insert(arguments.end(), {"--size", text});
        }
        const auto demo = runDemoToEnd(display.name(), arguments);
        EXPECT_EQ(demo->exitStatus(), 0);
        const Image picture = loadPng(shot);
        ASSERT_EQ(picture.width, size.width);
        ASSERT_EQ(picture.height, size.height);
        const ReferenceCamera camera =
            programCamera(kStartElevation, kStartAzimuth, size.width, size.height);
        expectFloorMatches(picture, camera, startLighting(camera), "filled, Phong, " + text);
    }
}

TEST_F(CommandLineOnDisplay, SizeSetsTheWindowInScreenUnits) {
    DemoProcess demo(display.name(), PHONG_BUILD_DIR, {}, {"--size", "640x480"});
    ASSERT_TRUE(demo.waitForWindow());
    int width = 0, height = 0;
    ASSERT_TRUE(demo.windowSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    const Image window = demo.grab();
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 480);
    EXPECT_EQ(demo.stop(), 0);
}

TEST_F(CommandLineOnDisplay, UnwritableScreenshotIsAnErrorAfterTheRun) {
    const std::string shot = shots.file("missing-folder/shot.png");
    const auto demo = runDemoToEnd(display.name(), {"--frames", "2", "--screenshot", shot});
    EXPECT_EQ(demo->exitStatus(), 1);
    expectDesignedOutput(demo->stdoutText());
    EXPECT_EQ(demo->stderrText(), "phong-demo: cannot write the screenshot '" + shot +
                                      "': No such file or directory\n");
}

TEST_F(CommandLineOnDisplay, ScreenshotOnAFullDiskLeavesTheOldPictureAndSaysWhy) {
    // A full file system of its own, in a mount namespace that ends with the shell: the shell
    // reports what the program printed on standard error, its status and what is left there.
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77; cd \"$1\";"
        " printf '\\211PNG\\r\\n\\032\\nold picture' > shot.png;"
        " head -c 60000 /dev/zero > filler 2>/dev/null;"
        " cd \"$3\"; \"$2\" --frames 2 --screenshot \"$1/shot.png\" 2>&1 >/dev/null;"
        " echo \"status $?\"; cat \"$1/shot.png\"; echo; ls -A \"$1\"";
    const CommandResult result = runCommand({"unshare", "--mount", "sh", "-c", script, "sh",
                                             shots.path(), PHONG_DEMO_BINARY, PHONG_BUILD_DIR},
                                            display.name(), kDeadlineSeconds);
    if (result.status == 77 || result.status == 1) {
        GTEST_SKIP() << "no mount namespace for a small file system here";
    }
    EXPECT_EQ(result.out, "phong-demo: cannot write the screenshot '" + shots.path() +
                              "/shot.png': No space left on device\nstatus 1\n"
                              "\x89PNG\r\n\x1a\nold picture\nfiller\nshot.png\n");
}

TEST_F(CommandLineOnDisplay, StandardOutputReachesAFileLineByLine) {
    // The start-up lines are in the file while the program runs, not only once it ends.
    {
        DemoProcess demo(display.name());
        ASSERT_TRUE(demo.waitForWindow());
        ASSERT_TRUE(demo.running());
        expectDesignedOutput(demo.stdoutText());
        EXPECT_EQ(demo.stop(), 0);
    }
    // Without a shader file every frame reports OpenGL errors: each is in the file as a whole
    // line as soon as it is printed.
    const TempFolder folder("phong-no-shaders");
    ASSERT_TRUE(folder.ok());
    {
        DemoProcess demo(display.name(), folder.path());
        ASSERT_TRUE(demo.waitForWindow());
        EXPECT_TRUE(demo.waitForStdout("\nOpenGL ERROR: GL_INVALID_OPERATION.\n"));
        const std::string out = demo.stdoutText();
        ASSERT_TRUE(demo.running());
        EXPECT_NE(out.find("Press ESCAPE to exit.\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\nOpenGL ERROR: GL_INVALID_OPERATION.\n"), std::string::npos) << out;
        EXPECT_EQ(out.back(), '\n');
        EXPECT_EQ(demo.stop(), 0);
    }
}
