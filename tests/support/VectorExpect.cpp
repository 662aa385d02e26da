/*
 * Compares x, y and z in separate non-fatal checks, so one call can report up to three failures.
 */
#include "VectorExpect.h"

#include <gtest/gtest.h>

void expectWithin(const Vector3& actual, const Vector3& expected, double tolerance,
                  const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
