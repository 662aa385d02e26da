#pragma once
// Arithmetic on the program's double-precision Vector3 that the tests need and the program does
// not: sums, differences, scaling, dot and cross products. The tests' one vector type is
// Vector3; the CPU lighting reference and the mesh and shading tests use these.

#include "math/Vector3.h"

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vector3 operator-(const Vector3& a) {
    return {-a.x, -a.y, -a.z};
}

inline Vector3 operator*(double s, const Vector3& a) {
    return {s * a.x, s * a.y, s * a.z};
}

// Component by component, as colours are multiplied.
inline Vector3 times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

inline double dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vector3 unit(Vector3 v) {
    v.normalize();
    return v;
}
