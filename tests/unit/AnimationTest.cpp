// One frame of the animation: the phase advances by the speed and wraps into [0, 1).

#include <gtest/gtest.h>

#include "scene/SceneObjects.h"

#include <cfloat>
#include <cmath>

TEST(AnimationStep, AdvancesByTheSpeedAndWrapsToTheFractionalPart) {
    const struct {
        double phase, speed, expected;
    } cases[] = {
        {0.0, 0.001, 0.001}, {0.95, 0.1, 0.05},  // across the end of the cycle, without a jump
        {0.5, 2.3, 0.8},                         // a speed above 1 keeps only the fractional part
        {0.5, 0.5, 0.0},                         // exactly 1 is the start of the next cycle
        {0.25, 7.0, 0.25},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(advancedAnimPhase(c.phase, c.speed), c.expected, 1e-12)
            << c.phase << " + " << c.speed;
    }
}

TEST(AnimationStep, StaysWithinTheCycleAtTheLimitsOfTheSpeed) {
    const double justBelowOne = std::nextafter(1.0, 0.0);
    const struct {
        double phase, speed;
    } cases[] = {
        {0.5, DBL_MAX},          {justBelowOne, DBL_MAX},
        {justBelowOne, DBL_MIN}, {justBelowOne, 1e-17},  // the sum rounds to exactly 1
        {0.0, DBL_MIN},          {0.3, 1e300},
    };
    for (const auto& c : cases) {
        const double next = advancedAnimPhase(c.phase, c.speed);
        EXPECT_GE(next, 0.0) << c.phase << " + " << c.speed;
        EXPECT_LT(next, 1.0) << c.phase << " + " << c.speed;
    }
}

TEST(AnimationStep, AThousandFramesAtTheInitialSpeedMakeOneOrbit) {
    double phase = 0.0;
    for (int frame = 0; frame < 999; ++frame) {
        phase = advancedAnimPhase(phase, 0.001);
    }
    EXPECT_NEAR(phase, 0.999, 1e-9);
    phase = advancedAnimPhase(phase, 0.001);
    EXPECT_TRUE(phase < 1e-9 || phase > 1.0 - 1e-9) << phase;
}
