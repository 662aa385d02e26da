// The three primitives' generators, run into ordinary arrays: counts, numbering, the exact
// vertices and indices that other code relies on, and the shape of every closed mesh.

#include <gtest/gtest.h>

#include "geometry/GlGeomCylinder.h"
#include "geometry/GlGeomSphere.h"
#include "geometry/GlGeomTorus.h"
#include "math/Vector3.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Runs the sphere, cylinder and torus generators into plain arrays and checks what they wrote. A
// Primitive names a shape and its resolution, withPrimitive builds the real object for it, and
// generate turns that object into a Mesh while checking the bounds of the writes. The tests then
// compare the Mesh with hand-written numbers, with an independent reference computed vertex by
// vertex, or with geometric rules such as closedness and outward winding. The remesh tests
// generate no mesh and look only at the stored counts and the upToDate flag.
enum class Shape { Sphere, Cylinder, Torus };

// One primitive at one resolution: (A, B) for the sphere and the torus, (A, B, C) for the
// cylinder. Every primitive here is constructed and destroyed without an OpenGL context.
struct Primitive {
    Shape shape;
    int a;
    int b;
    // Defaults to 0 so that sphere and torus entries can leave it out; a torus that sets its tube
    // radius has to write the 0 as a filler, as in {Shape::Torus, 11, 7, 0, 0.4f}.
    int c = 0;
    // Read for the torus only, by withPrimitive, reference and the normal check in GeomShape.
    float tubeRadius = 0.05f;
};

// Gives the label for SCOPED_TRACE, for example "cylinder 4x4x4" or "torus 11x7". The tube radius
// is not part of it.
std::string describe(const Primitive& p) {
    // Indexed by int(p.shape), so the order must follow the enumerators of Shape.
    const char* names[] = {"sphere", "cylinder", "torus"};
    std::string text =
        names[int(p.shape)] + std::string(" ") + std::to_string(p.a) + "x" + std::to_string(p.b);
    if (p.shape == Shape::Cylinder) {
        text += "x" + std::to_string(p.c);
    }
    return text;
}

// Builds the object on the stack and hands it to visit, which the tests write as a lambda taking
// GlGeomBase&. The object dies when visit returns, so a visitor must not keep a reference to it.
template <typename Visit>
void withPrimitive(const Primitive& p, Visit&& visit) {
    switch (p.shape) {
        case Shape::Sphere: {
            GlGeomSphere sphere(p.a, p.b);
            visit(sphere);
            break;
        }
        case Shape::Cylinder: {
            GlGeomCylinder cylinder(p.a, p.b, p.c);
            visit(cylinder);
            break;
        }
        case Shape::Torus: {
            GlGeomTorus torus(p.a, p.b, p.tubeRadius);
            visit(torus);
            break;
        }
    }
}

// A generated mesh in plain memory, with the layout it was generated for.
struct Mesh {
    // Stride and offsets are counted in floats, not bytes, since they are added to float pointers
    // and indices.
    VertexLayout layout;
    int vertexCount = 0;
    std::vector<float> vertices;
    std::vector<unsigned int> indices;

    // First float of vertex v. The index is not checked, and the product is formed in size_t
    // rather than int.
    const float* at(unsigned int v) const { return &vertices[std::size_t(v) * layout.stride]; }
    Vector3 position(unsigned int v) const { return {at(v)[0], at(v)[1], at(v)[2]}; }
    Vector3 normal(unsigned int v) const {
        // Valid only for a layout with normals; expectSameBits tests normalOffset >= 0 before it
        // reads any.
        const float* n = at(v) + layout.normalOffset;
        return {n[0], n[1], n[2]};
    }
    // Like normal(), u and v need a layout that has the attribute, here texture coordinates.
    float u(unsigned int v) const { return at(v)[layout.texOffset]; }
    float v(unsigned int v) const { return at(v)[layout.texOffset + 1]; }
};

// Generates into arrays that are followed by a guard zone and pre-filled with values the
// generator never writes, then checks that it wrote every float of every vertex, nothing past
// the counts it reports, and only indices of existing vertices.
Mesh generate(GlGeomBase& primitive, bool withNormals, bool withTexCoords) {
    // Room past the reported counts, so that a small overrun lands in memory the test owns and can
    // inspect instead of corrupting the heap.
    constexpr std::size_t kGuard = 64;
    // Larger than any vertex count here, so an index the generator skipped also fails the range
    // check further down.
    constexpr unsigned int kUnwritten = 0xDEADBEEFu;
    // NaN does not compare equal even to itself, which is why the check below uses std::isnan
    // instead of ==.
    const float unwritten = std::numeric_limits<float>::quiet_NaN();

    Mesh mesh;
    mesh.layout = vertexLayout(withNormals, withTexCoords);
    mesh.vertexCount =
        withTexCoords ? primitive.numVerticesWithTexCoords() : primitive.numVerticesNoTexCoords();
    // For a 3x3 sphere with normals and texture coordinates this is 10 vertices times 8 floats, 80
    // in all.
    const std::size_t floats = std::size_t(mesh.vertexCount) * mesh.layout.stride;
    const std::size_t elements = std::size_t(primitive.numElements());
    mesh.vertices.assign(floats + kGuard, unwritten);
    mesh.indices.assign(elements + kGuard, kUnwritten);

    primitive.calcVertexData(mesh.vertices.data(), mesh.indices.data(), 0,
                             mesh.layout.normalOffset, mesh.layout.texOffset, mesh.layout.stride);

    for (std::size_t k = 0; k < floats + kGuard; ++k) {
        // One comparison covers both faults: below floats a NaN means a slot was skipped, and from
        // floats on anything but NaN means an overrun.
        if (std::isnan(mesh.vertices[k]) != (k >= floats)) {
            // ADD_FAILURE records the fault and carries on. The fatal ASSERT macros return without
            // a value, so they cannot be used in a function that returns a Mesh. The break keeps
            // one fault from filling the log.
            ADD_FAILURE() << (k < floats ? "float not written: " : "written past the end: ") << k
                          << " of " << floats;
            break;
        }
    }
    for (std::size_t k = elements; k < elements + kGuard; ++k) {
        if (mesh.indices[k] != kUnwritten) {
            ADD_FAILURE() << "index written past the end: " << k << " of " << elements;
            break;
        }
    }
    // Drops the guard zones, so that callers can loop over the whole arrays and meet only
    // generated data.
    mesh.vertices.resize(floats);
    mesh.indices.resize(elements);
    for (std::size_t k = 0; k < elements; ++k) {
        if (mesh.indices[k] >= unsigned(mesh.vertexCount)) {
            ADD_FAILURE() << "index " << k << " is " << mesh.indices[k] << " of "
                          << mesh.vertexCount << " vertices";
            break;
        }
    }
    return mesh;
}

std::vector<unsigned int> slice(const std::vector<unsigned int>& v, std::size_t from,
                                std::size_t count) {
    // The range is not checked; from + count must not exceed the size of v.
    return {v.begin() + from, v.begin() + from + count};
}

// The generators promise single-precision arithmetic in the order the formulas are written,
// each sine and cosine taken in double from the single-precision angle and rounded once, so
// that every platform stores the same bits. Below are those formulas in that form, vertex by
// vertex in each primitive's numbering, to compare with bit for bit.
struct ReferenceVertex {
    float position[3];
    float normal[3];
    // Filled in even when the mesh has no texture coordinates; expectSameBits then leaves them
    // out.
    float texCoords[2];
};

// The floats nearest to a full and a half turn in radians. Other digits that round to a different
// float would change the expected bits.
constexpr float kTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;

float sinF(float angle) {
    // Without the cast std::sin would pick its float overload, whose last bit may differ between
    // libraries.
    return float(std::sin(double(angle)));
}

float cosF(float angle) {
    return float(std::cos(double(angle)));
}

std::vector<ReferenceVertex> referenceSphere(int A, int B, bool withTex) {
    // B - 1 rows between the poles, plus the two poles. For 4x4 that is 3 * 5 + 2 = 17 vertices
    // with texture coordinates, where column 0 is repeated as column A, and 3 * 4 + 2 = 14
    // without.
    std::vector<ReferenceVertex> vertices(
        std::size_t(withTex ? (B - 1) * (A + 1) + 2 : (B - 1) * A + 2));
    for (int c = 0; c < (withTex ? A + 1 : A); ++c) {
        // The modulo gives the repeated column A the angle 0 instead of a rounded full turn, so
        // its positions match column 0 bit for bit while u still reaches 1. The multiplication
        // comes before the division; the other order can round differently.
        const float theta = float(c % A) * kTurn / float(A);
        const float u = float(c) / float(A);
        for (int r = 0; r <= B; ++r) {
            const bool pole = r == 0 || r == B;
            // Each pole is a single vertex shared by the columns, so it is filled in once, from
            // column 0.
            if (pole && c != 0) {
                continue;
            }
            const float v = float(r) / float(B);
            const float phi = v * kHalfTurn;
            // kHalfTurn is not exactly pi, so its sine is a tiny nonzero number; the explicit zero
            // keeps the top pole on the axis.
            const float sinPhi = r < B ? sinF(phi) : 0.0f;
            const float x = -sinF(theta) * sinPhi;
            const float y = -cosF(phi);
            const float z = -cosF(theta) * sinPhi;
            // The poles take 0 and 1, then each column holds its B - 1 rows from bottom to top.
            // For 4x4, column 1 starts at 2 + 3 * 1 + 1 - 1 = 5.
            const std::size_t index = r == 0   ? 0
                                      : r == B ? 1
                                               : std::size_t(2 + (B - 1) * c + r - 1);
            // On a unit sphere centred at the origin the normal equals the position. A pole
            // belongs to no single column, so its u is the middle, 0.5.
            vertices[index] = {{x, y, z}, {x, y, z}, {pole ? 0.5f : u, v}};
        }
    }
    return vertices;
}

std::vector<ReferenceVertex> referenceCylinder(int A, int B, int C, bool withTex) {
    // Order in memory: bottom centre, bottom rings, top centre, top rings, then the side. For
    // 4x4x4 the top centre is vertex 17 and the side starts at 34, which with 5 columns of 5 gives
    // 59 vertices.
    std::vector<ReferenceVertex> vertices(
        std::size_t(withTex ? (B + 1) * (A + 1) + 2 * C * A + 2 : (B + 2 * C + 1) * A + 2));
    vertices[0] = {{0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.5f, 0.5f}};
    vertices[std::size_t(A * C + 1)] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.5f, 0.5f}};
    for (int c = 0; c < (withTex ? A + 1 : A); ++c) {
        const float theta = float(c % A) * kTurn / float(A);
        const float s = -sinF(theta);
        const float t = -cosF(theta);
        // The condition c < A leaves the caps out of the extra texture column; only the side has a
        // seam to repeat.
        for (int k = 1; c < A && k <= C; ++k) {
            // Exactly 1 at the outer ring, so the rim has the same x and z bits as the side. The
            // weld in GeomShape depends on that.
            const float rho = float(k) / float(C);
            const float x = rho * s;
            const float z = rho * t;
            // Ring k of column c, counted outwards from the centre. In 4x4x4 the outer ring of
            // column 0 is vertex 4 on the bottom and 17 + 4 = 21 on top.
            vertices[std::size_t(C * c + k)] = {
                {x, -1.0f, z}, {0.0f, -1.0f, 0.0f}, {1.0f - (x + 1.0f) * 0.5f, (1.0f - z) * 0.5f}};
            vertices[std::size_t(A * C + 1 + C * c + k)] = {
                {x, 1.0f, z}, {0.0f, 1.0f, 0.0f}, {(x + 1.0f) * 0.5f, (1.0f - z) * 0.5f}};
        }
        for (int k = 0; k <= B; ++k) {
            const float w = float(k) / float(B);
            // Columns of B + 1 vertices running from y = -1 to y = 1. The normal has no y part,
            // which is why the rims cannot share vertices with the caps.
            vertices[std::size_t(2 * A * C + 2 + (B + 1) * c + k)] = {
                {s, (w + w) - 1.0f, t}, {s, 0.0f, t}, {float(c) / float(A), w}};
        }
    }
    return vertices;
}

std::vector<ReferenceVertex> referenceTorus(int A, int B, float r, bool withTex) {
    // Both directions wrap, so texture coordinates need one extra side and one extra ring: 4x4 has
    // 25 vertices with them and 16 without.
    const int sides = withTex ? A + 1 : A;
    const int rings = withTex ? B + 1 : B;
    std::vector<ReferenceVertex> vertices;
    for (int i = 0; i < rings; ++i) {
        const float u = float(i) / float(B);
        // As on the sphere, the modulo makes the last ring, and below the last side, repeat the
        // first exactly.
        const float phi = float(i % B) * kTurn / float(B);
        const float a = -sinF(phi);
        const float b = -cosF(phi);
        for (int j = 0; j < sides; ++j) {
            const float v = float(j) / float(A);
            const float psi = float(j % A) * kTurn / float(A);
            // The minus sign puts side 0 at the innermost point of the tube: with r = 0.05 its
            // distance from the axis is 1 - 0.05.
            const float c = -cosF(psi);
            const float d = -sinF(psi);
            // Appending makes the numbering ring by ring, sides * i + j. The main circle has
            // radius 1, and (c, d) is the direction from the tube's centre line in the
            // cross-section.
            vertices.push_back(
                {{(c * r + 1.0f) * a, d * r, (c * r + 1.0f) * b}, {c * a, d, c * b}, {u, v}});
        }
    }
    return vertices;
}

std::vector<ReferenceVertex> reference(const Primitive& p, bool withTex) {
    switch (p.shape) {
        case Shape::Sphere:
            return referenceSphere(p.a, p.b, withTex);
        case Shape::Cylinder:
            return referenceCylinder(p.a, p.b, p.c, withTex);
        case Shape::Torus:
            return referenceTorus(p.a, p.b, p.tubeRadius, withTex);
    }
    // Not reached for the three enumerators; it gives the function a value on the path after the
    // switch.
    return {};
}

// Copies the bytes, since reading a float through an integer pointer is undefined behaviour.
// Unlike ==, comparing bits tells -0.0f from 0.0f, and the formulas do give -0.0f, for instance as
// x in column 0 of the sphere.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every float the mesh stores has the bits of the reference's; the first difference is named.
void expectSameBits(const Mesh& mesh, const std::vector<ReferenceVertex>& reference) {
    // Fatal, because the loop below indexes the reference by the mesh's vertex numbers. It leaves
    // only this function; the calling test goes on with its next case.
    ASSERT_EQ(std::size_t(mesh.vertexCount), reference.size());
    int differing = 0;
    auto compare = [&](int v, const char* what, const float* stored, const float* expected,
                       int count) {
        for (int k = 0; k < count; ++k) {
            // The counter goes up only for a real difference, since && skips it otherwise, and
            // only the first one prints a message. The final EXPECT_EQ shows the total.
            if (bitsOf(stored[k]) != bitsOf(expected[k]) && differing++ == 0) {
                ADD_FAILURE() << "vertex " << v << ", " << what << " component " << k << ": "
                              << stored[k] << " (bits " << std::hex << bitsOf(stored[k])
                              << ") instead of " << expected[k] << " (bits " << bitsOf(expected[k])
                              << ")";
            }
        }
    };
    for (int v = 0; v < mesh.vertexCount; ++v) {
        const float* stored = mesh.at(unsigned(v));
        compare(v, "position", stored, reference[std::size_t(v)].position, 3);
        // A negative offset marks an attribute that the layout does not have.
        if (mesh.layout.normalOffset >= 0) {
            compare(v, "normal", stored + mesh.layout.normalOffset,
                    reference[std::size_t(v)].normal, 3);
        }
        if (mesh.layout.texOffset >= 0) {
            compare(v, "texture coordinate", stored + mesh.layout.texOffset,
                    reference[std::size_t(v)].texCoords, 2);
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace

TEST(GeomCounts, TableOfResolutionsWithAndWithoutTexCoords) {
    // Elements are three per triangle. A sphere has 2 * A * (B - 1) triangles, a torus 2 * A * B,
    // and a cylinder 2 * A * B on the side plus A * (2 * C - 1) on each cap: 4x4x4 gives 32 + 28 +
    // 28 = 88 triangles, or 264 elements.
    const struct {
        Primitive primitive;
        int verticesWithTex;
        int verticesNoTex;
        int elements;
    } cases[] = {
        {{Shape::Sphere, 3, 3}, 10, 8, 36},
        {{Shape::Sphere, 4, 4}, 17, 14, 72},
        {{Shape::Sphere, 7, 3}, 18, 16, 84},
        {{Shape::Sphere, 80, 80}, 6401, 6322, 37920},
        {{Shape::Sphere, 255, 255}, 65026, 64772, 388620},
        {{Shape::Cylinder, 3, 1, 1}, 16, 14, 36},
        {{Shape::Cylinder, 4, 4, 4}, 59, 54, 264},
        {{Shape::Cylinder, 5, 2, 3}, 50, 47, 210},
        {{Shape::Cylinder, 80, 80, 80}, 19363, 19282, 114720},
        {{Shape::Torus, 3, 3}, 16, 9, 54},
        {{Shape::Torus, 4, 4}, 25, 16, 96},
        {{Shape::Torus, 5, 7}, 48, 35, 210},
        {{Shape::Torus, 80, 80}, 6561, 6400, 38400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.primitive));
        withPrimitive(c.primitive, [&](GlGeomBase& p) {
            EXPECT_EQ(p.numVerticesWithTexCoords(), c.verticesWithTex);
            EXPECT_EQ(p.numVerticesNoTexCoords(), c.verticesNoTex);
            EXPECT_EQ(p.numElements(), c.elements);
            // The mesh is a plain triangle list without strips or restart indices, so the buffer
            // holds as many elements as are drawn.
            EXPECT_EQ(p.numElementsInBuffer(), c.elements);
            EXPECT_EQ(p.numElementsToDraw(), c.elements);
            // Each of the four layouts fills exactly its vertices and indices, and every
            // vertex belongs to some triangle.
            for (bool normals : {false, true}) {
                for (bool tex : {false, true}) {
                    SCOPED_TRACE(std::string(normals ? "normals " : "") + (tex ? "tex" : ""));
                    const Mesh mesh = generate(p, normals, tex);
                    std::vector<bool> used(mesh.vertexCount, false);
                    for (unsigned int index : mesh.indices) {
                        // generate has already reported an index out of range; this test keeps
                        // such an index from writing outside the vector.
                        if (index < used.size()) {
                            used[index] = true;
                        }
                    }
                    for (int v = 0; v < mesh.vertexCount; ++v) {
                        EXPECT_TRUE(used[v]) << "vertex " << v << " is in no triangle";
                    }
                }
            }
        });
    }
}

TEST(GeomExactness, EveryStoredFloatHasTheBitsOfTheSinglePrecisionFormulas) {
    // Counts such as 7, 23 and 31 divide inexactly, so a reordered formula can show up in the last
    // bit, which powers of two might hide. 255 is the largest count remesh allows.
    const Primitive primitives[] = {
        {Shape::Sphere, 3, 3},          {Shape::Sphere, 4, 4},
        {Shape::Sphere, 7, 5},          {Shape::Sphere, 12, 31},
        {Shape::Sphere, 80, 80},        {Shape::Sphere, 255, 255},
        {Shape::Cylinder, 3, 1, 1},     {Shape::Cylinder, 4, 4, 4},
        {Shape::Cylinder, 9, 2, 6},     {Shape::Cylinder, 23, 13, 7},
        {Shape::Cylinder, 80, 80, 80},  {Shape::Cylinder, 255, 255, 255},
        {Shape::Torus, 3, 3},           {Shape::Torus, 4, 4},
        {Shape::Torus, 11, 7, 0, 0.4f}, {Shape::Torus, 29, 17, 0, 0.3f},
        {Shape::Torus, 80, 80},         {Shape::Torus, 255, 255},
    };
    for (const Primitive& primitive : primitives) {
        for (bool normals : {false, true}) {
            for (bool tex : {false, true}) {
                SCOPED_TRACE(describe(primitive) + (normals ? " with normals" : "") +
                             (tex ? " with tex" : ""));
                withPrimitive(primitive, [&](GlGeomBase& p) {
                    expectSameBits(generate(p, normals, tex), reference(primitive, tex));
                });
            }
        }
    }
}

TEST(GeomSphere, NumberingAndFirstIndicesForFourByFour) {
    GlGeomSphere sphere(4, 4);
    const Mesh tex = generate(sphere, true, true);
    // The whole of column 0, three rows in 18 indices: one triangle at the bottom pole (vertex 0),
    // two quads of two triangles, and one triangle at the top pole (vertex 1). Column 1 starts at
    // vertex 5.
    EXPECT_EQ(slice(tex.indices, 0, 18),
              (std::vector<unsigned int>{0, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 4, 4, 7, 1}));
    // Vertex 2 is row 1 of 4 in column 0, an eighth of a turn up from the bottom pole, so y and z
    // are both -sqrt(0.5) and v is 1/4.
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(tex.position(2).x, 0.0, 1e-7);
    EXPECT_NEAR(tex.position(2).y, -h, 1e-7);
    EXPECT_NEAR(tex.position(2).z, -h, 1e-7);
    EXPECT_EQ(tex.u(2), 0.0f);
    EXPECT_EQ(tex.v(2), 0.25f);

    // Without texture coordinates the last column's triangles close onto column 0.
    const Mesh plain = generate(sphere, true, false);
    // Column 3 begins at index 3 * 18 = 54. Its vertices are 11 to 13, and its neighbours are 2 to
    // 4, those of column 0.
    EXPECT_EQ(
        slice(plain.indices, 54, 18),
        (std::vector<unsigned int>{0, 2, 11, 11, 2, 3, 11, 3, 12, 12, 3, 4, 12, 4, 13, 13, 4, 1}));
}

TEST(GeomSphere, PolesAreExactAndTheSeamRepeatsColumnZero) {
    for (auto [slices, stacks] : {std::pair{3, 3}, {4, 4}, {9, 6}, {80, 80}}) {
        SCOPED_TRACE(std::to_string(slices) + "x" + std::to_string(stacks));
        GlGeomSphere sphere(slices, stacks);
        const Mesh mesh = generate(sphere, true, true);
        for (unsigned int pole : {0u, 1u}) {
            const float y = pole == 0 ? -1.0f : 1.0f;
            const float* vertex = mesh.at(pole);
            // Compares floats by value, so a stored -0.0f matches the 0.0f written here; the sign
            // of zero is left to GeomExactness.
            EXPECT_EQ(std::vector<float>(vertex, vertex + 8),
                      (std::vector<float>{0.0f, y, 0.0f, 0.0f, y, 0.0f, 0.5f, float(pole)}));
        }
        const int rows = stacks - 1;
        for (int r = 0; r < rows; ++r) {
            const unsigned int first = unsigned(2 + r);
            // The repeated column comes after all the others: for 4x4, vertex 14 repeats vertex 2.
            const unsigned int last = unsigned(2 + rows * slices + r);
            // Only the first six floats, position and normal, have to agree; u differs by design,
            // 0 on one side of the seam and 1 on the other.
            EXPECT_EQ(std::vector<float>(mesh.at(first), mesh.at(first) + 6),
                      std::vector<float>(mesh.at(last), mesh.at(last) + 6));
            EXPECT_EQ(mesh.u(first), 0.0f);
            EXPECT_EQ(mesh.u(last), 1.0f);
            EXPECT_EQ(mesh.v(first), mesh.v(last));
        }
    }
}

TEST(GeomCylinder, NumberingAndIndexPrefixesForFourByFourByFour) {
    GlGeomCylinder cylinder(4, 4, 4);
    const Mesh mesh = generate(cylinder, true, true);
    // One column of the bottom cap: a triangle at the centre and three quads, 7 triangles in 21
    // indices.
    EXPECT_EQ(slice(mesh.indices, 0, 21),
              (std::vector<unsigned int>{0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6,
                                         7, 2, 7, 3, 3, 7, 8, 3, 8, 4}));
    // Each cap has 4 * 7 triangles; the top cap follows the bottom one, the side the top.
    EXPECT_EQ(slice(mesh.indices, 84, 9),
              (std::vector<unsigned int>{17, 18, 22, 22, 18, 19, 22, 19, 23}));
    // The side starts after both caps, at 2 * 84 = 168. Its first quad joins column 0 (34, 35)
    // with column 1 (39, 40).
    EXPECT_EQ(slice(mesh.indices, 168, 6), (std::vector<unsigned int>{39, 35, 34, 39, 40, 35}));

    EXPECT_EQ(std::vector<float>(mesh.at(17), mesh.at(17) + 8),
              (std::vector<float>{0, 1, 0, 0, 1, 0, 0.5f, 0.5f}));
    // Outer ring of column 0 at the seam (-z side): the bottom cap is mirrored in u.
    EXPECT_EQ(std::vector<float>(mesh.at(4), mesh.at(4) + 8),
              (std::vector<float>{0, -1, -1, 0, -1, 0, 0.5f, 1.0f}));
    EXPECT_EQ(std::vector<float>(mesh.at(21), mesh.at(21) + 8),
              (std::vector<float>{0, 1, -1, 0, 1, 0, 0.5f, 1.0f}));
}

TEST(GeomCylinder, CapRimsAndSeamShareSidePositionsWithTheirOwnNormals) {
    for (auto [slices, stacks, rings] : {std::tuple{3, 1, 1}, {4, 4, 4}, {7, 2, 5}}) {
        SCOPED_TRACE(std::to_string(slices) + "x" + std::to_string(stacks) + "x" +
                     std::to_string(rings));
        GlGeomCylinder cylinder(slices, stacks, rings);
        const Mesh mesh = generate(cylinder, true, true);
        // Vertex k of side column c, past both caps: in 4x4x4 side(0, 0) is 34 and side(1, 0) is
        // 39.
        auto side = [&](int c, int k) {
            return unsigned(2 * slices * rings + 2 + (stacks + 1) * c + k);
        };
        for (int c = 0; c < slices; ++c) {
            // The outermost ring of each cap in column c, where the ring number equals rings.
            const unsigned int bottomRim = unsigned(rings * c + rings);
            const unsigned int topRim = unsigned(slices * rings + 1 + rings * c + rings);
            const Vector3 bottom = mesh.position(side(c, 0));
            const Vector3 top = mesh.position(side(c, stacks));
            // Exact equality is intended: a difference of one bit would leave a crack between cap
            // and side.
            EXPECT_EQ(std::make_tuple(bottom.x, bottom.y, bottom.z),
                      std::make_tuple(mesh.position(bottomRim).x, mesh.position(bottomRim).y,
                                      mesh.position(bottomRim).z));
            EXPECT_EQ(std::make_tuple(top.x, top.y, top.z),
                      std::make_tuple(mesh.position(topRim).x, mesh.position(topRim).y,
                                      mesh.position(topRim).z));
            EXPECT_EQ(mesh.normal(bottomRim).y, -1.0);
            EXPECT_EQ(mesh.normal(topRim).y, 1.0);
            EXPECT_EQ(mesh.normal(side(c, 0)).y, 0.0);
        }
        for (int k = 0; k <= stacks; ++k) {
            // Column number slices exists only because the mesh was generated with texture
            // coordinates.
            const float* first = mesh.at(side(0, k));
            const float* last = mesh.at(side(slices, k));
            EXPECT_EQ(std::vector<float>(first, first + 6), std::vector<float>(last, last + 6));
            EXPECT_EQ(mesh.u(side(0, k)), 0.0f);
            EXPECT_EQ(mesh.u(side(slices, k)), 1.0f);
            EXPECT_EQ(mesh.v(side(slices, k)), float(k) / float(stacks));
        }
    }
}

TEST(GeomTorus, NumberingAndIndicesForFourByFour) {
    GlGeomTorus torus(4, 4, 0.05f);
    const Mesh tex = generate(torus, true, true);
    // With five vertices per ring, 0 and 1 lie on ring 0 and 5 and 6 on ring 1; each quad is split
    // along the diagonal from 5 to 1.
    EXPECT_EQ(slice(tex.indices, 0, 12),
              (std::vector<unsigned int>{5, 1, 0, 5, 6, 1, 6, 2, 1, 6, 7, 2}));

    // Without texture coordinates the last triangles close both the main circle and the tube.
    const Mesh plain = generate(torus, true, false);
    // The last of the 16 quads, at 15 * 6 = 90. It joins sides 3 and 0 of ring 3 (15, 12) to sides
    // 3 and 0 of ring 0 (3, 0).
    EXPECT_EQ(slice(plain.indices, 90, 6), (std::vector<unsigned int>{3, 12, 15, 3, 0, 12}));

    // Side 0 of ring 0: innermost point on the -z side, facing the axis.
    EXPECT_EQ(std::vector<float>(plain.at(0), plain.at(0) + 6),
              (std::vector<float>{0.0f, 0.0f, -(1.0f - 0.05f), 0.0f, 0.0f, 1.0f}));
    // A quarter turn round the tube from there is the underside.
    const Vector3 under = plain.position(1);
    const Vector3 underNormal = plain.normal(1);
    // Approximate, because the cosine of the rounded quarter turn is not exactly zero.
    EXPECT_NEAR(under.x, 0.0, 1e-7);
    EXPECT_NEAR(under.y, -0.05, 1e-7);
    EXPECT_NEAR(under.z, -1.0, 1e-7);
    EXPECT_NEAR(underNormal.x, 0.0, 1e-7);
    EXPECT_NEAR(underNormal.y, -1.0, 1e-7);
    EXPECT_NEAR(underNormal.z, 0.0, 1e-7);
}

TEST(GeomTorus, LastRingAndLastSideRepeatTheFirstWithFullTexCoords) {
    for (auto [sides, rings] : {std::pair{3, 3}, {4, 4}, {6, 9}}) {
        SCOPED_TRACE(std::to_string(sides) + "x" + std::to_string(rings));
        GlGeomTorus torus(sides, rings, 0.3f);
        const Mesh mesh = generate(torus, true, true);
        // A ring has sides + 1 vertices here, as the mesh carries texture coordinates.
        auto index = [&](int ring, int side) { return unsigned((sides + 1) * ring + side); };
        for (int j = 0; j <= sides; ++j) {
            EXPECT_EQ(std::vector<float>(mesh.at(index(0, j)), mesh.at(index(0, j)) + 6),
                      std::vector<float>(mesh.at(index(rings, j)), mesh.at(index(rings, j)) + 6));
            EXPECT_EQ(mesh.u(index(rings, j)), 1.0f);
        }
        for (int i = 0; i <= rings; ++i) {
            EXPECT_EQ(std::vector<float>(mesh.at(index(i, 0)), mesh.at(index(i, 0)) + 6),
                      std::vector<float>(mesh.at(index(i, sides)), mesh.at(index(i, sides)) + 6));
            EXPECT_EQ(mesh.v(index(i, 0)), 0.0f);
            EXPECT_EQ(mesh.v(index(i, sides)), 1.0f);
            EXPECT_EQ(mesh.u(index(i, 0)), float(i) / float(rings));
        }
    }
}

// Every normal has unit length and points away from the solid (checked against the shape
// itself); every triangle is counter-clockwise seen from the side its normals point to; with
// positions welded, each edge is met by exactly one other triangle running it the other way,
// so the solid is closed; and its signed volume is positive, so the whole surface faces out.
TEST(GeomShape, EveryTriangleFacesOutwardsAndEveryMeshIsClosed) {
    const Primitive primitives[] = {
        {Shape::Sphere, 3, 3},      {Shape::Sphere, 4, 4},      {Shape::Sphere, 17, 5},
        {Shape::Sphere, 80, 80},    {Shape::Sphere, 255, 255},  {Shape::Cylinder, 3, 1, 1},
        {Shape::Cylinder, 4, 4, 4}, {Shape::Cylinder, 9, 2, 6}, {Shape::Cylinder, 80, 80, 80},
        {Shape::Torus, 3, 3},       {Shape::Torus, 4, 4},       {Shape::Torus, 11, 7, 0, 0.4f},
        {Shape::Torus, 80, 80},     {Shape::Torus, 255, 255},
    };
    for (const Primitive& primitive : primitives) {
        for (bool tex : {false, true}) {
            SCOPED_TRACE(describe(primitive) + (tex ? " with tex" : ""));
            withPrimitive(primitive, [&](GlGeomBase& p) {
                const Mesh mesh = generate(p, true, tex);

                // How far the normal is from the outward direction the shape has there.
                auto normalError = [&](Vector3 q, Vector3 n) -> double {
                    switch (primitive.shape) {
                        case Shape::Sphere:
                            return std::sqrt(dot(n - q, n - q));
                        case Shape::Cylinder:
                            if (n.y != 0.0) {
                                return std::abs(n.x) + std::abs(n.z) + std::abs(n.y - q.y);
                            }
                            return std::abs(n.x - q.x) + std::abs(n.z - q.z);
                        case Shape::Torus: {
                            const double r = primitive.tubeRadius;
                            const Vector3 centre{q.x - r * n.x, q.y - r * n.y, q.z - r * n.z};
                            return std::abs(std::hypot(centre.x, centre.z) - 1.0) +
                                   std::abs(centre.y);
                        }
                    }
                    // Far above the 1e-5 limit, so a shape without a case would fail.
                    return 1.0;
                };
                for (int v = 0; v < mesh.vertexCount; ++v) {
                    const Vector3 n = mesh.normal(unsigned(v));
                    // ASSERT returns from the lambda, so a bad normal ends the checks for this
                    // primitive and layout only.
                    ASSERT_NEAR(std::sqrt(dot(n, n)), 1.0, 1e-6) << "vertex " << v;
                    ASSERT_LT(normalError(mesh.position(unsigned(v)), n), 1e-5) << "vertex " << v;
                }

                // Numbers distinct positions, merging vertices that differ only in normal or
                // texture coordinates. Without it the seams and cylinder rims would count as open
                // edges. Keys are compared exactly, and -0.0f and 0.0f count as the same key.
                std::map<std::tuple<float, float, float>, int> welded;
                auto weld = [&](unsigned int v) {
                    const Vector3 q = mesh.position(v);
                    // emplace keeps an entry that already exists and returns it, so a known
                    // position gets its old number and a new one gets the next.
                    return welded
                        .emplace(std::make_tuple(float(q.x), float(q.y), float(q.z)),
                                 int(welded.size()))
                        .first->second;
                };
                // Directed edges from one welded vertex to another, with the number of triangles
                // that run them that way.
                std::map<std::pair<int, int>, int> edges;
                int wrongWay = 0;
                double volume = 0.0;
                for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                    const unsigned int i0 = mesh.indices[t];
                    const unsigned int i1 = mesh.indices[t + 1];
                    const unsigned int i2 = mesh.indices[t + 2];
                    const Vector3 a = mesh.position(i0);
                    const Vector3 b = mesh.position(i1);
                    const Vector3 c = mesh.position(i2);
                    const Vector3 normals = mesh.normal(i0) + mesh.normal(i1) + mesh.normal(i2);
                    // Written as a negated > so that a triangle without area, or one with NaN in
                    // it, fails as well. The sum of the three vertex normals stands for the
                    // outward side.
                    if (!(dot(cross(b - a, c - a), normals) > 0.0) && wrongWay++ == 0) {
                        ADD_FAILURE() << "triangle " << t / 3 << " (" << i0 << ", " << i1 << ", "
                                      << i2 << ") does not face outwards";
                    }
                    // Signed volume of the tetrahedron between the origin and the triangle. Over a
                    // closed surface the parts outside the solid cancel, and the sum is positive
                    // when the triangles wind outwards.
                    volume += dot(a, cross(b, c)) / 6.0;
                    const int w[3] = {weld(i0), weld(i1), weld(i2)};
                    for (int k = 0; k < 3; ++k) {
                        // Runs 0 to 1, 1 to 2 and 2 to 0. On the 4x4 sphere, triangle (0, 5, 2)
                        // runs 5 to 2 and its neighbour (2, 5, 6) runs 2 to 5, which makes a
                        // matched pair.
                        ++edges[{w[k], w[(k + 1) % 3]}];
                    }
                }
                EXPECT_EQ(wrongWay, 0);
                EXPECT_GT(volume, 0.0);
                int openEdges = 0;
                for (const auto& [edge, count] : edges) {
                    const auto reverse = edges.find({edge.second, edge.first});
                    // A count above 1 means that two triangles run the edge the same way, from
                    // flipped winding or overlap; a missing reverse means a hole.
                    if (count != 1 || reverse == edges.end() || reverse->second != 1) {
                        ++openEdges;
                    }
                }
                EXPECT_EQ(openEdges, 0);
            });
        }
    }
}

TEST(GeomRemesh, ClampsNewCountsAndIgnoresUnchangedOnes) {
    GlGeomSphere sphere(4, 4);
    // The order of the rows matters: after clamping, each must differ from the counts left by the
    // row before, or remesh would rightly leave upToDate set. The first row turns 2 and 300 into 3
    // and 255.
    const struct {
        int slices, stacks;
        int expectSlices, expectStacks;
    } sphereCases[] = {
        {2, 300, 3, 255}, {0, -5, 3, 3}, {80, 3, 80, 3}, {255, 256, 255, 255}, {7, 9, 7, 9}};
    for (const auto& c : sphereCases) {
        // Set by hand because nothing has been built; otherwise the flag would be false already
        // and the check below would prove nothing.
        sphere.upToDate = true;
        sphere.remesh(c.slices, c.stacks);
        EXPECT_EQ(std::pair(sphere.numSlices, sphere.numStacks),
                  std::pair(c.expectSlices, c.expectStacks));
        EXPECT_FALSE(sphere.upToDate);
    }

    GlGeomCylinder cylinder(4, 4, 4);
    // Slices are held to 3 to 255, while stacks and rings may go down to 1.
    const struct {
        int slices, stacks, rings;
        std::tuple<int, int, int> expect;
    } cylinderCases[] = {
        {2, 2, 2, {3, 2, 2}},
        {0, 0, 0, {3, 1, 1}},
        {300, 256, 1000, {255, 255, 255}},
        {5, 1, 80, {5, 1, 80}},
    };
    for (const auto& c : cylinderCases) {
        cylinder.upToDate = true;
        cylinder.remesh(c.slices, c.stacks, c.rings);
        EXPECT_EQ(std::make_tuple(cylinder.numSlices, cylinder.numStacks, cylinder.numRings),
                  c.expect);
        EXPECT_FALSE(cylinder.upToDate);
    }

    GlGeomTorus torus(4, 4, 0.05f);
    torus.upToDate = true;
    torus.remesh(300, 1);
    // Both torus counts have a minimum of 3, since sides and rings each close into a loop.
    EXPECT_EQ(std::pair(torus.numSides, torus.numRings), std::pair(255, 3));
    EXPECT_EQ(torus.tubeRadius, 0.05f);
    EXPECT_FALSE(torus.upToDate);

    // The current counts change nothing, whether or not a rebuild is already pending.
    for (bool pending : {false, true}) {
        // Both states are tried: an unchanged request must neither ask for a rebuild nor cancel
        // one that is pending.
        sphere.upToDate = !pending;
        sphere.remesh(sphere.numSlices, sphere.numStacks);
        EXPECT_EQ(sphere.upToDate, !pending);
        cylinder.upToDate = !pending;
        cylinder.remesh(cylinder.numSlices, cylinder.numStacks, cylinder.numRings);
        EXPECT_EQ(cylinder.upToDate, !pending);
        torus.upToDate = !pending;
        torus.remesh(torus.numSides, torus.numRings);
        EXPECT_EQ(torus.upToDate, !pending);
    }
}

TEST(GeomRemesh, ConstructionCountsAreClampedLikeRemesh) {
    GlGeomSphere sphere(0, 1000);
    GlGeomCylinder cylinder(-1, 0, 300);
    GlGeomTorus torus(2, 256, 0.25f);
    // The same limits as in remesh: 0 slices become 3 and 1000 stacks become 255.
    EXPECT_EQ(std::pair(sphere.numSlices, sphere.numStacks), std::pair(3, 255));
    EXPECT_EQ(std::make_tuple(cylinder.numSlices, cylinder.numStacks, cylinder.numRings),
              std::make_tuple(3, 1, 255));
    EXPECT_EQ(std::pair(torus.numSides, torus.numRings), std::pair(3, 255));
    // A new object starts out of date, so the flag asks for a first build.
    EXPECT_FALSE(sphere.upToDate || cylinder.upToDate || torus.upToDate);
    // Never built: no OpenGL object exists and none is deleted when they go.
    EXPECT_EQ(sphere.vertexArray(), 0u);
    EXPECT_FALSE(sphere.holdsMesh());
}
