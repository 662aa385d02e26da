// The split view end to end: each side of a split picture is, pixel for pixel over its own
// columns, the picture of the same state drawn alone; the divider's columns aside. After an
// edit of the shader file, the left side can go on with the shaders from before it.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "shader_reload/ShaderReload.h"
#include "split/SplitView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

class SplitViewPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(shots.ok());
    }

    // The screenshot after two frames of a run with these arguments, empty on a fault; `out`
    // receives what the run printed.
    Image shot(Arguments arguments, std::string* out = nullptr) {
        const std::string file = shots.file("shot" + std::to_string(runs++) + ".png");
        arguments.insert(arguments.end(), {"--frames", "2", "--screenshot", file});
        DemoProcess demo(display.name(), PHONG_BUILD_DIR, {}, arguments);
        EXPECT_TRUE(demo.waitForExit()) << "the program did not end";
        EXPECT_EQ(demo.exitStatus(), 0) << demo.stderrText();
        EXPECT_EQ(demo.stdoutText().find("OpenGL ERROR"), std::string::npos) << demo.stdoutText();
        if (out != nullptr) {
            *out = demo.stdoutText();
        }
        return loadPng(file);
    }

    // The picture of the keys drawn alone, once per set of keys and size.
    const Image& alone(const std::string& keys, const Arguments& size) {
        const std::string name = keys + (size.empty() ? "" : " " + size[1]);
        auto found = pictures.find(name);
        if (found == pictures.end()) {
            Arguments arguments = size;
            if (!keys.empty()) {
                arguments.insert(arguments.end(), {"--keys", keys});
            }
            found = pictures.emplace(name, shot(arguments)).first;
        }
        return found->second;
    }

    VirtualDisplay display;
    TempFolder shots{"phong-split"};
    std::map<std::string, Image> pictures;
    int runs = 0;
};

// Pixels of the columns [first, end) that differ between the two pictures.
int differingInColumns(const Image& a, const Image& b, int first, int end) {
    int differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = first; x < end; ++x) {
            differing += sameColour(a.at(x, y), b.at(x, y)) ? 0 : 1;
        }
    }
    return differing;
}

}  // namespace

TEST_F(SplitViewPicture, EachSideIsItsStateDrawnAlone) {
    const struct {
        std::string keys;   // --keys
        std::string split;  // --split, none when empty
        Arguments size;
        std::string leftAlone;
        std::string rightAlone;
    } cases[] = {
        // The command line's example: Gouraud on the left, Phong on the right.
        {"rw", "p", {}, "rw", "rwp"},
        // Each lighting switch on one side only.
        {"rwp", "s", {}, "rwp", "rwps"},
        {"rwp", "Hv", {}, "rwp", "rwpHv"},
        {"rwp", "f3", {}, "rwp", "rwpf3"},
        {"rwpe", "ad4", {}, "rwpe", "rwpead4"},
        // Keys that change what both sides share act on both.
        {"rw", "pM<Left>", {}, "rwM<Left>", "rwpM<Left>"},
        // The split's own key: Gouraud on the left and Phong on the right, whatever was in use.
        {"rwpb", "", {}, "rw", "rwp"},
        // The animation runs: both sides are drawn at the same time of it.
        {"w", "p", {}, "w", "wp"},
        // Another size, so another place for the divider.
        {"rw", "p", {"--size", "500x300"}, "rw", "rwp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--keys '" + c.keys + "' --split '" + c.split + "'");
        Arguments arguments = c.size;
        if (!c.keys.empty()) {
            arguments.insert(arguments.end(), {"--keys", c.keys});
        }
        if (!c.split.empty()) {
            arguments.insert(arguments.end(), {"--split", c.split});
        }
        const Image split = shot(arguments);
        const Image& left = alone(c.leftAlone, c.size);
        const Image& right = alone(c.rightAlone, c.size);
        ASSERT_GT(split.width, 0);
        ASSERT_EQ(split.width, left.width);
        ASSERT_EQ(split.width, right.width);
        const DividerColumns divider = dividerColumns(split.width, dividerFraction());
        EXPECT_EQ(differingInColumns(split, left, 0, divider.first), 0) << "left side";
        EXPECT_EQ(differingInColumns(split, right, divider.end, split.width), 0) << "right side";
        // The two states draw differently on both sides of the divider, or the case proves
        // nothing about which side shows which.
        EXPECT_GT(differingInColumns(left, right, 0, divider.first), 0);
        EXPECT_GT(differingInColumns(left, right, divider.end, split.width), 0);
        const Rgb line = split.at(divider.first, split.height / 2);
        EXPECT_TRUE(line.r > 0 && line.r == line.g && line.g == line.b) << "a grey divider";
    }
}

TEST_F(SplitViewPicture, OffAgainTheWholeViewHasTheSelectedSidesSwitches) {
    // b: split on with the left side selected (Gouraud); p makes it Phong; b again: one view.
    EXPECT_EQ(shot({"--keys", "rwbpb"}), alone("rwp", {}));
    // With --split the right side is selected: its switches stay.
    EXPECT_EQ(shot({"--keys", "rw", "--split", "sb"}), alone("rws", {}));
}

TEST_F(SplitViewPicture, DifferenceIsTheAmplifiedDifferenceOfTheSidesDrawnAlone) {
    const struct {
        std::string keys;
        std::string split;
        int amplification;
        std::string leftAlone;
        std::string rightAlone;
    } cases[] = {
        {"rw", "p", 4, "rw", "rwp"},
        {"rwp", "s", 1, "rwp", "rwps"},
        {"rwp", "3", 255, "rwp", "rwp3"},
        // Two equal sides: black, and a largest difference of 0.
        {"rwp", "ss", 8, "rwp", "rwp"},
        {"rw", "", 16, "rw", "rw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--keys '" + c.keys + "' --split '" + c.split + "' --difference " +
                     std::to_string(c.amplification));
        Arguments arguments = {"--keys", c.keys, "--difference", std::to_string(c.amplification)};
        if (!c.split.empty()) {
            arguments.insert(arguments.end(), {"--split", c.split});
        }
        std::string out;
        const Image difference = shot(arguments, &out);
        const Image& left = alone(c.leftAlone, {});
        const Image& right = alone(c.rightAlone, {});
        ASSERT_GT(difference.width, 0);
        ASSERT_EQ(difference.width, left.width);
        ASSERT_EQ(difference.height, left.height);
        int largest = 0;
        int wrong = 0;
        for (size_t at = 0; at < difference.rgb.size(); ++at) {
            const int between = std::abs(left.rgb[at] - right.rgb[at]);
            largest = std::max(largest, between);
            wrong += difference.rgb[at] == std::min(255, between * c.amplification) ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << "channels unlike the amplified difference";
        EXPECT_EQ(largest > 0, c.leftAlone != c.rightAlone);
        EXPECT_NE(out.find("Largest difference between the sides: " + std::to_string(largest) +
                           " of 255.\n"),
                  std::string::npos)
            << out;
    }
}

TEST_F(SplitViewPicture, TheMouseDragsTheDividerAndEachSideFollowsIt) {
    DemoProcess demo(display.name(), PHONG_BUILD_DIR, {}, {"--keys", "rw", "--split", "p"});
    ASSERT_TRUE(demo.waitForWindow());
    int width = 0, height = 0;
    ASSERT_TRUE(demo.windowSize(width, height));
    // A press a few pixels beside the divider takes it.
    ASSERT_TRUE(demo.drag(width / 2 + 3, height / 2, width / 4, height / 2));
    const DividerColumns moved = dividerColumns(width, 0.25);
    const Image picture = demo.grabWhen([&](const Image& image) {
        return !sameColour(image.at(moved.first, 0), image.at(moved.first - 1, 0));
    });
    EXPECT_EQ(demo.stop(), 0);
    const Image& left = alone("rw", {});
    const Image& right = alone("rwp", {});
    ASSERT_EQ(picture.width, left.width);
    EXPECT_EQ(differingInColumns(picture, left, 0, moved.first), 0) << "left side";
    EXPECT_EQ(differingInColumns(picture, right, moved.end, picture.width), 0) << "right side";
}

TEST_F(SplitViewPicture, AfterAnEditTheLeftSideKeepsThePictureFromBeforeIt) {
    const std::string shipped = shippedShaderFile();
    const std::string edited =
        replaced(shipped, "t.diffuse = EnableDiffuse ?", "t.diffuse = false ?");
    TempFolder folder("phong-split-edit");
    folder.write("Lumora.glsl", shipped);
    TempFolder editedFolder("phong-split-edited");
    editedFolder.write("Lumora.glsl", edited);

    // Both sides alike, Phong and filled, K pressed on the right side before the edit.
    DemoProcess demo(display.name(), folder.path(), {}, {"--keys", "rwp", "--split", "k"});
    ASSERT_TRUE(demo.waitForWindow());
    const Image before = demo.grabNextFrame();
    const std::string saved = folder.write("Lumora.glsl.new", edited);
    ASSERT_EQ(std::rename(saved.c_str(), folder.file("Lumora.glsl").c_str()), 0);
    ASSERT_TRUE(demo.waitForStdout(kShadersReloadedMessage)) << demo.stderrText();
    const Image after = demo.grabNextFrame();
    ASSERT_TRUE(demo.pressKey("k"));
    const Image letGo = demo.grabNextFrame();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(demo.stdoutText().find("OpenGL ERROR"), std::string::npos) << demo.stdoutText();

    const std::string file = shots.file("edited.png");
    DemoProcess alone(display.name(), editedFolder.path(), {},
                      {"--keys", "rwp", "--frames", "2", "--screenshot", file});
    ASSERT_TRUE(alone.waitForExit());
    const Image editedAlone = loadPng(file);
    ASSERT_GT(after.width, 0);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.width, editedAlone.width);
    ASSERT_EQ(letGo.width, editedAlone.width);
    const DividerColumns divider = dividerColumns(after.width, dividerFraction());
    EXPECT_GT(differingInColumns(before, editedAlone, 0, divider.first), 0)
        << "the edit changes the picture";
    EXPECT_EQ(differingInColumns(after, before, 0, divider.first), 0) << "left: before the edit";
    EXPECT_EQ(differingInColumns(after, editedAlone, divider.end, after.width), 0)
        << "right: after the edit";
    EXPECT_EQ(differingInColumns(letGo, editedAlone, 0, divider.first), 0)
        << "k lets the shaders from before the edit go";
    EXPECT_EQ(differingInColumns(letGo, editedAlone, divider.end, after.width), 0);
}
