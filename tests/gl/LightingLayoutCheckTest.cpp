// The layout checks of the lighting module against shader files that a plain size check lets
// through: a member OpenGL knows but not inside its block, and a second program whose blocks are
// laid out otherwise than the first one's, which the one shared buffer cannot serve.
// The layout is fixed once per process, so every case here runs in a process of its own.

#include <gtest/gtest.h>

#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "ConsoleMessages.h"
#include "LightingTestPrograms.h"
#include "OutputCapture.h"
#include "lighting/phLighting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LightingLayoutCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(phLayoutKnown) << "each case needs a process of its own, as ctest runs it";
        drainGlErrors();
    }
};

// The layout in use, as the module's globals hold it.
struct LayoutInUse {
    GLuint buffer = phUniformBuffer;
    GLint globalBlockSize = phGlobalBlockSize;
    GLint lightBlockSize = phLightBlockSize;
    GLint lightBlockOffset = phLightBlockOffset;
    GLint lightStride = phLightStride;
    std::vector<GLint> globalOffsets{phGlobalOffsets, phGlobalOffsets + phGlobalMemberCount};
    std::vector<GLint> lightOffsets{phLightOffsets, phLightOffsets + phLightMemberCount};

    bool operator==(const LayoutInUse& other) const {
        return buffer == other.buffer && globalBlockSize == other.globalBlockSize &&
               lightBlockSize == other.lightBlockSize &&
               lightBlockOffset == other.lightBlockOffset && lightStride == other.lightStride &&
               globalOffsets == other.globalOffsets && lightOffsets == other.lightOffsets;
    }
};

}  // namespace

TEST_F(LightingLayoutCheck, GlobalMemberDeclaredOutsideItsBlockIsALayoutError) {
    const GLuint program = buildFixtureProgram("global-member-outside-block.glsl");
    const char* const name = "NumLights";
    GLuint index = GL_INVALID_INDEX;
    glGetUniformIndices(program, 1, &name, &index);
    ASSERT_NE(index, GL_INVALID_INDEX) << "OpenGL knows a uniform NumLights";
    bool registered = true;
    EXPECT_EQ(registerProgram(program, &registered), kLayoutMessage);
    EXPECT_FALSE(registered);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The plain uniform is no member of the block: nothing is written for it.
    const int numLights =
        static_cast<int>(std::find(phGlobalMemberNames, phGlobalMemberNames + phGlobalMemberCount,
                                   std::string("NumLights")) -
                         phGlobalMemberNames);
    for (int i = 0; i < phGlobalMemberCount; ++i) {
        if (i == numLights) {
            EXPECT_EQ(phGlobalOffsets[i], -1) << phGlobalMemberNames[i];
        } else {
            EXPECT_EQ(phGlobalOffsets[i], uniformOffset(program, phGlobalMemberNames[i]))
                << phGlobalMemberNames[i];
        }
    }
}

// A second program that differs from the first in one respect of its layout.
struct SecondLayout {
    const char* name;
    const char* fixture;
};

void PrintTo(const SecondLayout& layout, std::ostream* out) {
    *out << layout.name;
}

class SecondProgramLayout : public LightingLayoutCheck,
                            public ::testing::WithParamInterface<SecondLayout> {};

TEST_P(SecondProgramLayout, OtherThanTheFirstIsALayoutErrorAndChangesNothing) {
    const GLuint first = buildFixtureProgram("complete.glsl");
    const GLuint second = buildFixtureProgram(GetParam().fixture);
    GlCallRecorder recorder;
    bool registered = false;
    ASSERT_EQ(registerProgram(first, &registered), "");
    ASSERT_TRUE(registered);
    const LayoutInUse learnt;

    EXPECT_EQ(registerProgram(second, &registered), kLayoutMessage);
    EXPECT_FALSE(registered);
    EXPECT_TRUE(LayoutInUse() == learnt) << "the layout of the first program stays in use";
    EXPECT_EQ(recorder.buffersCreated(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Past the block check the program is connected all the same, as every registration does.
    GLint binding = -1;
    glGetActiveUniformBlockiv(second, glGetUniformBlockIndex(second, "phLightArray"),
                              GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 1);
}

INSTANTIATE_TEST_SUITE_P(
    , SecondProgramLayout,
    ::testing::Values(SecondLayout{"MemberOffsets", "extra-first-global-member.glsl"},
                      SecondLayout{"GlobalBlockSize", "extra-last-global-member.glsl"},
                      SecondLayout{"LightStride", "longer-light.glsl"},
                      SecondLayout{"LightBlockSize", "four-lights.glsl"}),
    [](const ::testing::TestParamInfo<SecondLayout>& info) { return info.param.name; });
