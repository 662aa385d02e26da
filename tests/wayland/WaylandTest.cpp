// The real program on a Wayland compositor at scale 2, through a GLFW that speaks Wayland (the
// system's own where it serves both window systems, else the distribution's Wayland build
// unpacked beside it): a compositor in a runtime folder of its own, the program driven by its
// command line, and its screenshots checked against the lighting model at the framebuffer's
// size, twice the window's in each direction.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScale = 2;
// Far longer than a healthy start or run takes, even in the sanitizer build under load.
constexpr double kDeadlineSeconds = 120.0;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A compositor with a pixman renderer and one output at the scale, listening on a socket in a
// runtime folder that only this test uses. Its output is a window on a private virtual X
// display, which gives it a seat with a keyboard and a pointer as a desktop has: GLFW 3.4
// crashes in its initialisation on a compositor without any seat, as a headless one is. It runs
// in a process group of its own, with the helper clients it starts, and the whole group ends
// with it. The program itself never sees the X display.
class Compositor {
public:
    Compositor() {
        if (!runtimeFolder.ok() || !xDisplay.ok()) {
            return;
        }
        const std::string& runtimeDir = runtimeFolder.path();
        const std::string logOption = "--log=" + logPath();
        const std::string scaleOption = "--scale=" + std::to_string(kScale);
        const std::string socketOption = "--socket=" + socket;
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
            setenv("DISPLAY", xDisplay.name().c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            execlp("weston", "weston", "--backend=x11-backend.so", "--use-pixman",
                   scaleOption.c_str(), "--width=1280", "--height=1024", socketOption.c_str(),
                   "--idle-time=0", "--no-config", logOption.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0) {
            setpgid(pid, pid);
        }
    }

    ~Compositor() {
        if (pid > 0) {
            kill(-pid, SIGTERM);
            if (!waitForEnd(10.0)) {
                kill(-pid, SIGKILL);
                waitForEnd(kDeadlineSeconds);
            }
        }
    }

    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Waits until the compositor listens on its socket; false when it ends or the deadline
    // passes first.
    bool waitUntilListening() {
        const Clock::time_point start = Clock::now();
        const std::string path = runtimeFolder.file(socket);
        while (secondsSince(start) < kDeadlineSeconds) {
            struct stat info = {};
            if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
                return true;
            }
            int rawStatus = 0;
            if (pid <= 0 || waitpid(pid, &rawStatus, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // What a client needs to reach this compositor.
    std::vector<std::string> clientEnvironment() const {
        return {"XDG_RUNTIME_DIR=" + runtimeFolder.path(), "WAYLAND_DISPLAY=" + socket};
    }

    std::string log() const { return fileText(logPath()); }
    const TempFolder& folder() const { return runtimeFolder; }

private:
    std::string logPath() const { return runtimeFolder.file("weston.log"); }

    bool waitForEnd(double timeoutSeconds) {
        const Clock::time_point start = Clock::now();
        while (secondsSince(start) < timeoutSeconds) {
            int rawStatus = 0;
            if (waitpid(pid, &rawStatus, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    const std::string socket = "phong-test";
    // Made before the compositor starts and removed after it has ended.
    TempFolder runtimeFolder{"phong-wayland"};
    VirtualDisplay xDisplay;
    pid_t pid = -1;
};

class OnWayland : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(compositor.folder().ok());
        ASSERT_TRUE(compositor.waitUntilListening()) << "weston did not start; its log:\n"
                                                     << compositor.log();
    }

    // Runs the program to its end on the compositor with a Wayland-speaking GLFW and returns its
    // screenshot.
    Image screenshot(std::vector<std::string> arguments, const std::string& name) {
        const std::string shot = compositor.folder().file(name);
        arguments.insert(arguments.end(), {"--screenshot", shot});
        std::vector<std::string> environment = compositor.clientEnvironment();
        const std::string waylandGlfw = PHONG_GLFW_WAYLAND_LIB;
        if (!waylandGlfw.empty()) {
            environment.push_back("LD_LIBRARY_PATH=" + waylandGlfw);
        }
        // No X display: a GLFW that only knows X11 could not open a window at all.
        DemoProcess demo("", PHONG_BUILD_DIR, environment, arguments);
        EXPECT_TRUE(demo.waitForExit(kDeadlineSeconds)) << "the program did not end";
        EXPECT_EQ(demo.exitStatus(), 0) << demo.stderrText() << "\nweston's log:\n"
                                        << compositor.log();
        EXPECT_EQ(demo.stderrText(), "");
        const std::string out = demo.stdoutText();
        EXPECT_EQ(out.rfind("Renderer: ", 0), 0u) << out;
        EXPECT_EQ(out.find("OpenGL ERROR"), std::string::npos) << out;
        const Image picture = loadPng(shot);
        std::remove(shot.c_str());
        return picture;
    }

    Compositor compositor;
};

}  // namespace

TEST_F(OnWayland, ScreenshotAtScaleTwoIsTwiceTheWindowAndItsFloorMatchesTheLightingModel) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{800, 600}, {640, 480}};
    for (const auto& size : sizes) {
        const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(text);
        std::vector<std::string> arguments = {"--keys", "wp", "--frames", "30"};
        if (size.width != 800 || size.height != 600) {
            arguments.insert(arguments.end(), {"--size", text});
        }
        const Image picture = screenshot(arguments, "filled-phong-" + text + ".png");
        ASSERT_EQ(picture.width, kScale * size.width);
        ASSERT_EQ(picture.height, kScale * size.height);
        const ReferenceCamera camera =
            programCamera(kStartElevation, kStartAzimuth, picture.width, picture.height);
        expectFloorMatches(picture, camera, startLighting(camera), "filled, Phong, " + text);
    }
}

TEST_F(OnWayland, ScreenshotAfterTheFirstFrameHasTheScaledSizeToo) {
    // The compositor tells a window its scale only once the first frame is on the screen, so
    // that frame is drawn at the window's size; the screenshot is taken at the size it settles
    // on.
    const Image picture = screenshot({"--keys", "wp", "--frames", "1"}, "first-frame.png");
    ASSERT_EQ(picture.width, kScale * 800);
    ASSERT_EQ(picture.height, kScale * 600);
    const ReferenceCamera camera =
        programCamera(kStartElevation, kStartAzimuth, picture.width, picture.height);
    expectFloorMatches(picture, camera, startLighting(camera), "filled, Phong, first frame");
}
