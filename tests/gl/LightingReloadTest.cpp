// Registering the programs of a shader reload: they learn a layout of their own, with a new
// buffer, while the layout in use keeps serving the programs that draw; putting the new layout
// in use moves both binding points to its buffer, and a discarded one leaves nothing behind.
// The layout in use is process-wide, so every case here runs in a process of its own.

#include <gtest/gtest.h>

#include "ConsoleMessages.h"
#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "OutputCapture.h"
#include "lighting/phLighting.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Range {
    GLuint buffer;
    GLint start;
    GLint size;
};

Range boundRange(GLuint bindingPoint) {
    GLint buffer = 0, start = -1, size = -1;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, bindingPoint, &buffer);
    glGetIntegeri_v(GL_UNIFORM_BUFFER_START, bindingPoint, &start);
    glGetIntegeri_v(GL_UNIFORM_BUFFER_SIZE, bindingPoint, &size);
    return {static_cast<GLuint>(buffer), start, size};
}

void expectRange(GLuint bindingPoint, const Range& expected) {
    const Range bound = boundRange(bindingPoint);
    EXPECT_EQ(bound.buffer, expected.buffer) << "binding point " << bindingPoint;
    EXPECT_EQ(bound.start, expected.start) << "binding point " << bindingPoint;
    EXPECT_EQ(bound.size, expected.size) << "binding point " << bindingPoint;
}

class LightingReload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(phLayoutKnown) << "each case needs a process of its own, as ctest runs it";
        drainGlErrors();
    }

    // Registers a program of the set-up, as the shell does at start.
    void registerAtStartUp(const char* fixture) {
        const GLuint program = buildFixtureProgram(fixture);
        ASSERT_TRUE(phRegisterShaderProgram(program));
        startUpBuffer = phUniformBuffer;
        startUpGlobal = boundRange(0);
        startUpLights = boundRange(1);
    }

    // Registers a reload's program into `layout` and returns what it printed.
    static std::string registerForReload(GLuint program, phLayout& layout, bool* registered) {
        return captureStderr([&] { *registered = phRegisterShaderProgram(program, layout); });
    }

    // The layout of the set-up is still the one in use, bound as it was.
    void expectStartUpLayoutInUse() const {
        EXPECT_EQ(phUniformBuffer, startUpBuffer);
        EXPECT_TRUE(glIsBuffer(startUpBuffer));
        expectRange(0, startUpGlobal);
        expectRange(1, startUpLights);
    }

    GLuint startUpBuffer = 0;
    Range startUpGlobal{};
    Range startUpLights{};
};

}  // namespace

TEST_F(LightingReload, LearnsTheNewLayoutBesideTheOneInUseUntilItIsPutInUse) {
    registerAtStartUp("complete.glsl");
    // An edit that adds a member to phGlobal moves every global member and the light range.
    const GLuint first = buildFixtureProgram("extra-first-global-member.glsl");
    const GLuint second = buildFixtureProgram("extra-first-global-member.glsl");
    GlCallRecorder recorder;
    phLayout layout;
    bool registered[2] = {false, false};
    EXPECT_EQ(registerForReload(first, layout, &registered[0]), "");
    EXPECT_EQ(registerForReload(second, layout, &registered[1]), "");
    EXPECT_TRUE(registered[0]);
    EXPECT_TRUE(registered[1]);
    EXPECT_EQ(recorder.buffersCreated(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_TRUE(layout.known);
    EXPECT_NE(layout.buffer, startUpBuffer);
    EXPECT_EQ(layout.globalBlockSize, phGlobalBlockSize + 16);
    EXPECT_EQ(layout.lightStride * phMaxLights, layout.lightBlockSize);
    EXPECT_EQ(bufferParameter(layout.buffer, GL_BUFFER_SIZE),
              layout.lightBlockOffset + layout.lightBlockSize);
    for (int i = 0; i < phGlobalMemberCount; ++i) {
        EXPECT_EQ(layout.globalOffsets[i], uniformOffset(first, phGlobalMemberNames[i]))
            << phGlobalMemberNames[i];
        EXPECT_EQ(layout.globalOffsets[i], phGlobalOffsets[i] + 16) << phGlobalMemberNames[i];
    }
    for (int i = 0; i < phLightMemberCount; ++i) {
        EXPECT_EQ(layout.lightOffsets[i], uniformOffset(first, phLightMemberNames[i]))
            << phLightMemberNames[i];
    }
    // The programs that draw meanwhile still read the buffer in use.
    expectStartUpLayoutInUse();

    const phLayout learnt = layout;
    phUseLayout(layout);
    EXPECT_FALSE(layout.known) << "the buffer now belongs to the layout in use";
    EXPECT_EQ(layout.buffer, 0u);
    EXPECT_EQ(phUniformBuffer, learnt.buffer);
    EXPECT_FALSE(glIsBuffer(startUpBuffer));
    EXPECT_EQ(phGlobalBlockSize, learnt.globalBlockSize);
    EXPECT_EQ(phLightBlockOffset, learnt.lightBlockOffset);
    EXPECT_EQ(phLightStride, learnt.lightStride);
    expectRange(0, {learnt.buffer, 0, learnt.globalBlockSize});
    expectRange(1, {learnt.buffer, learnt.lightBlockOffset, learnt.lightBlockSize});

    // The loads write by the new layout, into the new buffer, the whole record each.
    phGlobalLighting global;
    global.NumLights = 4;
    global.load();
    phLight light;
    light.load(phMaxLights - 1);
    ASSERT_EQ(recorder.uniformUploads().size(), 2u);
    EXPECT_EQ(recorder.uniformUploads()[0].size, learnt.globalBlockSize);
    EXPECT_EQ(recorder.uniformUploads()[1].offset,
              learnt.lightBlockOffset + (phMaxLights - 1) * learnt.lightStride);
    EXPECT_EQ(valueAt<int32_t>(bufferBytes(phUniformBuffer), learnt.globalOffsets[1]), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightingReload, FirstLayoutOfAReloadIsLearntEvenWhenTheSetUpLearntNone) {
    // A set-up whose shader file was missing registered no program at all.
    const GLuint first = buildFixtureProgram("complete.glsl");
    phLayout layout;
    bool registered = false;
    EXPECT_EQ(registerForReload(first, layout, &registered), "");
    EXPECT_TRUE(registered);
    EXPECT_FALSE(phLayoutKnown);
    phUseLayout(layout);
    EXPECT_TRUE(phLayoutKnown);
    expectRange(0, {phUniformBuffer, 0, phGlobalBlockSize});
    expectRange(1, {phUniformBuffer, phLightBlockOffset, phLightBlockSize});

    GlCallRecorder recorder;
    phGlobalLighting().load();
    EXPECT_EQ(recorder.uniformUploads().size(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A reload whose programs cannot use one layout: the messages of the set-up, and discarding the
// learnt layout leaves the one in use as it was.
struct FailedReload {
    const char* name;
    const char* firstFixture;   // nullptr: a handle that names no program
    const char* secondFixture;  // nullptr: only one program is registered
    std::string expectedMessages;
};

void PrintTo(const FailedReload& reload, std::ostream* out) {
    *out << reload.name;
}

class FailedLightingReload : public LightingReload,
                             public ::testing::WithParamInterface<FailedReload> {};

TEST_P(FailedLightingReload, ReportsAsTheSetUpDoesAndLeavesTheLayoutInUseAlone) {
    const FailedReload& reload = GetParam();
    registerAtStartUp("complete.glsl");
    const GLuint first = reload.firstFixture ? buildFixtureProgram(reload.firstFixture) : 0;
    const GLuint second = reload.secondFixture ? buildFixtureProgram(reload.secondFixture) : 0;
    drainGlErrors();

    GlCallRecorder recorder;
    phLayout layout;
    bool registered[2] = {true, true};
    std::string messages = registerForReload(first, layout, &registered[0]);
    if (reload.secondFixture != nullptr) {
        messages += registerForReload(second, layout, &registered[1]);
    }
    EXPECT_EQ(messages, reload.expectedMessages);
    EXPECT_FALSE(registered[0] && registered[1]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a reload raises no error";
    expectStartUpLayoutInUse();

    const GLuint learntBuffer = layout.buffer;
    phDiscardLayout(layout);
    EXPECT_FALSE(layout.known);
    EXPECT_EQ(layout.buffer, 0u);
    if (learntBuffer != 0) {
        EXPECT_FALSE(glIsBuffer(learntBuffer));
    }
    EXPECT_EQ(recorder.buffersCreated(), learntBuffer != 0 ? 1 : 0);
    expectStartUpLayoutInUse();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    , FailedLightingReload,
    ::testing::Values(
        FailedReload{"NoProgram", nullptr, nullptr, kMissingBlockMessage},
        FailedReload{"NoLightArray", "no-light-array.glsl", nullptr, kMissingBlockMessage},
        FailedReload{"FourLights", "four-lights.glsl", "four-lights.glsl", kLayoutMessage},
        FailedReload{"SecondProgramOtherwise", "complete.glsl", "extra-first-global-member.glsl",
                     kLayoutMessage},
        FailedReload{"GlobalMemberOutsideItsBlock", "global-member-outside-block.glsl", nullptr,
                     kLayoutMessage}),
    [](const ::testing::TestParamInfo<FailedReload>& info) { return info.param.name; });
