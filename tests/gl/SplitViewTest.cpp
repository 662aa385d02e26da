// The split view in the program's own set-up: what each side starts with, that the keys act on
// the selected side alone, and that a frame of both sides leaves the scene, the uniform buffer
// and the animation as one frame of the selected side would.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "SceneSetUp.h"
#include "app/App.h"
#include "draw_state/DrawState.h"
#include "lighting/phLighting.h"
#include "scene/SceneObjects.h"
#include "split/SplitView.h"

#include <algorithm>
#include <vector>

namespace {

using SplitView = SceneTest;

// The calls of one frame to the entry points the recorder sees.
std::vector<GlCall> frameCalls() {
    GlCallRecorder recorder;
    drawFrame();
    return recorder.calls();
}

bool sameCall(const GlCall& a, const GlCall& b) {
    return a.entry == b.entry && a.target == b.target && a.offset == b.offset &&
           a.size == b.size && a.location == b.location &&
           std::equal(a.values, a.values + 16, b.values);
}

size_t countOf(const std::vector<GlCall>& calls, GlEntry entry) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [&](const GlCall& c) { return c.entry == entry; }));
}

}  // namespace

TEST_F(SplitView, TurnedOnGouraudLeftPhongRightBothWithTheSwitchesInUse) {
    pressKey(GLFW_KEY_P);
    pressKey(GLFW_KEY_S);
    pressKey(GLFW_KEY_3);
    SideSwitches inUse = currentSideSwitches();
    ASSERT_FALSE(inUse.useGouraud);

    pressKey(GLFW_KEY_B);
    ASSERT_TRUE(splitOn());
    EXPECT_EQ(selectedSide(), SplitSide::Left);
    inUse.useGouraud = true;
    EXPECT_EQ(sideSwitches(SplitSide::Left), inUse);
    EXPECT_EQ(currentSideSwitches(), inUse) << "the scene holds the selected side's switches";
    EXPECT_EQ(modelviewMatLoc, glGetUniformLocation(gouraudProgram, "modelviewMatrix"));
    inUse.useGouraud = false;
    EXPECT_EQ(sideSwitches(SplitSide::Right), inUse);

    pressKey(GLFW_KEY_B, GLFW_MOD_SHIFT);
    EXPECT_FALSE(splitOn());
}

TEST_F(SplitView, KeysActOnTheSelectedSideAlone) {
    pressKey(GLFW_KEY_B);
    const SideSwitches left = sideSwitches(SplitSide::Left);
    SideSwitches right = sideSwitches(SplitSide::Right);

    selectSide(SplitSide::Right);
    EXPECT_EQ(currentSideSwitches(), right);
    EXPECT_EQ(modelviewMatLoc, glGetUniformLocation(phongProgram, "modelviewMatrix"));
    using SideFlag = bool SideSwitches::*;
    const struct {
        int key;
        int mods;
        SideFlag flag;
    } keys[] = {
        {GLFW_KEY_E, 0, &SideSwitches::emissive},
        {GLFW_KEY_A, 0, &SideSwitches::ambient},
        {GLFW_KEY_D, 0, &SideSwitches::diffuse},
        {GLFW_KEY_S, 0, &SideSwitches::specular},
        {GLFW_KEY_V, 0, &SideSwitches::localViewer},
        {GLFW_KEY_H, GLFW_MOD_SHIFT, &SideSwitches::halfway},
        {GLFW_KEY_F, 0, &SideSwitches::fresnel},
        {GLFW_KEY_P, 0, &SideSwitches::useGouraud},
    };
    for (const auto& key : keys) {
        pressKey(key.key, key.mods);
        right.*key.flag = !(right.*key.flag);
        EXPECT_EQ(sideSwitches(SplitSide::Right), right) << "key " << key.key;
        EXPECT_EQ(sideSwitches(SplitSide::Left), left) << "key " << key.key;
    }
    pressKey(GLFW_KEY_2);
    right.lightsOn[1] = false;
    EXPECT_EQ(sideSwitches(SplitSide::Right), right);

    selectSide(SplitSide::Left);
    EXPECT_EQ(currentSideSwitches(), left);
    EXPECT_EQ(sideSwitches(SplitSide::Right), right);
    // Off, the single view goes on with the selected side's switches.
    pressKey(GLFW_KEY_B);
    EXPECT_EQ(currentSideSwitches(), left);
}

TEST_F(SplitView, AFrameOfBothSidesEndsWithTheSelectedSideInTheSceneAndTheBuffer) {
    pressKey(GLFW_KEY_B);
    selectSide(SplitSide::Right);
    pressKey(GLFW_KEY_S);
    pressKey(GLFW_KEY_1);
    selectSide(SplitSide::Left);
    pressKey(GLFW_KEY_F);
    pressKey(GLFW_KEY_V);
    for (const SplitSide side : {SplitSide::Left, SplitSide::Right}) {
        selectSide(side);
        const SideSwitches left = sideSwitches(SplitSide::Left);
        const SideSwitches right = sideSwitches(SplitSide::Right);
        const GLuint program = programInUse();
        const std::vector<unsigned char> uploaded = bufferBytes(phUniformBuffer);
        const double phase = animPhase;
        drawFrame();
        EXPECT_EQ(sideSwitches(SplitSide::Left), left);
        EXPECT_EQ(sideSwitches(SplitSide::Right), right);
        EXPECT_EQ(programInUse(), program);
        EXPECT_EQ(bufferBytes(phUniformBuffer), uploaded);
        EXPECT_EQ(animPhase, advancedAnimPhase(phase, animSpeed)) << "one step per frame";
        EXPECT_TRUE(animRunning);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the panel draws after the frame";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(SplitView, EachSideDrawsTheSceneUploadingOnlyWhatDiffersAndOffAgainNothingIsLeft) {
    // Paused, so that every frame is of the same moment.
    pressKey(GLFW_KEY_R);
    const std::vector<GlCall> single = frameCalls();
    ASSERT_GT(countOf(single, GlEntry::DrawElements), 0u);
    EXPECT_EQ(countOf(single, GlEntry::BufferSubData), 0u);

    const struct {
        int key;            // pressed on the right side; 0 for none
        size_t uploads;     // uniform buffer loads per frame: to the right side and back
        size_t fewerDraws;  // than twice the single view's
    } cases[] = {
        {0, 0, 0},           // Gouraud and Phong: only the program differs
        {GLFW_KEY_S, 2, 0},  // and the global record: its load for each side
        {GLFW_KEY_3, 8, 1},  // and a light: all four lights for each side; its marker
        {GLFW_KEY_F, 0, 0},  // the Fresnel flag reaches the shaders as an attribute
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        pressKey(GLFW_KEY_B);
        selectSide(SplitSide::Right);
        if (c.key != 0) {
            pressKey(c.key);
        }
        selectSide(SplitSide::Left);
        const std::vector<GlCall> split = frameCalls();
        EXPECT_EQ(countOf(split, GlEntry::DrawElements),
                  2 * countOf(single, GlEntry::DrawElements) - c.fewerDraws);
        EXPECT_EQ(countOf(split, GlEntry::BufferSubData), c.uploads);
        pressKey(GLFW_KEY_B);
        ASSERT_FALSE(splitOn());

        const std::vector<GlCall> after = frameCalls();
        ASSERT_EQ(after.size(), single.size());
        for (size_t i = 0; i < single.size(); ++i) {
            EXPECT_TRUE(sameCall(after[i], single[i])) << "call " << i;
        }
    }
}
