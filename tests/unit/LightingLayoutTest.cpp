// The lighting buffer's layout rule: the light range begins at the first aligned offset that
// does not overlap the global block.

#include <gtest/gtest.h>

#include "lighting/phLighting.h"

#include <algorithm>
#include <string>
#include <vector>

// Checks the lighting code's CPU side without an OpenGL context: where the light range starts in
// the shared buffer, how the records behave before a layout is known, and which faults a block
// layout is reported to have. The fault tests start from one valid layout, edit a copy and compare
// the messages word for word. The load test depends on global state, and needs to run while no
// layout has been registered.
TEST(LightRangeOffset, SmallestAlignedOffsetNotBelowTheGlobalBlock) {
    const struct {
        GLint blockSize, alignment, offset;
    } cases[] = {
        {36, 256, 256}, {36, 16, 48}, {256, 256, 256}, {257, 256, 512},
        {48, 16, 48},   {36, 1, 36},  {1, 256, 256},
    };
    for (const auto& c : cases) {
        // Rounds the block size up to a multiple of the alignment: 36 with 16 gives 48, while 256
        // with 256 stays at 256 and 257 moves on to 512.
        EXPECT_EQ(phLightRangeOffset(c.blockSize, c.alignment), c.offset)
            << c.blockSize << " bytes, alignment " << c.alignment;
    }
}

TEST(LightRangeOffset, AnAlignmentBelowOneCountsAsOne) {
    // No multiple of 0 reaches 36, so such an alignment needs a rule of its own; with 1 the size
    // is returned unchanged.
    EXPECT_EQ(phLightRangeOffset(36, 0), 36);
    EXPECT_EQ(phLightRangeOffset(36, -16), 36);
}

TEST(LightRecords, LoadBeforeAnyRegistrationDoesNothing) {
    // No buffer and no layout exist yet; without a context any OpenGL call would crash here.
    ASSERT_FALSE(phLayoutKnown);
    phGlobalLighting().load();
    phLight light;
    // Covers the first, a middle and the last of the eight lights, then one index past each end.
    for (int index : {0, 3, 7, 8, -1}) {
        light.load(index);
    }
    // 0 is OpenGL's name for no buffer, so nothing was created on the way.
    EXPECT_EQ(phUniformBuffer, 0u);
}

TEST(LightRecords, SetPositionMakesTheLightPositional) {
    phLight light;
    // Set first, so that the false below can only come from setPosition.
    light.IsDirectional = true;
    light.setPosition({1.0, 2.0, 3.0});
    EXPECT_FALSE(light.IsDirectional);
    EXPECT_EQ(light.Position.x, 1.0);
    EXPECT_EQ(light.Position.y, 2.0);
    EXPECT_EQ(light.Position.z, 3.0);
}

namespace {

// The std140 layout of the shipped blocks: 8 lights of 112 bytes.
phLayout shippedLayout() {
    phLayout layout;
    layout.known = true;
    layout.globalBlockSize = 36;
    layout.lightBlockSize = 8 * 112;
    layout.lightStride = 112;
    // The arrays are sized by the member counts: an offset too many does not compile, but one too
    // few is filled with 0, so a new member needs its offset added here.
    const GLint globalOffsets[phGlobalMemberCount] = {0, 12, 16, 20, 24, 28, 32, 36};
    const GLint lightOffsets[phLightMemberCount] = {0,  4,  8,  12,  16,  32,  48, 64,
                                                    80, 92, 96, 100, 104, 108, 112};
    std::copy(globalOffsets, globalOffsets + phGlobalMemberCount, layout.globalOffsets);
    std::copy(lightOffsets, lightOffsets + phLightMemberCount, layout.lightOffsets);
    return layout;
}

std::vector<std::string> texts(const std::vector<phLayoutFault>& faults) {
    std::vector<std::string> found;
    for (const phLayoutFault& fault : faults) {
        // Joining both parts into one string lets a single comparison cover them and makes a
        // failure readable.
        found.push_back(fault.word + ": " + fault.text);
    }
    return found;
}

}  // namespace

TEST(LayoutFaults, NameTheMemberAndWhatDiffers) {
    const phLayout shipped = shippedLayout();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(phLayout&);
        // True also compares with the shipped layout as the first program's; false checks the
        // edited layout on its own.
        bool againstTheFirst;
        std::vector<std::string> faults;
    };
    // An offset of -1 marks a member as absent. The two size cases differ in the remainder: 448
    // bytes are exactly 4 lights of 112, while 912 leave 16 bytes over, and each has its own
    // message.
    const Case cases[] = {
        {"the shipped layout", [](phLayout&) {}, true, {}},
        {"a missing global member",
         [](phLayout& l) { l.globalOffsets[4] = -1; },
         false,
         {"phGlobal: block phGlobal has no member EnableDiffuse, which the lighting records "
          "write."}},
        {"a missing light member",
         [](phLayout& l) { l.lightOffsets[6] = -1; },
         false,
         {"phLightArray: block phLightArray has no member Lights[0].DiffuseColor, which the "
          "lighting records write."}},
        {"four lights",
         [](phLayout& l) { l.lightBlockSize = 4 * 112; },
         false,
         {"Lights: array Lights has 4 elements, and the lighting records write 8."}},
        {"more than the lights in their block",
         [](phLayout& l) { l.lightBlockSize = 8 * 112 + 16; },
         false,
         {"Lights: block phLightArray is 912 bytes, not 8 lights of 112 bytes: it holds more "
          "than Lights."}},
        {"a member placed otherwise than in the first program",
         [](phLayout& l) { l.globalOffsets[7] = 40; },
         true,
         {"UseHalfwayVector: member UseHalfwayVector of block phGlobal is at byte 40 here and "
          "at byte 36 in the Gouraud program, and both share one buffer."}},
        {"a light member placed otherwise",
         [](phLayout& l) { l.lightOffsets[9] = 88; },
         true,
         {"SpotCosCutoff: member Lights[0].SpotCosCutoff of block phLightArray is at byte 88 "
          "here and at byte 92 in the Gouraud program, and both share one buffer."}},
        {"a longer global block and a longer light",
         [](phLayout& l) {
             l.globalBlockSize = 48;
             l.lightStride = 128;
             // Grows along with the stride, so the block still holds exactly eight lights and no
             // count fault joins the three expected differences.
             l.lightBlockSize = 8 * 128;
         },
         true,
         {"phGlobal: block phGlobal is 48 bytes here and 36 bytes in the Gouraud program, and "
          "both share one buffer.",
          "phLightArray: block phLightArray is 1024 bytes here and 896 bytes in the Gouraud "
          "program, and both share one buffer.",
          "Lights: the stride of Lights is 128 bytes here and 112 bytes in the Gouraud program, "
          "and both share one buffer."}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one edit from leaking into the next.
        phLayout read = shipped;
        c.edit(read);
        // The lists are compared in order, so the sequence of the faults is part of what is
        // tested: global block, light block, then stride.
        EXPECT_EQ(texts(phLayoutFaults(read, c.againstTheFirst ? &shipped : nullptr, "Gouraud")),
                  c.faults)
            << c.what;
    }
}
