// The floor grid and the ripple surface as generated on the CPU: sizes, positions, normals and
// the winding of every strip triangle.

#include <gtest/gtest.h>

#include "scene/GroundMeshes.h"
#include "math/Vector3.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Builds both meshes at several resolutions and checks them in two ways: by geometry (counts,
// known positions, slopes, winding) and bit for bit against reference formulas written out here.
// Vertices are read with a stride of 3 floats for the floor and 6 for the ripple, whose last three
// are the normal. The strips of a mesh lie end to end in one index list, so walking them needs the
// strip length that belongs to that mesh and resolution. The tests share no state and can run in
// any order.
Vector3 vertexAt(const GroundMeshData& mesh, int floatsPerVertex, unsigned int index) {
    const float* v = &mesh.vertices[static_cast<size_t>(index) * floatsPerVertex];
    return {v[0], v[1], v[2]};
}

// The y component of the face normal of the triangle (a, b, c): positive when the triangle is
// counter-clockwise seen from above.
double upwardness(const Vector3& a, const Vector3& b, const Vector3& c) {
    // This is the y part of (b - a) x (c - a). With (x, z) of a = (-5, -5), b = (-5, -2.5) and c =
    // (-2.5, -5) it gives 2.5 * 2.5 - 0 * 0 = 6.25; exchanging b and c gives -6.25. Heights do not
    // enter, so it serves the ripple as well as the flat floor.
    const double ux = b.x - a.x, uz = b.z - a.z;
    const double vx = c.x - a.x, vz = c.z - a.z;
    return uz * vx - ux * vz;
}

// Walks every triangle of strips of `length` indices stored one after the other, with the
// strip rule that every second triangle is reversed, and checks that it faces up.
void expectStripsFaceUp(const GroundMeshData& mesh, int floatsPerVertex, int length) {
    // The division drops an incomplete last strip, and a list shorter than one strip checks
    // nothing; the size test is what pins the list at n whole strips.
    const int strips = static_cast<int>(mesh.indices.size()) / length;
    for (int s = 0; s < strips; ++s) {
        const unsigned int* strip = &mesh.indices[static_cast<size_t>(s) * length];
        for (int t = 0; t + 2 < length; ++t) {
            Vector3 a = vertexAt(mesh, floatsPerVertex, strip[t]);
            Vector3 b = vertexAt(mesh, floatsPerVertex, strip[t + 1]);
            const Vector3 c = vertexAt(mesh, floatsPerVertex, strip[t + 2]);
            if (t % 2 == 1) {
                // In the strip 4, 8, 5, 9 the second triangle reads 8, 5, 9 and turns the other
                // way; taken as 5, 8, 9 it faces up like the first.
                std::swap(a, b);
            }
            // Zero fails too, so a triangle collapsed to a line or a point is caught as well as a
            // reversed one.
            EXPECT_GT(upwardness(a, b, c), 0.0) << "strip " << s << ", triangle " << t;
        }
    }
}

// Stays in double so that the tolerance tests measure the float vertices against a more precise
// value. The + 1 keeps the divisor away from zero at the centre, where the height is 0.
double rippleHeight(double r) {
    return r * std::sin(r) / (r + 1.0);
}

// Both meshes are promised in single precision, in the order their formulas are written, each
// sine and cosine taken in double from the single-precision value and rounded once; only the
// ripple's normal is formed and normalised in double. The formulas in that form:
std::vector<float> referenceFloorVertices(int n) {
    std::vector<float> vertices;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // For n = 4, j = 1 this is (5 - 15) / 4 = -2.5. At j = 0 and j = n one term vanishes
            // and 5n / n is exactly 5, so the edges carry no rounding error. Rearranging the
            // expression could change the last bit and fail the exact comparison.
            const float x = (float(j) * 5.0f - float(n - j) * 5.0f) / float(n);
            const float z = (float(i) * 5.0f - float(n - i) * 5.0f) / float(n);
            vertices.insert(vertices.end(), {x, 0.0f, z});
        }
    }
    return vertices;
}

std::vector<float> referenceRippleVertices(int n) {
    auto sinF = [](float value) { return float(std::sin(double(value))); };
    auto cosF = [](float value) { return float(std::cos(double(value))); };
    // The centre is stored once, with its normal straight up. The rings start at j = 1, which
    // gives 1 + n * n vertices instead of n copies of the centre.
    std::vector<float> vertices = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < n; ++i) {
        // i stops at n - 1, so no ray is stored at the full turn; the last sector has to index ray
        // 0 again.
        const float theta = float(i) * 6.2831855f / float(n);
        const float sinTheta = sinF(theta);
        const float cosTheta = cosF(theta);
        for (int j = 1; j <= n; ++j) {
            const float r = float(j) * 9.11062f / float(n);
            const float sinR = sinF(r);
            const float cosR = cosF(r);
            // Derivative of r sin(r) / (r + 1) by the quotient rule, split into two fractions. The
            // grouping matters for the bits, not only for the value.
            const float slope =
                (cosR * r + sinR) / (r + 1.0f) - (sinR * r) / ((r + 1.0f) * (r + 1.0f));
            // Perpendicular to both the outward tangent (cos, slope, sin) and the tangent around
            // the ring (-sin, 0, cos). The y part is 1 in exact arithmetic, but the rounded sine
            // and cosine can miss that slightly, so it is computed rather than written as 1.
            Vector3 normal(
                -double(cosTheta) * double(slope),
                double(sinTheta) * double(sinTheta) + double(cosTheta) * double(cosTheta),
                -double(sinTheta) * double(slope));
            normal.normalize();
            vertices.insert(vertices.end(), {r * cosTheta, (sinR * r) / (r + 1.0f), r * sinTheta,
                                             float(normal.x), float(normal.y), float(normal.z)});
        }
    }
    return vertices;
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    // Copying the bytes is the well-defined way to see a float's bits. Comparing bits is stricter
    // than ==, which takes 0.0 and -0.0 for equal.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every float has the reference's bits; the first difference is named.
void expectSameBits(const std::vector<float>& actual, const std::vector<float>& expected,
                    int floatsPerVertex) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test goes
    // on to its next comparison.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        if (bitsOf(actual[k]) != bitsOf(expected[k])) {
            ADD_FAILURE() << "vertex " << k / floatsPerVertex << ", float " << k % floatsPerVertex
                          << ": " << actual[k] << " instead of " << expected[k];
            return;
        }
    }
}

}  // namespace

// The rows follow closed forms: the floor has (n + 1)^2 vertices and strips of 2(n + 1) indices,
// the ripple 1 + n^2 vertices and strips of 2n + 1. For n = 3 that is 16, 8, 10 and 7.
TEST(GroundMeshSizes, VertexAndIndexCountsFollowTheResolution) {
    const struct {
        int n;
        int floorVertices, floorStrip;
        int rippleVertices, rippleStrip;
    } cases[] = {
        {3, 16, 8, 10, 7},
        {4, 25, 10, 17, 9},
        {80, 6561, 162, 6401, 161},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(floorVertexCount(c.n), c.floorVertices);
        EXPECT_EQ(floorStripLength(c.n), c.floorStrip);
        EXPECT_EQ(rippleVertexCount(c.n), c.rippleVertices);
        EXPECT_EQ(rippleStripLength(c.n), c.rippleStrip);

        const GroundMeshData floor = generateFloorMesh(c.n);
        EXPECT_EQ(floor.vertices.size(), static_cast<size_t>(c.floorVertices) * 3);
        EXPECT_EQ(floor.indices.size(), static_cast<size_t>(c.n) * c.floorStrip);
        const GroundMeshData ripple = generateRippleMesh(c.n);
        EXPECT_EQ(ripple.vertices.size(), static_cast<size_t>(c.rippleVertices) * 6);
        EXPECT_EQ(ripple.indices.size(), static_cast<size_t>(c.n) * c.rippleStrip);

        // An index equal to the vertex count would already read past the vertices. ASSERT ends the
        // test at the first bad one instead of reporting thousands.
        for (unsigned int index : floor.indices) {
            ASSERT_LT(index, static_cast<unsigned int>(c.floorVertices));
        }
        for (unsigned int index : ripple.indices) {
            ASSERT_LT(index, static_cast<unsigned int>(c.rippleVertices));
        }
    }
}

TEST(FloorMesh, SquareOfTenUnitsRowByRowWithXAlongARow) {
    const GroundMeshData floor = generateFloorMesh(4);
    const struct {
        unsigned int index;
        float x, z;
    } cases[] = {
        {0, -5.0f, -5.0f}, {1, -2.5f, -5.0f}, {4, 5.0f, -5.0f},
        {5, -5.0f, -2.5f}, {12, 0.0f, 0.0f},  {24, 5.0f, 5.0f},
    };
    // Vertex index is row * 5 + column for n = 4, so 12 is row 2, column 2, the middle. These
    // coordinates are exact in binary, which is why plain equality holds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(floor.vertices[c.index * 3], c.x);
        EXPECT_EQ(floor.vertices[c.index * 3 + 1], 0.0f);
        EXPECT_EQ(floor.vertices[c.index * 3 + 2], c.z);
    }
}

TEST(FloorMesh, CornersAreExactAtEveryResolution) {
    for (int n : {3, 7, 80}) {
        SCOPED_TRACE(n);
        const GroundMeshData floor = generateFloorMesh(n);
        // The first float of the last vertex, so last + 2 is its z.
        const size_t last = floor.vertices.size() - 3;
        EXPECT_EQ(floor.vertices[0], -5.0f);
        EXPECT_EQ(floor.vertices[2], -5.0f);
        // Vertex n ends the first row, the corner at positive x.
        EXPECT_EQ(floor.vertices[static_cast<size_t>(n) * 3], 5.0f);
        EXPECT_EQ(floor.vertices[last], 5.0f);
        EXPECT_EQ(floor.vertices[last + 2], 5.0f);
    }
}

TEST(FloorMesh, EveryStripTriangleFacesUp) {
    for (int n : {3, 4, 80}) {
        SCOPED_TRACE(n);
        expectStripsFaceUp(generateFloorMesh(n), 3, floorStripLength(n));
    }
}

TEST(FloorMesh, StripsPairEachRowWithTheNext) {
    const GroundMeshData floor = generateFloorMesh(3);
    // A strip for n = 3 has 8 indices, so the second covers 8 to 15: row 1 (vertices 4 to 7)
    // alternating with row 2 (8 to 11), the nearer row first.
    const std::vector<unsigned int> secondStrip(floor.indices.begin() + 8,
                                                floor.indices.begin() + 16);
    EXPECT_EQ(secondStrip, (std::vector<unsigned int>{4, 8, 5, 9, 6, 10, 7, 11}));
}

TEST(RippleMesh, CentreThenRayZeroAlongPositiveX) {
    for (int n : {3, 4, 80}) {
        SCOPED_TRACE(n);
        const GroundMeshData ripple = generateRippleMesh(n);
        const std::vector<float> centre(ripple.vertices.begin(), ripple.vertices.begin() + 6);
        EXPECT_EQ(centre, (std::vector<float>{0, 0, 0, 0, 1, 0}));

        const float r = 9.11062f / n;
        // Vertex 1 starts at float 6. On ray 0 the cosine is 1 and the sine 0, so x is the radius
        // itself and z is exactly 0; only the height needs a tolerance.
        EXPECT_EQ(ripple.vertices[6], r);
        EXPECT_NEAR(ripple.vertices[7], rippleHeight(r), 1e-6);
        EXPECT_EQ(ripple.vertices[8], 0.0f);
        for (int j = 1; j <= n; ++j) {
            EXPECT_EQ(ripple.vertices[static_cast<size_t>(j) * 6 + 2], 0.0f) << "vertex " << j;
        }
        // The outermost ring of ray 0 lies at the full radius.
        EXPECT_EQ(ripple.vertices[static_cast<size_t>(n) * 6], 9.11062f);
    }
}

TEST(RippleMesh, PositionsFollowTheHeightProfile) {
    const int n = 80;
    const GroundMeshData ripple = generateRippleMesh(n);
    for (int v = 1; v < rippleVertexCount(n); ++v) {
        const float* p = &ripple.vertices[static_cast<size_t>(v) * 6];
        // The radius is recovered from x and z, so the check needs no knowledge of which ray or
        // ring the vertex is on.
        const double r = std::hypot(p[0], p[2]);
        ASSERT_NEAR(p[1], rippleHeight(r), 2e-6) << "vertex " << v;
    }
}

TEST(RippleMesh, NormalsAreUnitUpwardAndPerpendicularToTheProfile) {
    for (int n : {3, 4, 80}) {
        SCOPED_TRACE(n);
        const GroundMeshData ripple = generateRippleMesh(n);
        for (int v = 0; v < rippleVertexCount(n); ++v) {
            const float* p = &ripple.vertices[static_cast<size_t>(v) * 6];
            const float* normal = p + 3;
            ASSERT_NEAR(
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]),
                1.0, 1e-6)
                << "vertex " << v;
            ASSERT_GT(normal[1], 0.0f) << "vertex " << v;
            // The centre has radius 0, and the projection below divides by r.
            if (v == 0) {
                continue;
            }
            // The slope of the profile from a central difference: the normal leans away from
            // the axis where the surface climbs outwards.
            const double r = std::hypot(p[0], p[2]);
            const double step = 1e-6;
            const double slope = (rippleHeight(r + step) - rippleHeight(r - step)) / (2 * step);
            // The radial part of the unit normal of a curve with this slope: a slope of 0.75 gives
            // -0.75 / 1.25 = -0.6.
            const double expectedRadial = -slope / std::sqrt(1.0 + slope * slope);
            // Projects the horizontal part of the normal onto the outward direction (x, z) / r.
            const double radial = (normal[0] * p[0] + normal[2] * p[2]) / r;
            ASSERT_NEAR(radial, expectedRadial, 1e-5) << "vertex " << v;
        }
    }
}

TEST(RippleMesh, EveryStripTriangleFacesUpAndTheLastSectorClosesWithRayZero) {
    for (int n : {3, 4, 80}) {
        SCOPED_TRACE(n);
        const GroundMeshData ripple = generateRippleMesh(n);
        expectStripsFaceUp(ripple, 6, rippleStripLength(n));
        const unsigned int* lastStrip =
            &ripple.indices[static_cast<size_t>(n - 1) * rippleStripLength(n)];
        EXPECT_EQ(lastStrip[0], 0u);
        EXPECT_EQ(lastStrip[1], 1u);
        // Ray i begins at vertex 1 + i * n, so for n = 3 the last strip opens with 0, 1, 7:
        // centre, ray 0, last ray. Starting with ray 0 gives the closing sector the same winding
        // as the others.
        EXPECT_EQ(lastStrip[2], static_cast<unsigned int>(1 + (n - 1) * n));
    }
}

TEST(GroundMeshExactness, EveryFloatHasTheBitsOfTheSinglePrecisionFormulas) {
    // Covers each resolution the mesh keys can reach, since rounding differs from one n to the
    // next.
    for (int n = 3; n <= 80; ++n) {
        SCOPED_TRACE(n);
        expectSameBits(generateFloorMesh(n).vertices, referenceFloorVertices(n), 3);
        expectSameBits(generateRippleMesh(n).vertices, referenceRippleVertices(n), 6);
    }
}
