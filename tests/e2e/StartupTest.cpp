// The real program: what it prints at start-up, its window, and how it ends.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "TempFolder.h"

#include <regex>
#include <string>

namespace {

const char* const kCommandList =
    "------------------------------\n"
    "Press 'r' or 'R' (Run) to toggle(off and on) running the animation.\n"
    "Press arrow keys to adjust the view direction.\n"
    "   Press 'w' or 'W' (wireframe) to toggle whether wireframe or fill mode.\n"
    "Press 'M' (mesh) to increase the mesh resolution.\n"
    "Press 'm' (mesh) to decrease the mesh resolution.\n"
    "Press 'X' (faster) or 'x' (slower) to speed up or slow down the animation.\n"
    "Press ESCAPE to exit.\n"
    "Press 'P' key (Phong) to toggle using Phong shading and Gouraud shading.\n"
    "Press 'E' key (Emissive) to toggle rendering Emissive light.\n"
    "Press 'A' key (Ambient) to toggle rendering Ambient light.\n"
    "Press 'D' key (Diffuse) to toggle rendering Diffuse light.\n"
    "Press 'S' key (Specular) to toggle rendering Specular light.\n"
    "Press 'F' key (Fresnel) to toggle using Schlick-Fresnel factor.\n"
    "Press 'V' key (Viewer) to toggle using a local viewer.\n"
    "Press 'H' key to enable, 'h' to disable, the halfway vector method (Halfway).\n"
    "Press ESCAPE to exit.\n"
    "F1 shows the control panel and F5 reloads the shaders; F12 saves the picture with its "
    "state in the working folder; drag with the left mouse button to orbit the view and turn the "
    "wheel to come nearer. The shaders are read from " PHONG_BUILD_DIR
    "/Lumora.glsl (a link to " PHONG_SOURCE_DIR "/shaders/Lumora.glsl).\n";

class Startup : public ::testing::Test {
protected:
    VirtualDisplay display;
};

}  // namespace

TEST_F(Startup, PrintsOnlyDriverLinesCommandListAndHintThenEndsOnEscape) {
    ASSERT_TRUE(display.ok());
    DemoProcess demo(display.name());
    ASSERT_TRUE(demo.waitForWindow());

    int width = 0;
    int height = 0;
    ASSERT_TRUE(demo.windowSize(width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    EXPECT_EQ(demo.stop(), 0);
    const std::string out = demo.stdoutText();
    const std::regex driverLines(
        "Renderer: [^\n]+\n"
        "OpenGL version supported [^\n]+\n"
        "Supported GLSL version is [^\n]+\\.\n"
        "Using GLEW version [0-9.]+\\.\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(out, match, driverLines, std::regex_constants::match_continuous))
        << out;
    EXPECT_EQ(out.substr(match.length()), kCommandList) << "nothing else, no OpenGL error";
    EXPECT_EQ(demo.stderrText(), "");
}

TEST_F(Startup, HintShowsTheWorkingFolderEscapedAsEveryOtherLine) {
    // A folder's name is outside input: an escape sequence (here one that clears the screen),
    // an eight-bit control and a byte that is not UTF-8 must not reach the terminal as they are,
    // while printable UTF-8 stays.
    const TempFolder folder("phong-\x1b[2J\xc2\x9b\xff-\xc3\xa4");
    ASSERT_TRUE(folder.ok());
    folder.write("Lumora.glsl", shippedShaderFile());
    DemoProcess demo(display.name(), folder.path(), {}, {"--frames", "1"});
    ASSERT_TRUE(demo.waitForExit());
    EXPECT_EQ(demo.exitStatus(), 0) << demo.stderrText();
    const std::string out = demo.stdoutText();
    const std::string shown = "/tmp/phong-\\x1b[2J\\xc2\\x9b\\xff-\xc3\xa4" +
                              folder.path().substr(folder.path().size() - 7);
    const std::string hintEnd = "The shaders are read from " + shown + "/Lumora.glsl.\n";
    ASSERT_GE(out.size(), hintEnd.size()) << out;
    EXPECT_EQ(out.substr(out.size() - hintEnd.size()), hintEnd) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

TEST_F(Startup, WindowIsTitledPhongDemo) {
    ASSERT_TRUE(display.ok());
    DemoProcess demo(display.name());
    ASSERT_TRUE(demo.waitForWindow());
    const CommandResult title =
        runCommand({"xdotool", "getwindowname", demo.windowId()}, display.name());
    EXPECT_EQ(title.out, "Phong Demo\n");
    EXPECT_EQ(demo.stop(), 0);
}

TEST_F(Startup, SaysNothingOnStandardErrorOnX11WithoutARuntimeFolder) {
    // As in a container or a bare system: a GLFW that tried Wayland first would have the Wayland
    // client library complain on standard error that the runtime folder is missing.
    ASSERT_TRUE(display.ok());
    DemoProcess demo(display.name(), PHONG_BUILD_DIR, {"XDG_RUNTIME_DIR"}, {"--frames", "2"});
    ASSERT_TRUE(demo.waitForExit());
    EXPECT_EQ(demo.exitStatus(), 0) << demo.stderrText();
    EXPECT_EQ(demo.stderrText(), "");
}

TEST(StartupWithoutDisplay, ReportsTheFailedWindowAndExitsWith255) {
    // An empty runtime folder: no window system of any kind is there, and nothing but GLFW
    // speaks on standard error.
    const TempFolder runtimeFolder("phong-runtime");
    ASSERT_TRUE(runtimeFolder.ok());
    DemoProcess demo("", PHONG_BUILD_DIR, {"XDG_RUNTIME_DIR=" + runtimeFolder.path()});
    ASSERT_TRUE(demo.waitForExit());
    EXPECT_EQ(demo.exitStatus(), 255);
    EXPECT_EQ(demo.stdoutText(), "Failed to create GLFW window!\n");
    // GLFW's own descriptions, unchanged and without line ends: the failed initialisation, in
    // the words of the GLFW version at hand, then once the window request that cannot happen;
    // nothing is asked of GLFW in between.
    const std::string notInitialized = "The GLFW library is not initialized";
    const std::string err = demo.stderrText();
    ASSERT_GT(err.size(), notInitialized.size()) << "no description of the failed initialisation";
    const std::size_t last = err.size() - notInitialized.size();
    EXPECT_EQ(err.substr(last), notInitialized) << err;
    EXPECT_EQ(err.find(notInitialized), last) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
}
