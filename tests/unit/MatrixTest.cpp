// Vectors and matrices: storage order, multiplication order and the exact formulas.

#include <gtest/gtest.h>

#include "math/Matrix4.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

Matrix4 identity() {
    Matrix4 m;
    // A translation by nothing is the identity. This relies on setTranslation writing all sixteen
    // elements, whatever the matrix held before.
    m.setTranslation(0.0, 0.0, 0.0);
    return m;
}

// The default tolerance suits chained operations; the quarter-turn tests pass a tighter one.
void expectPoint(const Vector3& actual, double x, double y, double z, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

// A matrix with distinct entries everywhere, to see which elements an operation reads.
Matrix4 distinctEntries() {
    Matrix4 m;
    for (int k = 0; k < 16; ++k) {
        // Runs from 1.0 to 8.5 in steps of a half. Both float and double hold these values
        // exactly, so tests can compare them without rounding.
        m.m[k] = 1.0 + k * 0.5;
    }
    return m;
}

}  // namespace

TEST(Matrix4, SetTranslationDumpsColumnMajorFloats) {
    Matrix4 m;
    m.setTranslation(0.0, 0.0, -29.0);
    float out[16];
    // Returning the caller's buffer lets the call itself be used as an argument.
    EXPECT_EQ(m.dumpByColumns(out), out);
    // Each group of four is a column, so the translation sits in elements 12 to 14 and -29 lands
    // at index 14.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -29, 1};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(out[k], expected[k]) << "element " << k;
    }
}

TEST(Matrix4, DumpByColumnsRoundsEachElementToNearestFloat) {
    Matrix4 m = distinctEntries();
    // 0.1 has no exact float, so this element is the one that shows the rounding.
    m.m[7] = 0.1;
    float out[16];
    m.dumpByColumns(out);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(out[k], static_cast<float>(m.m[k]));
    }
}

TEST(Matrix4, PostMultiplyPutsTheArgumentOnTheRight) {
    // M x N differs from N x M; check against the textbook product element by element.
    const Matrix4 a = distinctEntries();
    Matrix4 b;
    for (int k = 0; k < 16; ++k) {
        // Irregular values without symmetry, so a swapped order or a transposed index cannot give
        // the right product by chance.
        b.m[k] = std::sin(k + 1.0);
    }
    // Multiplies a copy, because the check below still needs the original left factor.
    Matrix4 product = a;
    product.postMultiply(b);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Element (row, col) is stored at 4 * col + row: this sums a's row against b's
                // column.
                sum += a.m[4 * k + row] * b.m[4 * col + k];
            }
            EXPECT_NEAR(product.m[4 * col + row], sum, 1e-12) << row << "," << col;
        }
    }
}

struct ChainCase {
    const char* name;
    bool translateFirst;
    // The image of (1, 1, 1). Translate then scale doubles the point first: (2, 2, 2) + (1, 2, 3)
    // = (3, 4, 5). Scale then translate moves it first: (2, 3, 4) * 2 = (4, 6, 8).
    Vector3 expected;
};

class TranslateScaleOrder : public ::testing::TestWithParam<ChainCase> {};

TEST_P(TranslateScaleOrder, LastOperationActsFirstOnThePoint) {
    const ChainCase& c = GetParam();
    Matrix4 m = identity();
    if (c.translateFirst) {
        m.translate(1.0, 2.0, 3.0);
        m.scale(2.0, 2.0, 2.0);
    } else {
        m.scale(2.0, 2.0, 2.0);
        m.translate(1.0, 2.0, 3.0);
    }
    expectPoint(m.transformPoint({1.0, 1.0, 1.0}), c.expected.x, c.expected.y, c.expected.z);
}

// The names become part of the test names, so they must be unique and contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Matrix4, TranslateScaleOrder,
                         ::testing::Values(ChainCase{"TranslateThenScale", true, {3, 4, 5}},
                                           ChainCase{"ScaleThenTranslate", false, {4, 6, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Matrix4, TranslateAndScaleEqualMultiplyingByTheirMatrices) {
    // A base with no zeros, its bottom row included, exposes a shortcut that updates only some of
    // the elements.
    const Matrix4 base = distinctEntries();
    Matrix4 viaTranslate = base;
    viaTranslate.translate(0.5, -2.0, 3.0);
    Matrix4 viaProduct = base;
    Matrix4 t;
    t.setTranslation(0.5, -2.0, 3.0);
    viaProduct.postMultiply(t);

    Matrix4 viaScale = base;
    viaScale.scale(2.0, -3.0, 0.25);
    Matrix4 viaScaleProduct = base;
    Matrix4 s = identity();
    // Elements 0, 5 and 10 are the diagonal that scales x, y and z.
    s.m[0] = 2.0;
    s.m[5] = -3.0;
    s.m[10] = 0.25;
    viaScaleProduct.postMultiply(s);
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(viaTranslate.m[k], viaProduct.m[k], 1e-12) << k;
        EXPECT_NEAR(viaScale.m[k], viaScaleProduct.m[k], 1e-12) << k;
    }
}

TEST(Matrix4, RotateByZeroIsExactlyTheIdentity) {
    const Matrix4 base = distinctEntries();
    Matrix4 m = base;
    m.rotate(0.0, 0.3, -1.0, 2.0);
    for (int k = 0; k < 16; ++k) {
        // Exact equality can hold because cos 0 is 1 and sin 0 is 0 without rounding, so every
        // term holding the axis vanishes.
        EXPECT_EQ(m.m[k], base.m[k]) << k;
    }
}

TEST(Matrix4, RotateIsRightHandedAndReturnsItself) {
    Matrix4 m = identity();
    // Returns the matrix itself, so calls can be chained.
    EXPECT_EQ(&m.rotate(kPi / 2, 0.0, 0.0, 1.0), &m);
    // Positive angles take x to y about z, y to z about x, and z to x about y. The tolerance is
    // not zero because the cosine of the rounded quarter turn is about 6e-17.
    expectPoint(m.transformPoint({1.0, 0.0, 0.0}), 0.0, 1.0, 0.0, 1e-15);

    Matrix4 aboutX = identity();
    aboutX.rotate(kPi / 2, 1.0, 0.0, 0.0);
    expectPoint(aboutX.transformPoint({0.0, 1.0, 0.0}), 0.0, 0.0, 1.0, 1e-15);

    Matrix4 aboutY = identity();
    aboutY.rotate(kPi / 2, 0.0, 1.0, 0.0);
    expectPoint(aboutY.transformPoint({0.0, 0.0, 1.0}), 1.0, 0.0, 0.0, 1e-15);
}

TEST(Matrix4, RotateNormalisesTheAxis) {
    Matrix4 unitAxis = distinctEntries();
    unitAxis.rotate(0.7, 0.0, 1.0, 0.0);
    Matrix4 longAxis = distinctEntries();
    // Twice the length but the same direction; without normalising, the result would be scaled or
    // skewed.
    longAxis.rotate(0.7, 0.0, 2.0, 0.0);
    Matrix4 slanted = identity();
    slanted.rotate(1.1, 3.0, 4.0, 0.0);
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(unitAxis.m[k], longAxis.m[k], 1e-12) << k;
    }
    // A rotation keeps lengths and leaves its own axis in place.
    expectPoint(slanted.transformPoint({3.0, 4.0, 0.0}), 3.0, 4.0, 0.0);
    // This vector is perpendicular to the axis, so the rotation really moves it, yet its length
    // must stay 2.
    EXPECT_NEAR(slanted.transformPoint({0.0, 0.0, 2.0}).length(), 2.0, 1e-12);
}

TEST(Matrix4, FrustumElements) {
    // Starting from nonzero entries shows that setFrustum writes the zeros too.
    Matrix4 m = distinctEntries();
    m.setFrustum(-8.0, 8.0, -6.0, 6.0, 20.0, 38.0);
    // 2n / (r - l) = 40 / 16. The depth terns below are -(f + n) / (f - n) = -58 / 18 and -2fn /
    // (f - n) = -1520 / 18.
    EXPECT_DOUBLE_EQ(m.m[0], 2.5);
    EXPECT_DOUBLE_EQ(m.m[5], 20.0 / 6.0);
    EXPECT_DOUBLE_EQ(m.m[10], -58.0 / 18.0);
    EXPECT_DOUBLE_EQ(m.m[14], -1520.0 / 18.0);
    // Makes clip w equal to -z, which gives the perspective division.
    EXPECT_EQ(m.m[11], -1.0);
    for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) {
        EXPECT_EQ(m.m[k], 0.0) << "element " << k;
    }
}

TEST(Matrix4, AsymmetricFrustumOffCentreTerms) {
    Matrix4 m;
    m.setFrustum(-2.0, 6.0, -1.0, 3.0, 1.0, 11.0);
    // (r + l) / (r - l) with l = -2 and r = 6. A symmetric frustum has zero here, so only an
    // off-centre one can check the sign and place of these terms.
    EXPECT_DOUBLE_EQ(m.m[8], 4.0 / 8.0);
    EXPECT_DOUBLE_EQ(m.m[9], 2.0 / 4.0);
    EXPECT_DOUBLE_EQ(m.m[0], 2.0 / 8.0);
    EXPECT_DOUBLE_EQ(m.m[5], 2.0 / 4.0);
}

TEST(Matrix4, TransformPointDividesByElement15AndIgnoresRow3) {
    Matrix4 m = identity();
    m.translate(1.0, 2.0, 3.0);
    m.m[15] = 2.0;
    m.m[3] = 7.0;
    m.m[7] = -5.0;
    m.m[11] = 9.0;
    // (2, 3, 4) / 2. Had row 3 been used, the divisor would be 7 - 5 + 9 + 2 = 13.
    expectPoint(m.transformPoint({1.0, 1.0, 1.0}), 1.0, 1.5, 2.0);
}

TEST(Matrix4, TransformDirectionIgnoresTranslation) {
    Matrix4 m;
    m.setTranslation(5.0, -6.0, 7.0);
    expectPoint(m.transformDirection({0.0, -1.0, -0.5}), 0.0, -1.0, -0.5);
    // Here element 15 is 8.5 and row 3 is not zero, so the sums below also show that directions
    // are neither divided nor affected by that row.
    Matrix4 r = distinctEntries();
    const Vector3 d = r.transformDirection({1.0, 2.0, 3.0});
    EXPECT_DOUBLE_EQ(d.x, r.m[0] + 2 * r.m[4] + 3 * r.m[8]);
    EXPECT_DOUBLE_EQ(d.y, r.m[1] + 2 * r.m[5] + 3 * r.m[9]);
    EXPECT_DOUBLE_EQ(d.z, r.m[2] + 2 * r.m[6] + 3 * r.m[10]);
}

TEST(Vector3, LengthAndNormalize) {
    Vector3 v(3.0, 0.0, -4.0);
    EXPECT_DOUBLE_EQ(v.length(), 5.0);
    // Works in place: v itself becomes (3, 0, -4) / 5.
    v.normalize();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, -0.8);
    EXPECT_DOUBLE_EQ(v.length(), 1.0);
}
