// The camera: the orbit view around (0, 3.5, 0) and the frustum that follows the framebuffer.

#include <gtest/gtest.h>

#include "camera/Camera.h"

#include <cmath>

namespace {

// The fixed 1e-12 leaves room for the rounding of sines and cosines in the view matrix.
void expectPoint(const Vector3& actual, double x, double y, double z) {
    EXPECT_NEAR(actual.x, x, 1e-12);
    EXPECT_NEAR(actual.y, y, 1e-12);
    EXPECT_NEAR(actual.z, z, 1e-12);
}

// Keeps the view angles of other tests apart from this one's.
class ViewAngles : public ::testing::Test {
protected:
    // viewMatrix is computed from the two angles, so they are reset first and the matrix is
    // rebuilt after them.
    void TearDown() override {
        viewElevation = 0.25;
        viewAzimuth = 0.0;
        updateViewMatrix();
    }
};

}  // namespace

// One half extent stays at its minimum and the other grows with the aspect ratio: 1600 by 600
// keeps 6 and widens to 6 * 1600 / 600 = 16, while 600 by 800 keeps 8 and heightens to 8 * 800 /
// 600 = 10.67.
TEST(FramebufferProjection, KeepsTheAspectRatioAndAtLeastEightBySix) {
    const struct {
        int width, height;
        double halfWidth, halfHeight;
    } cases[] = {
        {800, 600, 8.0, 6.0},  {1600, 600, 16.0, 6.0}, {600, 800, 8.0, 6.0 * 16.0 / 9.0},
        {0, 0, 8.0, 8.0},       // a minimised window counts as 1 by 1
        {0, 600, 8.0, 4800.0},  // ratio 1/800
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " by " << c.height);
        const FrustumHalfExtents half = frustumHalfExtents(c.width, c.height);
        EXPECT_NEAR(half.halfWidth, c.halfWidth, 1e-12);
        // Looser than the width's tolerance because the height reaches 4800, where neighbouring
        // doubles are already about 9e-13 apart.
        EXPECT_NEAR(half.halfHeight, c.halfHeight, 1e-9);

        const Matrix4 p = framebufferProjection(c.width, c.height);
        // These are the elements of an OpenGL frustum, column by column, with near 20 and far 38:
        // -(38 + 20) / 18 in element 10 and -2 * 38 * 20 / 18 in element 14.
        EXPECT_NEAR(p.m[0], 20.0 / c.halfWidth, 1e-12);
        EXPECT_NEAR(p.m[5], 20.0 / c.halfHeight, 1e-12);
        EXPECT_NEAR(p.m[10], -58.0 / 18.0, 1e-12);
        EXPECT_EQ(p.m[11], -1.0);
        EXPECT_NEAR(p.m[14], -1520.0 / 18.0, 1e-12);
        // Elements 8 and 9 are zero because the frustum is symmetric about the view axis.
        for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) {
            EXPECT_EQ(p.m[k], 0.0) << "element " << k;
        }
    }
}

TEST(FramebufferProjection, ElementValuesOfTheCommonSizes) {
    EXPECT_DOUBLE_EQ(framebufferProjection(800, 600).m[0], 2.5);
    EXPECT_DOUBLE_EQ(framebufferProjection(800, 600).m[5], 20.0 / 6.0);
    EXPECT_DOUBLE_EQ(framebufferProjection(1600, 600).m[0], 1.25);
    EXPECT_DOUBLE_EQ(framebufferProjection(600, 800).m[0], 2.5);
    EXPECT_DOUBLE_EQ(framebufferProjection(600, 800).m[5], 15.0 / 8.0);
}

TEST_F(ViewAngles, StartViewLooksAtTheCentreFrom29UnitsAway) {
    updateViewMatrix();
    expectPoint(viewMatrix.transformPoint({0.0, 3.5, 0.0}), 0.0, 0.0, -29.0);
    // The origin lies 3.5 below the centre, and world up has the eye components (0, cos 0.25, sin
    // 0.25), so both y and z shift by -3.5 times those.
    expectPoint(viewMatrix.transformPoint({0.0, 0.0, 0.0}), 0.0, -3.5 * std::cos(0.25),
                -29.0 - 3.5 * std::sin(0.25));
    // The eye is on the +z side, about 7.17 units above the centre.
    expectPoint(
        viewMatrix.transformPoint({0.0, 3.5 + 29.0 * std::sin(0.25), 29.0 * std::cos(0.25)}), 0.0,
        0.0, 0.0);
}

// The steepest elevations are 0.05 short of a right angle, where world up still has the eye y
// component sin 0.05, about 0.05.
TEST_F(ViewAngles, EyeOrbitsTheCentreAtEveryAngle) {
    const struct {
        double elevation, azimuth;
    } cases[] = {{0.25, 0.0},
                 {1.5207963267948965, 0.0},
                 {-1.5207963267948965, 0.5},
                 {0.0, 3.14159265358979},
                 {0.7, -2.0},
                 {0.25, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.elevation << ", " << c.azimuth);
        viewElevation = c.elevation;
        viewAzimuth = c.azimuth;
        updateViewMatrix();
        const double e = c.elevation;
        const double a = c.azimuth;
        const Vector3 eye{29.0 * std::cos(e) * std::sin(a), 3.5 + 29.0 * std::sin(e),
                          29.0 * std::cos(e) * std::cos(a)};
        // The eye and the centre fix the position and the line of sight but leave roll free, which
        // the check of the up direction narrows.
        expectPoint(viewMatrix.transformPoint(eye), 0.0, 0.0, 0.0);
        expectPoint(viewMatrix.transformPoint({0.0, 3.5, 0.0}), 0.0, 0.0, -29.0);
        // The world's up direction never points away from the eye's up direction.
        EXPECT_GT(viewMatrix.transformDirection({0.0, 1.0, 0.0}).y, 0.0);
    }
}
