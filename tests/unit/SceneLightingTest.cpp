// The scene's lights in eye coordinates. The lighting module has no layout in this binary, so
// every load is skipped and the records can be checked without an OpenGL context.

#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "scene/SceneLights.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// For values that went through the view's rotation or a square root, where rounding makes exact
// equality too strict.
void expectNear(const Vector3& actual, const Vector3& expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each test starts from the same view and freshly set up lights. These are globals shared with the
// rest of the binary, so the fixture sets them again afterwards as well.
class SceneLighting : public ::testing::Test {
protected:
    void SetUp() override {
        viewElevation = 0.25;
        viewAzimuth = 0.0;
        // The matrix has to be current before setupLighting runs: the start view test reads
        // eye-space positions straight after SetUp, with no further update.
        updateViewMatrix();
        setupLighting();
    }
    // Undoes changed angles, an overwritten viewMatrix and the lights derived from them. It does
    // not touch useHalfway, so a test that changes that switch must reset it itself.
    void TearDown() override { SetUp(); }
};

// The lights as they are meant to be, written out here rather than read from the scene, so that a
// changed colour, position, cone or exponent fails.
struct DesignedLight {
    const char* name;
    // In world coordinates, unlike Position in the scene's records, which is in eye coordinates.
    // The two can be compared only under an identity view.
    Vector3 worldPosition;
    Vector3 ambient;
    Vector3 diffuse;
    Vector3 specular;
    bool spot;
    // The cosine of the cone's half angle, not the angle: 0.95 is about 18.2 degrees.
    float spotCosCutoff;
    float spotExponent;
};
// In the order of theLights, since the test pairs the entries by index.
const DesignedLight kDesignedLights[] = {
    {"white",
     {-5.0, 7.0, 0.0},
     {0.1, 0.1, 0.1},
     {0.4, 0.4, 0.4},
     {0.9, 0.9, 0.9},
     false,
     0.0f,
     0.0f},
    {"yellow",
     {0.0, 7.0, 0.0},
     {0.05, 0.05, 0.0},
     {0.2, 0.2, 0.0},
     {0.7, 0.7, 0.0},
     false,
     0.0f,
     0.0f},
    {"cyan",
     {5.0, 7.0, 0.0},
     {0.0, 0.1, 0.1},
     {0.0, 0.4, 0.4},
     {0.0, 0.7, 0.7},
     false,
     0.0f,
     0.0f},
    {"spot",
     {0.0, 6.0, 4.0},
     {0.0, 0.0, 0.0},
     {0.6, 0.6, 0.6},
     {0.0, 0.0, 0.0},
     true,
     0.95f,
     1.0f},
};
// Left at its natural length, the square root of 1.25. The scene's record holds the unit vector,
// so the test normalizes a copy before comparing.
const Vector3 kDesignedSpotWorldDirection{0.0, -1.0, -0.5};
const Vector3 kDesignedGlobalAmbient{0.1, 0.1, 0.1};

// Compares without a tolerance, for values that are assigned or pass through an identity matrix
// and so pick up no rounding.
void expectEqual(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

}  // namespace

TEST_F(SceneLighting, StartViewPutsTheLightsWhereTheEyeSeesThem) {
    const double c = std::cos(0.25);
    const double s = std::sin(0.25);
    // The view orbits a point at height 3.5 from 29 units away. A light at height 7 is 3.5 above
    // that point, and turning by the elevation splits this into 3.5 cos and 3.5 sin, giving about
    // (0, 3.391, -28.134).
    const Vector3 pointLight{0.0, 3.5 * c, 3.5 * s - 29.0};
    expectNear(theLights[0].Position, {-5.0, pointLight.y, pointLight.z});
    expectNear(theLights[1].Position, pointLight);
    expectNear(theLights[2].Position, {5.0, pointLight.y, pointLight.z});
    // The spot light is 2.5 above the orbited point and 4 towards positive z, so both offsets mix
    // in the rotation: about (0, 1.433, -24.506).
    expectNear(theLights[3].Position, {0.0, 2.5 * c - 4.0 * s, 2.5 * s + 4.0 * c - 29.0});

    // The length of (0, -1, -0.5). A direction is only rotated, so the 29 units of distance do not
    // appear in the expected vector, about (0, -0.756, -0.655).
    const double root = std::sqrt(1.25);
    expectNear(theLights[3].SpotDirection, {0.0, (-c + 0.5 * s) / root, (-s - 0.5 * c) / root});
    for (const phLight& light : theLights) {
        EXPECT_FALSE(light.IsDirectional);
    }
}

TEST_F(SceneLighting, SpotDirectionStaysAUnitVectorWhateverTheView) {
    // The elevations of 1.52 and -1.52 come close to looking straight down and up, as a quarter
    // turn is about 1.571.
    const double angles[][2] = {{0.25, 0.0}, {1.52, 3.0}, {-1.52, -3.1}, {0.0, 1.0}};
    for (const auto& angle : angles) {
        viewElevation = angle[0];
        viewAzimuth = angle[1];
        updateViewMatrix();
        // The lights do not follow the view by themselves: the matrix is rebuilt first, then the
        // eye-space records are derived from it.
        updateLightsEyeSpace();
        EXPECT_NEAR(theLights[3].SpotDirection.length(), 1.0, 1e-12);
        // The light above the centre stays 3.5 units above the point the view orbits.
        EXPECT_NEAR(theLights[1].Position.z, -29.0 + 3.5 * std::sin(angle[0]), 1e-12);
    }
}

TEST_F(SceneLighting, InitialValuesOfTheGlobalRecordAndTheLights) {
    EXPECT_EQ(theGlobalLighting.NumLights, 4);
    expectEqual(theGlobalLighting.GlobalAmbientColor, kDesignedGlobalAmbient, "global ambient");
    EXPECT_FALSE(theGlobalLighting.UseHalfwayVector);
    EXPECT_FALSE(theGlobalLighting.LocalViewer);
    EXPECT_TRUE(theGlobalLighting.EnableEmissive);
    EXPECT_TRUE(theGlobalLighting.EnableDiffuse);
    EXPECT_TRUE(theGlobalLighting.EnableAmbient);
    EXPECT_TRUE(theGlobalLighting.EnableSpecular);

    // A view that only translates by nothing: every eye coordinate is the world coordinate.
    viewMatrix.setTranslation(0.0, 0.0, 0.0);
    updateLightsEyeSpace();
    // The loop indexes both arrays by the same i, so a table of another length has to stop the
    // test before it.
    ASSERT_EQ(std::size(kDesignedLights), static_cast<size_t>(kNumLights));
    for (int i = 0; i < kNumLights; ++i) {
        const DesignedLight& designed = kDesignedLights[i];
        const phLight& light = theLights[i];
        SCOPED_TRACE(designed.name);
        EXPECT_TRUE(light.IsEnabled);
        EXPECT_FALSE(light.IsAttenuated);
        EXPECT_FALSE(light.IsDirectional);
        EXPECT_EQ(light.IsSpotLight, designed.spot);
        expectEqual(light.Position, designed.worldPosition, "position");
        expectEqual(light.AmbientColor, designed.ambient, "ambient");
        expectEqual(light.DiffuseColor, designed.diffuse, "diffuse");
        expectEqual(light.SpecularColor, designed.specular, "specular");
        EXPECT_EQ(light.SpotCosCutoff, designed.spotCosCutoff);
        EXPECT_EQ(light.SpotExponent, designed.spotExponent);
        EXPECT_EQ(light.ConstantAttenuation, 1.0f);
        EXPECT_EQ(light.LinearAttenuation, 0.0f);
        EXPECT_EQ(light.QuadraticAttenuation, 0.0f);
    }
    Vector3 spotDirection = kDesignedSpotWorldDirection;
    spotDirection.normalize();
    // Uses the tolerance because normalizing rounds; about (0, -0.894, -0.447).
    expectNear(theLights[kSpotLight].SpotDirection, spotDirection);
    for (int i = 0; i < kNumPointLights; ++i) {
        expectEqual(theLights[i].SpotDirection, {0.0, 0.0, -1.0}, "a point light's direction");
    }
}

TEST_F(SceneLighting, HalfwaySwitchIsCopiedIntoTheGlobalRecord) {
    useHalfway = true;
    setupLighting();
    EXPECT_TRUE(theGlobalLighting.UseHalfwayVector);
    // Must come before TearDown, whose setupLighting copies the switch again. Left on, it would
    // carry over into the global record for the tests that follow.
    useHalfway = false;
}
