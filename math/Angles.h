#pragma once
// The half and full turn, in double precision for the view and the animation (camera/,
// scene/SceneObjects) and as the nearest floats for the mesh generators (geometry/,
// scene/GroundMeshes), with the sine and cosine those generators take of a float angle.

#include <cmath>

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// The generators work in single precision, the precision of the buffers, so their angles are
// products of these single-precision constants.
constexpr float kPiFloat = 3.1415927f;
constexpr float kTwoPiFloat = 6.2831855f;
static_assert(kPiFloat == float(kPi) && kTwoPiFloat == float(kTwoPi), "the nearest floats");

// Sine and cosine of a single-precision angle, evaluated in double and rounded once, so the
// result does not depend on the platform's single-precision functions.
inline float sineOf(float angle) {
    return float(std::sin(double(angle)));
}
inline float cosineOf(float angle) {
    return float(std::cos(double(angle)));
}
