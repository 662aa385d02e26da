#pragma once
// Double-precision 3-vector for positions, directions and RGB colours, used by the matrices,
// the lighting and material records and the scene's lights. Values are converted to float
// only when they are handed to OpenGL.

class Vector3 {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vector3() = default;
    Vector3(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

    double length() const;
    // Divides by the length, in place; a zero vector is not guarded against.
    void normalize();
};
