// The lighting buffer's layout rule: the light range begins at the first aligned offset that
// does not overlap the global block.

#include <gtest/gtest.h>

#include "lighting/phLighting.h"

TEST(LightRangeOffset, SmallestAlignedOffsetNotBelowTheGlobalBlock) {
    const struct {
        GLint blockSize, alignment, offset;
    } cases[] = {
        {36, 256, 256}, {36, 16, 48}, {256, 256, 256}, {257, 256, 512},
        {48, 16, 48},   {36, 1, 36},  {1, 256, 256},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(phLightRangeOffset(c.blockSize, c.alignment), c.offset)
            << c.blockSize << " bytes, alignment " << c.alignment;
    }
}

TEST(LightRangeOffset, AnAlignmentBelowOneCountsAsOne) {
    EXPECT_EQ(phLightRangeOffset(36, 0), 36);
    EXPECT_EQ(phLightRangeOffset(36, -16), 36);
}

TEST(LightRecords, LoadBeforeAnyRegistrationDoesNothing) {
    // No buffer and no layout exist yet; without a context any OpenGL call would crash here.
    ASSERT_FALSE(phLayoutKnown);
    phGlobalLighting().load();
    phLight light;
    for (int index : {0, 3, 7, 8, -1}) {
        light.load(index);
    }
    EXPECT_EQ(phUniformBuffer, 0u);
}

TEST(LightRecords, SetPositionMakesTheLightPositional) {
    phLight light;
    light.IsDirectional = true;
    light.setPosition({1.0, 2.0, 3.0});
    EXPECT_FALSE(light.IsDirectional);
    EXPECT_EQ(light.Position.x, 1.0);
    EXPECT_EQ(light.Position.y, 2.0);
    EXPECT_EQ(light.Position.z, 3.0);
}
