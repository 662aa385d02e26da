// Registering programs with the lighting module: the one shared buffer, the block bindings and
// the layout learnt from the first program, including from shader files that do not match.
// The layout is fixed once per process, so every case here runs in a process of its own.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "ConsoleMessages.h"
#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "OutputCapture.h"
#include "lighting/phLighting.h"

#include <string>

namespace {

class LightingRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a case that starts
        // after a layout was learnt stops here instead of checking the wrong one.
        ASSERT_FALSE(phLayoutKnown) << "each case needs a process of its own, as ctest runs it";
        drainGlErrors();
    }
};

// Loads the global record and every light index, valid or not, and checks that each upload
// stays inside the buffer and that OpenGL saw nothing wrong.
void expectLoadsStayInsideTheBuffer(int expectedLightUploads) {
    // The size is queried before the errors are drained, so the error check further down covers
    // the loads alone.
    const GLint bufferSize = bufferParameter(phUniformBuffer, GL_BUFFER_SIZE);
    drainGlErrors();

    GlCallRecorder recorder;
    phGlobalLighting().load();
    phLight light;
    light.IsEnabled = true;
    light.DiffuseColor = {0.1, 0.2, 0.3};
    // The loop goes two past the valid range at both ends. With eight lights it runs from -2 to 9,
    // twelve loads, of which -2, -1, 8 and 9 name no light.
    for (int index = -2; index <= phMaxLights + 1; ++index) {
        light.load(index);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The exact count shows that a load with an index outside the layout uploads nothing at all,
    // rather than being moved to a valid element. With four usable lights it is 1 + 4 = 5, the one
    // being the global record.
    ASSERT_EQ(static_cast<int>(recorder.uniformUploads().size()), 1 + expectedLightUploads);
    for (const GlCall& upload : recorder.uniformUploads()) {
        EXPECT_GE(upload.offset, 0);
        // An upload may end exactly at the buffer's end, as the last light's does when the array
        // closes the buffer, hence "less or equal".
        EXPECT_LE(upload.offset + upload.size, bufferSize);
    }
}

}  // namespace

TEST_F(LightingRegistration, FirstProgramCreatesTheOneBufferAndFixesTheLayout) {
    const GLuint first = buildFixtureProgram("complete.glsl");
    const GLuint second = buildFixtureProgram("complete.glsl");
    // The recorder has to exist before the first registration, because that call creates the
    // buffer whose creation is counted. The count must still be 1 after the second registration.
    GlCallRecorder recorder;
    bool registered = false;
    EXPECT_EQ(registerProgram(first, &registered), "");
    EXPECT_TRUE(registered);
    EXPECT_EQ(recorder.buffersCreated(), 1);
    const GLuint buffer = phUniformBuffer;
    EXPECT_TRUE(glIsBuffer(buffer));

    EXPECT_EQ(registerProgram(second, &registered), "");
    EXPECT_TRUE(registered);
    EXPECT_EQ(recorder.buffersCreated(), 1);
    EXPECT_EQ(phUniformBuffer, buffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The light range starts at the first aligned offset past the global block.
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // Together the next three checks allow just one offset. With an alignment of 256 and a global
    // block of 100 bytes it is 256: 512 would leave a gap of 412, not below the alignment, and 100
    // itself is not a multiple.
    EXPECT_EQ(phLightBlockOffset % alignment, 0);
    EXPECT_GE(phLightBlockOffset, phGlobalBlockSize);
    EXPECT_LT(phLightBlockOffset - phGlobalBlockSize, alignment);
    // The elements fill the light block without a remainder, so index times stride reaches each
    // light and the last one ends with the block.
    EXPECT_EQ(phLightStride * phMaxLights, phLightBlockSize);
    EXPECT_EQ(static_cast<GLint>(bufferBytes(phUniformBuffer).size()),
              phLightBlockOffset + phLightBlockSize);

    // Expected ranges of the indexed binding points: the global block from the start of the buffer
    // at 0, the light array behind it at 1. Both must name the same buffer.
    const struct {
        GLuint binding;
        GLint start, size;
    } ranges[] = {{0, 0, phGlobalBlockSize}, {1, phLightBlockOffset, phLightBlockSize}};
    for (const auto& range : ranges) {
        GLint bound = 0, start = -1, size = -1;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, range.binding, &bound);
        glGetIntegeri_v(GL_UNIFORM_BUFFER_START, range.binding, &start);
        glGetIntegeri_v(GL_UNIFORM_BUFFER_SIZE, range.binding, &size);
        EXPECT_EQ(static_cast<GLuint>(bound), buffer) << "binding " << range.binding;
        EXPECT_EQ(start, range.start) << "binding " << range.binding;
        EXPECT_EQ(size, range.size) << "binding " << range.binding;
    }

    // Block bindings and uniform values belong to each program, unlike the buffer ranges above, so
    // both programs are asked.
    for (GLuint program : {first, second}) {
        const struct {
            const char* block;
            GLint binding;
        } blocks[] = {{"phGlobal", 0}, {"phLightArray", 1}};
        for (const auto& block : blocks) {
            // Starting at -1 makes a query that writes nothing, as for a block the program lacks,
            // differ from both expected bindings.
            GLint binding = -1;
            glGetActiveUniformBlockiv(program, glGetUniformBlockIndex(program, block.block),
                                      GL_UNIFORM_BLOCK_BINDING, &binding);
            EXPECT_EQ(binding, block.binding) << block.block;
        }
        GLint applyTexture = -1;
        glGetUniformiv(program, glGetUniformLocation(program, "applyTexture"), &applyTexture);
        EXPECT_EQ(applyTexture, 0);
    }
    // Registration leaves its program current, so after two of them it is the later one.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), second);

    for (int i = 0; i < phGlobalMemberCount; ++i) {
        EXPECT_EQ(phGlobalOffsets[i], uniformOffset(first, phGlobalMemberNames[i]))
            << phGlobalMemberNames[i];
    }
    for (int i = 0; i < phLightMemberCount; ++i) {
        EXPECT_EQ(phLightOffsets[i], uniformOffset(first, phLightMemberNames[i]))
            << phLightMemberNames[i];
    }
}

TEST_F(LightingRegistration, BothProgramsOfTheShaderFileShareOneBufferSilently) {
    GLuint gouraud = 0;
    GLuint phong = 0;
    buildLumoraPrograms(&gouraud, &phong);
    drainGlErrors();
    GlCallRecorder recorder;
    // One flag for each program, so that the second result cannot cover up a failure of the first.
    bool registered[2] = {false, false};
    EXPECT_EQ(registerProgram(gouraud, &registered[0]), "");
    EXPECT_EQ(registerProgram(phong, &registered[1]), "");
    EXPECT_TRUE(registered[0]);
    EXPECT_TRUE(registered[1]);
    EXPECT_EQ(recorder.buffersCreated(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(phLightStride * phMaxLights, phLightBlockSize);
    // One buffer serves both programs only if they place every member alike.
    for (int i = 0; i < phGlobalMemberCount; ++i) {
        // Both sides of the comparison below use -1 for a member without an offset. Without this
        // check a member missing from both would count as placed alike.
        EXPECT_GE(phGlobalOffsets[i], 0) << phGlobalMemberNames[i];
        EXPECT_EQ(uniformOffset(phong, phGlobalMemberNames[i]), phGlobalOffsets[i])
            << phGlobalMemberNames[i];
    }
    for (int i = 0; i < phLightMemberCount; ++i) {
        EXPECT_GE(phLightOffsets[i], 0) << phLightMemberNames[i];
        EXPECT_EQ(uniformOffset(phong, phLightMemberNames[i]), phLightOffsets[i])
            << phLightMemberNames[i];
    }
}

TEST_F(LightingRegistration, ProgramWithoutTheLightArrayLeavesTheLayoutToTheNext) {
    const GLuint incomplete = buildFixtureProgram("no-light-array.glsl");
    const GLuint complete = buildFixtureProgram("complete.glsl");
    GlCallRecorder recorder;
    // Starts as true, so that the expected false can only come from the registration.
    bool registered = true;
    EXPECT_EQ(registerProgram(incomplete, &registered), kMissingBlockMessage);
    EXPECT_FALSE(registered);
    // A missing block is found before anything is fixed: no layout, no buffer, and the program is
    // not made current. That is what lets the complete program below still be the first to set the
    // layout.
    EXPECT_FALSE(phLayoutKnown);
    EXPECT_EQ(recorder.buffersCreated(), 0);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(static_cast<GLuint>(current), incomplete);

    EXPECT_EQ(registerProgram(complete, &registered), "");
    EXPECT_TRUE(registered);
    EXPECT_TRUE(phLayoutKnown);
    EXPECT_EQ(recorder.buffersCreated(), 1);
    EXPECT_EQ(phLightStride * phMaxLights, phLightBlockSize);
}

TEST_F(LightingRegistration, NoProgramAtAllIsAMissingBlock) {
    // Zero never names a program, and 12345 stands for a handle OpenGL did not hand out. Both must
    // give the same message as a program that lacks a block.
    for (GLuint handle : {0u, 12345u}) {
        bool registered = true;
        EXPECT_EQ(registerProgram(handle, &registered), kMissingBlockMessage) << handle;
        EXPECT_FALSE(registered);
        drainGlErrors();
    }
    EXPECT_FALSE(phLayoutKnown);
    EXPECT_EQ(phUniformBuffer, 0u);
}

TEST_F(LightingRegistration, FourLightsAreALayoutErrorOnlyForTheFirstProgram) {
    const GLuint fourLights = buildFixtureProgram("four-lights.glsl");
    const GLuint alsoFourLights = buildFixtureProgram("four-lights.glsl");
    bool registered = true;
    EXPECT_EQ(registerProgram(fourLights, &registered), kLayoutMessage);
    EXPECT_FALSE(registered);
    // Unlike a missing block, a wrong layout is still learnt and gets its buffer. The error is
    // reported once, and later programs are measured against this layout, not against the expected
    // number of lights.
    EXPECT_TRUE(phLayoutKnown);
    EXPECT_TRUE(glIsBuffer(phUniformBuffer));
    EXPECT_EQ(phLightStride * 4, phLightBlockSize);

    // The second program of the same file has the layout learnt from the first.
    EXPECT_EQ(registerProgram(alsoFourLights, &registered), "");
    EXPECT_TRUE(registered);
    // Lights 4 to 7 lie past the end of a four-element array: only 0 to 3 are uploaded.
    expectLoadsStayInsideTheBuffer(4);
}

// Shader files whose light members OpenGL cannot place inside one element.
class HostileLayout : public LightingRegistration,
                      public ::testing::WithParamInterface<const char*> {};

// The error must not stop the module from working: loads afterwards are either placed inside the
// buffer or left out.
TEST_P(HostileLayout, IsReportedAndNeverWritesOutsideItsBuffer) {
    const GLuint program = buildFixtureProgram(GetParam());
    bool registered = true;
    EXPECT_EQ(registerProgram(program, &registered), kLayoutMessage);
    EXPECT_FALSE(registered);
    EXPECT_TRUE(phLayoutKnown);
    // Asking OpenGL only about the members it knows raises no error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Without a positive stride no element has a place of its own, so no light is uploaded and
    // only the global record remains. Otherwise each valid index gives one upload.
    expectLoadsStayInsideTheBuffer(phLightStride > 0 ? phMaxLights : 0);

    // A global member OpenGL does know still receives its value.
    const GLint ambient = uniformOffset(program, "GlobalAmbientColor");
    // Has to be fatal: a negative offset would turn into a huge unsigned number in the size check
    // and the copy below.
    ASSERT_GE(ambient, 0);
    phGlobalLighting global;
    // These three values are exact in binary, so they survive the conversion to float and can be
    // compared for equality.
    global.GlobalAmbientColor = {0.25, 0.5, 0.75};
    global.load();
    const std::vector<unsigned char> bytes = bufferBytes(phUniformBuffer);
    float stored[3];
    ASSERT_LE(ambient + sizeof stored, bytes.size());
    // Copied rather than read through a float pointer, since the bytes carry no promise of
    // alignment for a float.
    memcpy(stored, bytes.data() + ambient, sizeof stored);
    EXPECT_EQ(stored[0], 0.25f);
    EXPECT_EQ(stored[1], 0.5f);
    EXPECT_EQ(stored[2], 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileLayout,
                         ::testing::Values("inactive-members.glsl", "shifted-light-array.glsl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // file names cannot serve. Seven characters of
                             // "inactive-members.glsl" are "inactiv"; any other file gets the
                             // second name, so a third fixture needs a branch of its own, as
                             // GoogleTest refuses duplicate names.
                             return std::string(info.param).substr(0, 7) == "inactiv"
                                        ? "InactiveMembers"
                                        : "ShiftedLightArray";
                         });
