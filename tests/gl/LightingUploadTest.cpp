// Writing the lighting records into the shared buffer: every member at the offset OpenGL
// reports, booleans as all-ones or zero words, vectors as nearest floats, one upload a record.
// The layout is fixed once per process, so every case here runs in a process of its own.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "camera/Camera.h"
#include "lighting/phLighting.h"
#include "scene/SceneLights.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Loads lighting records and reads the shared uniform buffer back to compare it with them. The
// fixture builds and registers two programs first, because the offsets and the stride used in the
// checks are known only after that. A case then starts a GlCallRecorder just before the load under
// test, so the uploads it counts belong to that load, and looks members up by their shader names.
// Booleans and scalars are compared as whole words and vectors as rounded floats, with a tolerance
// only where the expected value is computed in the test.
constexpr uint32_t kTrue = 0xFFFFFFFFu;

// Comparing words is stricter than comparing floats: -0.0f equals 0.0f as a float, but its word is
// 0x80000000 and not 0. Copying the bytes avoids reading a float through a pointer of another
// type, which C++ leaves undefined.
uint32_t bitsOf(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

class LightingUpload : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the body of the case, so no case runs on a
    // half-registered layout. Draining the errors last means that the glGetError checks at the end
    // of the cases see only what the case raised.
    void SetUp() override {
        ASSERT_FALSE(phLayoutKnown) << "each case needs a process of its own, as ctest runs it";
        buildLumoraPrograms(&first, &second);
        ASSERT_TRUE(phRegisterShaderProgram(first));
        ASSERT_TRUE(phRegisterShaderProgram(second));
        drainGlErrors();
    }

    // Offset in the buffer of a member of the light array, as the Gouraud program reports it.
    GLint lightMemberOffset(int light, const std::string& member) const {
        // Light 2 and "Position" give "Lights[2].Position". The reported offset counts from the
        // start of the light block, so the block's own place in the buffer is added to it.
        const std::string name = "Lights[" + std::to_string(light) + "]." + member;
        return phLightBlockOffset + uniformOffset(first, name.c_str());
    }

    void expectVector(const std::vector<unsigned char>& bytes, GLint offset,
                      const Vector3& expected, const std::string& what) const {
        // The components lie 4 bytes apart. The expected value is rounded to a float before the
        // comparison, so 0.1 must match exactly without a tolerance.
        SCOPED_TRACE(what);
        EXPECT_EQ(valueAt<float>(bytes, offset), static_cast<float>(expected.x));
        EXPECT_EQ(valueAt<float>(bytes, offset + 4), static_cast<float>(expected.y));
        EXPECT_EQ(valueAt<float>(bytes, offset + 8), static_cast<float>(expected.z));
    }

    // Every member of light i in the buffer equals the record's value.
    void expectLight(const std::vector<unsigned char>& bytes, int i, const phLight& light) const {
        SCOPED_TRACE(::testing::Message() << "light " << i);
        // A true flag must be the full word 0xFFFFFFFF; a word of 1 would fail, although a shader
        // would take it as true as well.
        const struct {
            const char* member;
            bool value;
        } flags[] = {{"IsEnabled", light.IsEnabled},
                     {"IsAttenuated", light.IsAttenuated},
                     {"IsSpotLight", light.IsSpotLight},
                     {"IsDirectional", light.IsDirectional}};
        for (const auto& flag : flags) {
            EXPECT_EQ(valueAt<uint32_t>(bytes, lightMemberOffset(i, flag.member)),
                      flag.value ? kTrue : 0u)
                << flag.member;
        }
        // The table refers to the caller's record instead of copying the vectors, which is fine
        // because the record outlives this call.
        const struct {
            const char* member;
            const Vector3& value;
        } vectors[] = {{"Position", light.Position},
                       {"AmbientColor", light.AmbientColor},
                       {"DiffuseColor", light.DiffuseColor},
                       {"SpecularColor", light.SpecularColor},
                       {"SpotDirection", light.SpotDirection}};
        for (const auto& vector : vectors) {
            expectVector(bytes, lightMemberOffset(i, vector.member), vector.value, vector.member);
        }
        const struct {
            const char* member;
            float value;
        } scalars[] = {{"SpotCosCutoff", light.SpotCosCutoff},
                       {"SpotExponent", light.SpotExponent},
                       {"ConstantAttenuation", light.ConstantAttenuation},
                       {"LinearAttenuation", light.LinearAttenuation},
                       {"QuadraticAttenuation", light.QuadraticAttenuation}};
        for (const auto& scalar : scalars) {
            // Words are compared here so that the sign of a zero counts too.
            EXPECT_EQ(valueAt<uint32_t>(bytes, lightMemberOffset(i, scalar.member)),
                      bitsOf(scalar.value))
                << scalar.member;
        }
    }

    // The first program supplies the offsets for the lookups; the second is registered beside it
    // and not queried here.
    GLuint first = 0;
    GLuint second = 0;
};

}  // namespace

// Two records go through the same checks. The changed one flips four of the six switches and keeps
// two, so words written in the wrong order or left over from the first pass show up.
TEST_F(LightingUpload, GlobalRecordIsWrittenAtTheReportedOffsetsInOneUpload) {
    phGlobalLighting changed;
    changed.GlobalAmbientColor = {0.1, 0.2, 0.3};
    changed.NumLights = -7;
    changed.LocalViewer = true;
    changed.EnableDiffuse = false;
    changed.EnableSpecular = false;
    changed.UseHalfwayVector = true;
    const struct {
        const char* what;
        phGlobalLighting record;
        // The count is signed in the record and read back as an unsigned word: -7 becomes
        // 0xFFFFFFF9.
        uint32_t words[7];  // NumLights, then the six switches in member order
    } cases[] = {
        {"fresh", phGlobalLighting{}, {0, 0, kTrue, kTrue, kTrue, kTrue, 0}},
        {"changed", changed, {static_cast<uint32_t>(-7), kTrue, kTrue, 0, kTrue, 0, kTrue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder made inside the loop sees one load, so the expected count is 1 in both
        // passes.
        GlCallRecorder recorder;
        c.record.load();
        // This has to be an assertion, because the next lines index the first upload.
        ASSERT_EQ(recorder.uniformUploads().size(), 1u);
        EXPECT_EQ(recorder.uniformUploads()[0].offset, 0);
        EXPECT_EQ(recorder.uniformUploads()[0].size, phGlobalBlockSize);

        const std::vector<unsigned char> bytes = bufferBytes(phUniformBuffer);
        expectVector(bytes, uniformOffset(first, "GlobalAmbientColor"),
                     c.record.GlobalAmbientColor, "GlobalAmbientColor");
        // Member 0 is the colour checked above, so the loop starts at 1 and the words are shifted
        // by one: i = 1 reads words[0], the light count.
        for (int i = 1; i < phGlobalMemberCount; ++i) {
            EXPECT_EQ(valueAt<uint32_t>(bytes, uniformOffset(first, phGlobalMemberNames[i])),
                      c.words[i - 1])
                << phGlobalMemberNames[i];
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The whole buffer is filled with a known pattern first, so a write anywhere outside the third
// element can be seen byte by byte.
TEST_F(LightingUpload, LightTwoChangesExactlyItsOwnElement) {
    std::vector<unsigned char> pattern(bufferBytes(phUniformBuffer).size());
    for (size_t k = 0; k < pattern.size(); ++k) {
        // Neighbouring bytes differ, as 0x5A, 0x5B, 0x58 for k = 0, 1, 2, so data moved by a few
        // bytes does not pass for untouched data. The sequence repeats after 256 bytes.
        pattern[k] = static_cast<unsigned char>(0x5A ^ k);
    }
    // glBufferSubData writes to whatever is bound to the target, so the shared buffer is bound
    // explicitly.
    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, pattern.size(), pattern.data());

    phLight light;
    light.IsEnabled = true;
    light.IsSpotLight = true;
    light.Position = {-1.5, 2.25, -28.0};
    light.AmbientColor = {0.05, 0.05, 0.0};
    light.DiffuseColor = {0.1, 0.2, 0.3};
    light.SpecularColor = {0.7, 0.7, 0.0};
    light.SpotDirection = {0.0, -0.6, -0.8};
    light.SpotCosCutoff = 0.95f;
    light.SpotExponent = 1.0f;
    // A third, a tiny number and a negative zero reach the buffer unchanged only if the floats are
    // copied bit for bit.
    light.ConstantAttenuation = 1.0f / 3.0f;
    light.LinearAttenuation = 1e-30f;
    light.QuadraticAttenuation = -0.0f;

    // Started after the pattern was written, so that upload is not counted.
    GlCallRecorder recorder;
    light.load(2);
    ASSERT_EQ(recorder.uniformUploads().size(), 1u);
    const GLint start = phLightBlockOffset + 2 * phLightStride;
    EXPECT_EQ(recorder.uniformUploads()[0].offset, start);
    EXPECT_EQ(recorder.uniformUploads()[0].size, phLightStride);

    const std::vector<unsigned char> bytes = bufferBytes(phUniformBuffer);
    ASSERT_EQ(bytes.size(), pattern.size());
    for (size_t k = 0; k < bytes.size(); ++k) {
        // The range is half open: the byte at start + phLightStride already belongs to the next
        // element. The casts keep the comparison between signed numbers.
        const bool inside =
            static_cast<GLint>(k) >= start && static_cast<GLint>(k) < start + phLightStride;
        if (!inside) {
            // An assertion stops at the first wrong byte instead of printing a message for each
            // one.
            ASSERT_EQ(bytes[k], pattern[k]) << "byte " << k << " outside light 2 changed";
        }
    }
    expectLight(bytes, 2, light);

    // A second load of the same record leaves every member as the first wrote it.
    light.load(2);
    EXPECT_EQ(bufferBytes(phUniformBuffer), bytes);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightingUpload, SceneLightsArriveInEyeCoordinates) {
    // The order matters: the angles feed the view matrix, and setupLighting needs that matrix to
    // place the lights. A non-zero elevation mixes y and z, so positions left untransformed would
    // fail.
    viewElevation = 0.25;
    viewAzimuth = 0.0;
    updateViewMatrix();
    GlCallRecorder recorder;
    setupLighting();
    // The global record, then the four lights in index order, one upload each.
    ASSERT_EQ(recorder.uniformUploads().size(), 5u);
    for (int i = 0; i < 4; ++i) {
        // Upload 0 is the global record, so light i is upload i + 1.
        EXPECT_EQ(recorder.uniformUploads()[i + 1].offset, phLightBlockOffset + i * phLightStride);
    }

    std::vector<unsigned char> bytes = bufferBytes(phUniformBuffer);
    EXPECT_EQ(valueAt<uint32_t>(bytes, uniformOffset(first, "NumLights")), 4u);
    expectVector(bytes, uniformOffset(first, "GlobalAmbientColor"), {0.1, 0.1, 0.1}, "ambient");
    EXPECT_EQ(valueAt<uint32_t>(bytes, uniformOffset(first, "UseHalfwayVector")), 0u);

    // The terms are a turn by 0.25 about the x axis, y' = y*c - z*s and z' = y*s + z*c, followed
    // by a shift of -29 along z. The first three lights use (x, 3.5, 0), which gives y of about
    // 3.391 and z of about -28.134; the last uses (0, 2.5, 4), which gives about 1.433 and
    // -24.506.
    const double c = std::cos(0.25);
    const double s = std::sin(0.25);
    // The length of (0, -1, -0.5), the spot direction before it is normalized and turned.
    const double root = std::sqrt(1.25);
    const Vector3 positions[4] = {{-5.0, 3.5 * c, 3.5 * s - 29.0},
                                  {0.0, 3.5 * c, 3.5 * s - 29.0},
                                  {5.0, 3.5 * c, 3.5 * s - 29.0},
                                  {0.0, 2.5 * c - 4.0 * s, 2.5 * s + 4.0 * c - 29.0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(::testing::Message() << "light " << i);
        const GLint offset = lightMemberOffset(i, "Position");
        // Floats near 28 are about 2e-6 apart, so 1e-5 allows for rounding and little more.
        EXPECT_NEAR(valueAt<float>(bytes, offset), positions[i].x, 1e-5);
        EXPECT_NEAR(valueAt<float>(bytes, offset + 4), positions[i].y, 1e-5);
        EXPECT_NEAR(valueAt<float>(bytes, offset + 8), positions[i].z, 1e-5);
        // The record itself must hold the eye-space values, since the buffer is compared with it
        // exactly.
        expectLight(bytes, i, theLights[i]);
    }
    const GLint spot = lightMemberOffset(3, "SpotDirection");
    const float direction[3] = {valueAt<float>(bytes, spot), valueAt<float>(bytes, spot + 4),
                                valueAt<float>(bytes, spot + 8)};
    EXPECT_NEAR(direction[0], 0.0, 1e-7);
    // A direction is turned but not shifted, so the -29 is missing here. The expected values are
    // about -0.756 and -0.655.
    EXPECT_NEAR(direction[1], (-c + 0.5 * s) / root, 1e-6);
    EXPECT_NEAR(direction[2], (-s - 0.5 * c) / root, 1e-6);
    EXPECT_NEAR(std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                          direction[2] * direction[2]),
                1.0, 1e-6);
    EXPECT_EQ(valueAt<uint32_t>(bytes, lightMemberOffset(3, "SpotCosCutoff")), bitsOf(0.95f));

    // Switching light 2 off reaches the buffer with the next update; on again restores it.
    for (bool enabled : {false, true}) {
        // Changing the record alone does not touch the buffer; the update call uploads it. Light 1
        // is checked as well, to show that its neighbour's switch leaves it on.
        theLights[2].IsEnabled = enabled;
        updateLightsEyeSpace();
        bytes = bufferBytes(phUniformBuffer);
        EXPECT_EQ(valueAt<uint32_t>(bytes, lightMemberOffset(2, "IsEnabled")),
                  enabled ? kTrue : 0u);
        EXPECT_EQ(valueAt<uint32_t>(bytes, lightMemberOffset(1, "IsEnabled")), kTrue);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
