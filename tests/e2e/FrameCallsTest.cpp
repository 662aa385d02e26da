// The OpenGL calls of the real program's frames, recorded by apitrace's tracer and read back as
// its dump prints them. With the probe, the plot, the views of the terms and the explanations
// drawn in the picture off, a frame makes the designed calls and nothing more: the program in
// use, the two clears, and for each draw of the scene its vertex array, its material's
// attributes, its model-view matrix and the draw. Each tool switched on shows in the calls, so
// that the check sees what it is there to catch.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "TempFolder.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One frame's calls, each as the dump prints it: the entry point, then its arguments.
using Frame = std::vector<std::string>;

std::string entryPoint(const std::string& call) {
    return call.substr(0, call.find('('));
}

// The frames of a run of six frames of the program with the arguments, in the build folder,
// under the tracer: the calls from one swap to the next, without the set-up and the first frame,
// which builds what the later ones only use, and without the last frame, which the command line
// draws again to answer its probes and plots, and what follows it.
std::vector<Frame> tracedFrames(const VirtualDisplay& display,
                                const std::vector<std::string>& arguments) {
    const TempFolder folder("phong-frame-calls");
    const std::string trace = folder.file("frames.trace");
    std::vector<std::string> command = {"env",      "-C",  PHONG_BUILD_DIR,   "apitrace", "trace",
                                        "--output", trace, PHONG_DEMO_BINARY, "--frames", "6"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(runCommand(command, display.name(), kDeadlineSeconds).status, 0)
        << "the program under the tracer (apitrace and apitrace-tracers, which scripts/test "
           "installs)";
    const CommandResult dump =
        runCommand({"apitrace", "dump", "--color=never", "--call-nos=no", trace}, "");
    EXPECT_EQ(dump.status, 0) << "apitrace dump " << trace;

    std::vector<Frame> frames(1);
    std::istringstream lines(dump.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("gl", 0) != 0) {
            continue;
        }
        if (entryPoint(line) == "glXSwapBuffers") {
            frames.emplace_back();
        } else {
            frames.back().push_back(line);
        }
    }
    // The set-up and the first frame before the first two swaps; the last frame before the
    // last swap, the end after it.
    if (frames.size() < 7) {
        ADD_FAILURE() << "only " << frames.size() << " parts in the trace of six frames";
        return {};
    }
    return std::vector<Frame>(frames.begin() + 2, frames.end() - 2);
}

// How many calls the frame makes to each entry point.
std::map<std::string, int> callCounts(const Frame& frame) {
    std::map<std::string, int> counts;
    for (const std::string& call : frame) {
        ++counts[entryPoint(call)];
    }
    return counts;
}

// The entry points of the designed frame: the program in use, the clears, and per object its
// vertex array, material attributes (the floor's and the ripple's normal is an attribute too),
// model-view matrix and indexed draws.
const std::set<std::string> kDesignedEntryPoints = {
    "glUseProgram",      "glClearBufferfv",  "glBindVertexArray",  "glVertexAttrib3f",
    "glVertexAttrib3fv", "glVertexAttrib1f", "glUniformMatrix4fv", "glDrawElements"};

// What the frame holds beyond the designed frame with this many draws and objects: entry
// points outside the design, or counts unlike its; empty for the designed frame.
std::string beyondTheDesign(const Frame& frame, int draws, int objects) {
    std::string beyond;
    const std::map<std::string, int> counts = callCounts(frame);
    for (const auto& [entry, count] : counts) {
        if (kDesignedEntryPoints.count(entry) == 0) {
            beyond += entry + " x" + std::to_string(count) + "\n";
        }
    }
    const auto expectCount = [&](const std::string& entry, int designed) {
        const auto found = counts.find(entry);
        const int count = found == counts.end() ? 0 : found->second;
        if (count != designed) {
            beyond += entry + " x" + std::to_string(count) + " instead of x" +
                      std::to_string(designed) + "\n";
        }
    };
    expectCount("glUseProgram", 1);
    expectCount("glClearBufferfv", 2);
    expectCount("glDrawElements", draws);
    expectCount("glUniformMatrix4fv", objects);
    int colourClears = 0, depthClears = 0;
    for (const std::string& call : frame) {
        colourClears += call.rfind("glClearBufferfv(buffer = GL_COLOR,", 0) == 0 ? 1 : 0;
        depthClears += call.rfind("glClearBufferfv(buffer = GL_DEPTH,", 0) == 0 ? 1 : 0;
    }
    if (colourClears != 1 || depthClears != 1) {
        beyond += "not one clear of the colour and one of the depth\n";
    }
    return beyond;
}

// A state of the program by its command line, with the designed frame's draws: the floor's
// and the ripple surface's strips (one per mesh row), the four of the animated group and one
// marker per point light that is on; and the objects that get a model-view matrix each.
struct DesignedCase {
    const char* what;
    std::vector<std::string> arguments;
    int draws;
    int objects;
    bool still;  // the animation paused: every frame makes the very same calls
};

const DesignedCase kDesignedCases[] = {
    {"the start: Gouraud, wireframe, mesh 4, the animation running",
     {},
     4 + 4 + 4 + 3,
     2 + 4 + 3,
     false},
    {"Phong, filled, paused", {"--keys", "rwp"}, 15, 9, true},
    {"light 2 off", {"--keys", "rwp2"}, 14, 8, true},
    {"mesh 6", {"--keys", "rMM"}, 6 + 6 + 4 + 3, 9, true},
    {"Gouraud, filled, the back faces drawn", {"--keys", "rwC"}, 15, 9, true},
    // A plot is made once, after the last frame: the frames before it are the designed ones.
    {"a plot asked for", {"--keys", "rwp", "--plot", "100,450,700,450"}, 15, 9, true},
};

class FrameCalls : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef PHONG_SANITIZE
        GTEST_SKIP() << "the frame's calls are traced in the release build";
#endif
        ASSERT_TRUE(display.ok());
    }

    VirtualDisplay display;
};

}  // namespace

TEST_F(FrameCalls, WithEveryToolOffAFrameMakesTheDesignedCallsAndNothingMore) {
    for (const DesignedCase& c : kDesignedCases) {
        SCOPED_TRACE(c.what);
        const std::vector<Frame> frames = tracedFrames(display, c.arguments);
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(beyondTheDesign(frames[i], c.draws, c.objects), "") << "frame " << i + 3;
            if (c.still) {
                EXPECT_EQ(frames[i], frames[0]) << "frame " << i + 3 << " against frame 3";
            }
        }
    }
}

TEST_F(FrameCalls, EachToolSwitchedOnShowsInTheFramesCalls) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"the probe", {"--keys", "rwp", "--probe", "380,450"}},
        {"the probe with its arrows", {"--keys", "rwp", "--probe", "380,450", "--arrows"}},
        {"the spot light's cone", {"--keys", "rwp", "--cone"}},
        {"a view of the terms with its legend", {"--keys", "rwp", "--view", "normal"}},
        {"the wireframe over the fill", {"--keys", "rwpo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Frame> frames = tracedFrames(display, c.arguments);
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_NE(beyondTheDesign(frames[i], 15, 9), "") << "frame " << i + 3;
        }
    }
}
