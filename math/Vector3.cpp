/*
 * Computes a vector's Euclidean length and uses it for normalising.
 */
#include "math/Vector3.h"

#include <cmath>

double Vector3::length() const {
    return std::sqrt(x * x + y * y + z * z);
}

void Vector3::normalize() {
    // Taken before the writes below change what length() reads.
    const double inverseLength = 1.0 / length();
    x *= inverseLength;
    y *= inverseLength;
    z *= inverseLength;
}
