#pragma once
// Double-precision 4x4 matrix stored column-major, as OpenGL expects: the element in row r and
// column c is m[4c + r]. Every transforming operation multiplies on the right (M <- M x X), so in
// a chain the operation named last acts first on a vertex. The camera and the scene build every
// view, projection and model-view matrix with it; dumpByColumns hands one to OpenGL.

#include "math/Vector3.h"

class Matrix4 {
public:
    double m[16] = {};

    // Identity with column 3 = (tx, ty, tz, 1).
    void setTranslation(double tx, double ty, double tz);
    // The perspective matrix of the classic OpenGL frustum; nearDist and farDist are positive.
    void setFrustum(double left, double right, double bottom, double top, double nearDist,
                    double farDist);
    // M <- M x n, in place, row by row; n must not be this matrix.
    void postMultiply(const Matrix4& n);
    void translate(double tx, double ty, double tz);
    void scale(double sx, double sy, double sz);
    // Right-handed rotation by theta radians about the axis (x, y, z) of any non-zero length.
    Matrix4& rotate(double theta, double x, double y, double z);
    // Treats the matrix as affine and divides by element 15 only.
    Vector3 transformPoint(const Vector3& p) const;
    // The upper-left 3x3 block times d: no translation, no normalisation.
    Vector3 transformDirection(const Vector3& d) const;
    // Writes the sixteen elements in storage order as floats; returns out.
    float* dumpByColumns(float* out) const;
};
