// The real program under a long random stream of every keyboard command and of window sizes
// from 1 by 1 to 1920 by 1080. It must keep running, print no OpenGL error and no sanitizer
// report, end on Escape with status 0, and keep its resident memory steady once it is warm.
//
// PHONG_SOAK_FRAMES sets the number of frames (the default is a run of about a minute;
// scripts/soak runs 20,000), PHONG_SOAK_SEED repeats the key stream of an earlier run.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "input/Keyboard.h"
#include "scene/GroundMeshes.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The sanitizer build runs the full count: it checks every access, every operation for
// undefined behaviour and every block left at the end, in every state the stream reaches. The
// release build's own check is the resident memory, compared over as many frames as its warm-up.
#ifdef PHONG_SANITIZE
const long kDefaultFrames = 3000;
#else
const long kDefaultFrames = 2000;
#endif
const long kWarmFrames = 1000;
const long kAllowedGrowthKilobytes = 1024;
// Frames drawn in a state before the next change, where the state must show its memory.
const int kFramesPerState = 30;
const int kMaxWidth = 1920;
const int kMaxHeight = 1080;

long environmentNumber(const char* name, long fallback) {
    const char* text = getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// Frames drawn so far, read from the frame rate that the driver's heads-up display writes to
// a file once per period (the display itself stays hidden, so the picture is unchanged). Each
// figure is the rate over a span of at least one period, so rate times period never counts a
// frame that was not drawn.
class FrameCounter {
public:
    FrameCounter() {
        char dirTemplate[] = "/tmp/phong-soak-XXXXXX";
        if (mkdtemp(dirTemplate) != nullptr) {
            dir = dirTemplate;
        }
    }
    ~FrameCounter() {
        std::remove((dir + "/fps").c_str());
        rmdir(dir.c_str());
    }
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    std::vector<std::string> environment() const {
        return {"GALLIUM_HUD=fps", "GALLIUM_HUD_VISIBLE=false",
                "GALLIUM_HUD_PERIOD=" + std::to_string(kPeriodSeconds),
                "GALLIUM_HUD_DUMP_DIR=" + dir};
    }

    // -1 while the driver has written nothing (it is not a driver with a heads-up display).
    double frames() const {
        std::ifstream in(dir + "/fps");
        if (!in) {
            return -1.0;
        }
        double total = 0.0;
        double rate = 0.0;
        while (in >> rate) {
            total += rate * kPeriodSeconds;
        }
        return total;
    }

private:
    static constexpr double kPeriodSeconds = 0.25;
    std::string dir;
};

// Every key command but Escape, the arrows and M, which have actions of their own, and a few
// keys that are no command at all.
const char* const kTapKeys[] = {
    "r",    "shift+r", "w",      "shift+w", "c", "shift+c", "p", "shift+p", "x", "shift+x",
    "e",    "shift+e", "a",      "shift+a", "d", "shift+d", "s", "shift+s", "v", "shift+v",
    "f",    "shift+f", "h",      "shift+h", "1", "2",       "3", "4",       "q", "KP_1",
    "KP_4", "space",   "ctrl+m", "Tab"};
const char* const kArrowKeys[] = {"Up", "Down", "Left", "Right"};

struct Size {
    int width;
    int height;
};
// The extremes come up often; the rest of the range at random.
const Size kEdgeSizes[] = {
    {1, 1}, {kMaxWidth, kMaxHeight}, {1, kMaxHeight}, {kMaxWidth, 1}, {800, 600}};

class Soak {
public:
    Soak(DemoProcess& demo, unsigned seed) : demo(demo), random(seed) {}

    // One random action: a burst of command keys, a sweep of the mesh resolution, a held
    // arrow key or a new window size.
    bool step() {
        switch (pick(10)) {
            case 0:
            case 1:
            case 2:
            case 3:
                return tapKeys();
            case 4:
            case 5:
                return sweepMesh(pick(2) == 0 ? (pick(2) == 0 ? kMinMeshRes : kMaxMeshRes)
                                              : kMinMeshRes + pick(kMaxMeshRes - kMinMeshRes + 1));
            case 6:
            case 7:
                return demo.holdKey(kArrowKeys[pick(4)], 100 + pick(1400));
            default:
                return resizeAtRandom();
        }
    }

    // Presses M or m until the resolution is target, and a few times more at the limits, so
    // that the clamps are pressed against.
    bool sweepMesh(int target) {
        std::vector<std::string> keys;
        while (meshRes != target) {
            const bool up = meshRes < target;
            keys.push_back(up ? "shift+m" : "m");
            meshRes = up ? raisedMeshRes(meshRes) : loweredMeshRes(meshRes);
        }
        if (target == kMinMeshRes || target == kMaxMeshRes) {
            keys.insert(keys.end(), 1 + pick(3), target == kMinMeshRes ? "m" : "shift+m");
        }
        return keys.empty() || demo.pressKeys(keys, 5);
    }

    // The resident memory in a state that can be compared across the run: the highest
    // resolution in the smallest window, whose frames need next to no memory of their own, and
    // the least of many readings, taken between the driver's frames rather than inside one.
    long comparableKilobytes() {
        // The driver keeps memory for what it drew last: the same frames come before every
        // reading, the largest window at the highest resolution with the switches of the
        // start, and then the smallest window.
        if (!restoreStartSwitches() || !demo.resize(kMaxWidth, kMaxHeight) ||
            !sweepMesh(kMaxMeshRes)) {
            return -1;
        }
        if (!demo.waitUntilDrawn(kFramesPerState) || !demo.resize(1, 1) ||
            !demo.waitUntilDrawn(kFramesPerState)) {
            return -1;
        }
        long least = -1;
        for (int i = 0; i < 40; ++i) {
            const long reading = demo.residentKilobytes();
            least = least < 0 || (reading >= 0 && reading < least) ? reading : least;
            // The program has just put a frame on the window and waits for the next one.
            if (!demo.waitUntilDrawn()) {
                return -1;
            }
        }
        return least;
    }

    // Every kind of state once, so that whatever the program and the driver keep for a state
    // exists before memory is first measured.
    bool visitEveryState() {
        bool ok = demo.resize(kMaxWidth, kMaxHeight) && sweepMesh(kMaxMeshRes);
        // Every combination of fill mode, program and culling, each drawn for a moment.
        for (const char* key : {"w", "p", "w", "c", "w", "p", "w", "c"}) {
            ok = ok && demo.pressKeys({key}) && demo.waitUntilDrawn(kFramesPerState);
        }
        ok = ok && sweepMesh(kMinMeshRes) && demo.resize(1, 1) && sweepMesh(kMaxMeshRes);
        for (const char* key : kArrowKeys) {
            ok = ok && demo.holdKey(key, 200);
        }
        return ok && demo.pressKeys({"1", "2", "3", "4", "1", "2", "3", "4"});
    }

private:
    // Fill mode, the Phong program and culling off, each true when it differs from the start.
    struct Switches {
        bool fill = false;
        bool phong = false;
        bool noCulling = false;
    };

    void follow(const std::string& key) {
        const char letter = key.back();
        if (key.size() > 1 && key.rfind("shift+", 0) != 0) {
            return;  // ctrl+m, Tab, KP_1 and the like
        }
        switches.fill ^= letter == 'w';
        switches.phong ^= letter == 'p';
        switches.noCulling ^= letter == 'c';
    }

    bool restoreStartSwitches() {
        std::vector<std::string> keys;
        if (switches.fill) {
            keys.push_back("w");
        }
        if (switches.phong) {
            keys.push_back("p");
        }
        if (switches.noCulling) {
            keys.push_back("c");
        }
        switches = Switches();
        return keys.empty() || demo.pressKeys(keys);
    }

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    bool tapKeys() {
        std::vector<std::string> keys;
        const int count = 1 + pick(8);
        for (int i = 0; i < count; ++i) {
            keys.push_back(kTapKeys[pick(sizeof kTapKeys / sizeof kTapKeys[0])]);
            follow(keys.back());
        }
        return demo.pressKeys(keys, 10 + pick(40));
    }

    bool resizeAtRandom() {
        const Size size = pick(2) == 0 ? kEdgeSizes[pick(sizeof kEdgeSizes / sizeof kEdgeSizes[0])]
                                       : Size{1 + pick(kMaxWidth), 1 + pick(kMaxHeight)};
        return demo.resize(size.width, size.height);
    }

    DemoProcess& demo;
    std::mt19937 random;
    int meshRes = ::meshRes;  // the program's resolution at start
    Switches switches;
};

bool hasSanitizerReport(const std::string& text) {
    return text.find("Sanitizer") != std::string::npos ||
           text.find("runtime error:") != std::string::npos;
}

}  // namespace

TEST(Soak, SurvivesARandomStreamOfEveryCommandAndWindowSize) {
    const long targetFrames = environmentNumber("PHONG_SOAK_FRAMES", kDefaultFrames);
    const unsigned seed = static_cast<unsigned>(environmentNumber("PHONG_SOAK_SEED", 1));
    SCOPED_TRACE("PHONG_SOAK_SEED=" + std::to_string(seed) +
                 " PHONG_SOAK_FRAMES=" + std::to_string(targetFrames));

    VirtualDisplay display(kMaxWidth, kMaxHeight + 120);
    ASSERT_TRUE(display.ok());
    FrameCounter counter;
    std::vector<std::string> environment = counter.environment();
    // Every block above one page comes from the system and goes straight back when freed, so
    // the resident memory follows what is live, not the holes that churn leaves in the heap.
    environment.push_back(
        "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4096:"
        "glibc.malloc.trim_threshold=4096");
#ifndef PHONG_SANITIZE
    // The software rasteriser's threads keep memory of their own whose size follows what they
    // drew lately, by many MiB; drawing on the program's thread leaves only the program's own
    // memory to compare. (The sanitizer build keeps the threads, whose memory it checks.)
    environment.push_back("LP_NUM_THREADS=0");
#endif
    DemoProcess demo(display.name(), PHONG_BUILD_DIR, environment);
    ASSERT_TRUE(demo.waitForWindow());
    const auto diagnostics = [&demo] {
        const std::string out = demo.stdoutText();
        return "stdout, last lines:\n" +
               out.substr(out.size() - std::min<size_t>(out.size(), 4000)) + "\nstderr:\n" +
               demo.stderrText().substr(0, 8000);
    };

    Soak soak(demo, seed);
    ASSERT_TRUE(soak.visitEveryState()) << diagnostics();
    ASSERT_GE(counter.frames(), 0.0) << "the driver writes no frame rate (GALLIUM_HUD)";

    // A stuck program draws no frames; give up when a whole minute passes without one, long
    // before the test's own time-out. A busy machine only makes the frames slower.
    constexpr double kSecondsWithoutAFrame = 60.0;
    double framesSeen = counter.frames();
    Clock::time_point lastProgress = Clock::now();
    const auto runUntil = [&](double frames) {
        while (counter.frames() < frames) {
            if (!soak.step() || !demo.running()) {
                return false;
            }
            if (counter.frames() > framesSeen) {
                framesSeen = counter.frames();
                lastProgress = Clock::now();
            } else if (std::chrono::duration<double>(Clock::now() - lastProgress).count() >
                       kSecondsWithoutAFrame) {
                ADD_FAILURE() << "no frame for " << kSecondsWithoutAFrame << " s after "
                              << framesSeen << " frames";
                return false;
            }
        }
        return true;
    };

    ASSERT_TRUE(runUntil(kWarmFrames)) << diagnostics();
    const long warmKilobytes = soak.comparableKilobytes();

    // Readings on the way show whether memory grows steadily or only settles late.
    std::string readings = std::to_string(warmKilobytes);
    long finalKilobytes = warmKilobytes;
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const double frames = kWarmFrames + (targetFrames - kWarmFrames) * quarter / 4.0;
        ASSERT_TRUE(runUntil(frames)) << diagnostics();
        finalKilobytes = soak.comparableKilobytes();
        readings += " " + std::to_string(finalKilobytes);
    }
    const double framesDrawn = counter.frames();

    EXPECT_TRUE(demo.running()) << diagnostics();
    EXPECT_EQ(demo.stop(), 0) << diagnostics();
    EXPECT_EQ(demo.stdoutText().find("OpenGL ERROR"), std::string::npos) << diagnostics();
    EXPECT_FALSE(hasSanitizerReport(demo.stderrText())) << diagnostics();
    std::printf("%.0f frames; resident memory in KiB when warm and after each quarter: %s\n",
                framesDrawn, readings.c_str());
#ifndef PHONG_SANITIZE
    // Under the sanitizers freed memory is held back in quarantine, so only the plain build
    // can tell a leak from the allocator's own growth.
    EXPECT_LT(finalKilobytes - warmKilobytes, kAllowedGrowthKilobytes);
#endif
}
