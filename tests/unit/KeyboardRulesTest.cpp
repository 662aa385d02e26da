// The pure rules of the key commands: mesh resolution steps, view angle limits and wrapping,
// and the animation speed factors with their bounds.

#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "input/Keyboard.h"

#include <cfloat>
#include <cmath>

// Feeds plain numbers to the step functions behind the keys and checks the value each returns. The
// functions take the current value and give back the next, so a held key is imitated by passing
// the result in again. Each group has its own behaviour at the edge: resolution, elevation and
// speed stop at a bound, while azimuth wraps round.
TEST(KeyboardMeshRes, StepsWithinThreeToEighty) {
    const struct {
        int from, up, down;
    } cases[] = {
        {3, 4, 3}, {4, 5, 3}, {5, 6, 4}, {40, 41, 39}, {78, 79, 77}, {79, 80, 78}, {80, 80, 79},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(raisedMeshRes(c.from), c.up) << c.from;
        EXPECT_EQ(loweredMeshRes(c.from), c.down) << c.from;
    }
}

TEST(KeyboardElevation, StepsByOneHundredthAndStopsShortOfVertical) {
    EXPECT_DOUBLE_EQ(raisedElevation(0.25), 0.26);
    EXPECT_DOUBLE_EQ(loweredElevation(0.25), 0.24);
    EXPECT_EQ(kMaxViewElevation, M_PI / 2 - 0.05);

    double up = 0.25;
    double down = 0.25;
    // The upper limit is passed on step 128 and the lower on step 178, so 400 repeats also test
    // staying there.
    for (int repeat = 0; repeat < 400; ++repeat) {
        up = raisedElevation(up);
        down = loweredElevation(down);
        ASSERT_LE(up, 1.5207963267948965);
        ASSERT_GE(down, -1.5207963267948965);
    }
    // Exact equality demands that the last step lands on the limit, not merely below it.
    EXPECT_EQ(up, 1.5207963267948965);
    EXPECT_EQ(down, -1.5207963267948965);
}

TEST(KeyboardAzimuth, WrapsOnlyStrictlyBeyondPi) {
    const double twoPi = 2 * M_PI;
    EXPECT_DOUBLE_EQ(azimuthTurnedRight(0.0), 0.01);
    EXPECT_DOUBLE_EQ(azimuthTurnedLeft(0.0), -0.01);
    // 3.14 + 0.01 is beyond pi, so a full turn is taken off: about -3.133.
    EXPECT_DOUBLE_EQ(azimuthTurnedRight(3.14), 3.15 - twoPi);
    EXPECT_DOUBLE_EQ(azimuthTurnedLeft(-3.14), twoPi - 3.15);

    // Values whose step lands exactly on +-pi keep it.
    ASSERT_EQ((M_PI - 0.01) + 0.01, M_PI);
    // The assertion before it confirms that the rounded sum really hits pi; otherwise this would
    // test a different case.
    EXPECT_EQ(azimuthTurnedRight(M_PI - 0.01), M_PI);
    ASSERT_EQ((-M_PI + 0.01) - 0.01, -M_PI);
    EXPECT_EQ(azimuthTurnedLeft(-M_PI + 0.01), -M_PI);

    double right = 0.0;
    double left = 0.0;
    // 2000 steps make 20 radians, a little over three turns each way.
    for (int repeat = 0; repeat < 2000; ++repeat) {
        right = azimuthTurnedRight(right);
        left = azimuthTurnedLeft(left);
        ASSERT_LE(std::fabs(right), M_PI);
        ASSERT_LE(std::fabs(left), M_PI);
    }
}

TEST(KeyboardAnimSpeed, TwoPressesDoubleOrHalveTheSpeed) {
    EXPECT_EQ(fasterAnimSpeed(0.001), 0.001 * std::sqrt(2.0));
    EXPECT_EQ(slowerAnimSpeed(0.001), 0.001 * std::sqrt(0.5));
    EXPECT_NEAR(fasterAnimSpeed(fasterAnimSpeed(0.001)), 0.002, 1e-15);
    EXPECT_NEAR(slowerAnimSpeed(slowerAnimSpeed(0.001)), 0.0005, 1e-15);

    double speed = 0.001;
    for (int press = 0; press < 20; ++press) {
        speed = fasterAnimSpeed(speed);
    }
    // Twenty factors of sqrt(2) make 2^10 = 1024; the tolerance absorbs their rounding.
    EXPECT_NEAR(speed, 1.024, 1e-12);
    for (int press = 0; press < 20; ++press) {
        speed = slowerAnimSpeed(speed);
    }
    EXPECT_NEAR(speed, 0.001, 1e-15);
}

TEST(KeyboardAnimSpeed, StaysFiniteAndPositiveHoweverLongAKeyIsHeld) {
    double fast = 0.001;
    double slow = 0.001;
    // Unbounded, 5000 presses would scale by 2^2500 or 2^-2500, far outside the range of a double,
    // ending in infinity or zero. No factor could move the speed away from either again.
    for (int press = 0; press < 5000; ++press) {
        fast = fasterAnimSpeed(fast);
        slow = slowerAnimSpeed(slow);
    }
    EXPECT_EQ(fast, DBL_MAX);
    EXPECT_EQ(slow, DBL_MIN);
    // From the bounds, the opposite key moves the speed again.
    EXPECT_LT(slowerAnimSpeed(fast), DBL_MAX);
    EXPECT_GT(fasterAnimSpeed(slow), DBL_MIN);
}
