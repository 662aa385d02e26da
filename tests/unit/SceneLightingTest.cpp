// The scene's lights in eye coordinates. The lighting module has no layout in this binary, so
// every load is skipped and the records can be checked without an OpenGL context.

#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "scene/SceneLights.h"

#include <cmath>

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SceneLighting : public ::testing::Test {
protected:
    void SetUp() override {
        viewElevation = 0.25;
        viewAzimuth = 0.0;
        updateViewMatrix();
        setupLighting();
    }
    void TearDown() override { SetUp(); }
};

}  // namespace

TEST_F(SceneLighting, StartViewPutsTheLightsWhereTheEyeSeesThem) {
    const double c = std::cos(0.25);
    const double s = std::sin(0.25);
    const Vector3 pointLight{0.0, 3.5 * c, 3.5 * s - 29.0};
    expectNear(theLights[0].Position, {-5.0, pointLight.y, pointLight.z});
    expectNear(theLights[1].Position, pointLight);
    expectNear(theLights[2].Position, {5.0, pointLight.y, pointLight.z});
    expectNear(theLights[3].Position, {0.0, 2.5 * c - 4.0 * s, 2.5 * s + 4.0 * c - 29.0});

    const double root = std::sqrt(1.25);
    expectNear(theLights[3].SpotDirection, {0.0, (-c + 0.5 * s) / root, (-s - 0.5 * c) / root});
    for (const phLight& light : theLights) {
        EXPECT_FALSE(light.IsDirectional);
    }
}

TEST_F(SceneLighting, SpotDirectionStaysAUnitVectorWhateverTheView) {
    const double angles[][2] = {{0.25, 0.0}, {1.52, 3.0}, {-1.52, -3.1}, {0.0, 1.0}};
    for (const auto& angle : angles) {
        viewElevation = angle[0];
        viewAzimuth = angle[1];
        updateViewMatrix();
        updateLightsEyeSpace();
        EXPECT_NEAR(theLights[3].SpotDirection.length(), 1.0, 1e-12);
        // The light above the centre stays 3.5 units above the point the view orbits.
        EXPECT_NEAR(theLights[1].Position.z, -29.0 + 3.5 * std::sin(angle[0]), 1e-12);
    }
}

TEST_F(SceneLighting, InitialValuesOfTheGlobalRecordAndTheLights) {
    EXPECT_EQ(theGlobalLighting.NumLights, 4);
    expectNear(theGlobalLighting.GlobalAmbientColor, {0.1, 0.1, 0.1}, 0.0);
    EXPECT_FALSE(theGlobalLighting.UseHalfwayVector);
    EXPECT_FALSE(theGlobalLighting.LocalViewer);

    const float cutoff = 0.95f;
    EXPECT_EQ(theLights[3].SpotCosCutoff, cutoff);
    EXPECT_TRUE(theLights[3].IsSpotLight);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(theLights[i].IsSpotLight) << i;
    }
    for (const phLight& light : theLights) {
        EXPECT_TRUE(light.IsEnabled);
        EXPECT_FALSE(light.IsAttenuated);
    }
}

TEST_F(SceneLighting, HalfwaySwitchIsCopiedIntoTheGlobalRecord) {
    useHalfway = true;
    setupLighting();
    EXPECT_TRUE(theGlobalLighting.UseHalfwayVector);
    useHalfway = false;
}
