/*
 * Builds and applies 4 by 4 matrices stored column by column, so row r of column c is m[4 * c +
 * r]. The set methods replace the whole matrix, while translate, scale and rotate multiply on the
 * right, so the step added last acts on a point first.
 */
#include "math/Matrix4.h"

#include <cmath>

void Matrix4::setTranslation(double tx, double ty, double tz) {
    for (double& element : m) {
        element = 0.0;
    }
    m[0] = m[5] = m[10] = m[15] = 1.0;
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
}

void Matrix4::setFrustum(double left, double right, double bottom, double top, double nearDist,
                         double farDist) {
    for (double& element : m) {
        element = 0.0;
    }
    const double p = 1.0 / (right - left);
    const double q = 1.0 / (top - bottom);
    const double u = 1.0 / (nearDist - farDist);
    m[0] = 2.0 * nearDist * p;
    m[8] = (right + left) * p;
    m[5] = 2.0 * nearDist * q;
    m[9] = (top + bottom) * q;
    // Depth ends up in -1..1 after the division by w = -z. With near 1 and far 3, m[10] is -2 and
    // m[14] is -3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
    m[10] = (farDist + nearDist) * u;
    m[14] = 2.0 * farDist * nearDist * u;
    m[11] = -1.0;
}

// n must not be this matrix itself, because its elements are still read after rows here have been
// overwritten.
void Matrix4::postMultiply(const Matrix4& n) {
    // A row of the product depends only on the same row of M, so each row can be
    // overwritten as soon as it is computed.
    for (int i = 0; i < 4; ++i) {
        const double r0 = m[i];
        const double r1 = m[4 + i];
        const double r2 = m[8 + i];
        const double r3 = m[12 + i];
        for (int c = 0; c < 4; ++c) {
            m[4 * c + i] =
                r0 * n.m[4 * c] + r1 * n.m[4 * c + 1] + r2 * n.m[4 * c + 2] + r3 * n.m[4 * c + 3];
        }
    }
}

void Matrix4::translate(double tx, double ty, double tz) {
    for (int r = 0; r < 4; ++r) {
        // Only the last column changes in a product with a translation, so no full multiplication
        // is needed.
        m[12 + r] += tx * m[r] + ty * m[4 + r] + tz * m[8 + r];
    }
}

void Matrix4::scale(double sx, double sy, double sz) {
    for (int r = 0; r < 4; ++r) {
        m[r] *= sx;
        m[4 + r] *= sy;
        m[8 + r] *= sz;
    }
}

// theta is in radians and the axis may have any length but zero. A quarter turn about z takes the
// x axis to the y axis.
Matrix4& Matrix4::rotate(double theta, double x, double y, double z) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double t = 1.0 - c;
    const double inverseLength = 1.0 / std::sqrt(x * x + y * y + z * z);
    x *= inverseLength;
    y *= inverseLength;
    z *= inverseLength;

    Matrix4 r;
    r.m[0] = t * x * x + c;
    r.m[1] = t * x * y + z * s;
    r.m[2] = t * x * z - y * s;
    r.m[4] = t * x * y - z * s;
    r.m[5] = t * y * y + c;
    r.m[6] = t * y * z + x * s;
    r.m[8] = t * x * z + y * s;
    r.m[9] = t * y * z - x * s;
    r.m[10] = t * z * z + c;
    r.m[15] = 1.0;
    postMultiply(r);
    return *this;
}

// Divides by m[15] alone, so the bottom row must be 0, 0, 0, m[15]; a matrix from setFrustum does
// not qualify.
Vector3 Matrix4::transformPoint(const Vector3& p) const {
    const double w = 1.0 / m[15];
    return Vector3((m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) * w,
                   (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) * w,
                   (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) * w);
}

Vector3 Matrix4::transformDirection(const Vector3& d) const {
    return Vector3(m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
                   m[2] * d.x + m[6] * d.y + m[10] * d.z);
}

float* Matrix4::dumpByColumns(float* out) const {
    for (int k = 0; k < 16; ++k) {
        out[k] = static_cast<float>(m[k]);
    }
    return out;
}
