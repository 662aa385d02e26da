// The probe's search for the triangle under a point, without OpenGL: meshes made of interleaved
// floats, of GL_TRIANGLES and of strips in the rasteriser's order; under rigid, scaled and
// mirrored model-view matrices the triangle containing the point with its weights, corners and
// unit normals; the front or back of a slab; a point just off the mesh; triangles without area.

#include <gtest/gtest.h>

#include "VectorExpect.h"
#include "inspect/ProbeTriangle.h"
#include "scene/GroundMeshes.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const Vector3 kUp = {0.0, 1.0, 0.0};

// A mesh of positions with the normal given for each, and triangles as index triples.
ProbeMesh meshOf(const std::vector<Vector3>& positions, const std::vector<unsigned int>& corners,
                 const Vector3& normal = kUp) {
    std::vector<float> floats;
    for (const Vector3& p : positions) {
        floats.insert(floats.end(), {float(p.x), float(p.y), float(p.z)});
    }
    ProbeMesh mesh = probeMeshVertices(floats, 3, -1, normal);
    addProbeTriangles(mesh, corners.data(), static_cast<int>(corners.size()));
    return mesh;
}

Matrix4 identity() {
    Matrix4 m;
    m.setTranslation(0.0, 0.0, 0.0);
    return m;
}

}  // namespace

TEST(ProbeTriangle, VerticesReadTheirNormalAtItsOffsetOrTakeTheConstantOne) {
    const std::vector<float> floats = {1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 1, 0, 7};
    const ProbeMesh withNormals = probeMeshVertices(floats, 6, 3, kUp);
    // The float left over is no vertex.
    ASSERT_EQ(withNormals.positions.size(), 2u);
    expectWithin(withNormals.positions[1], {4, 5, 6}, 0.0, "position");
    expectWithin(withNormals.normals[0], {0, 0, 1}, 0.0, "normal");
    const ProbeMesh constant = probeMeshVertices(floats, 3, -1, kUp);
    ASSERT_EQ(constant.positions.size(), 4u);
    expectWithin(constant.normals[3], kUp, 0.0, "constant normal");
    // A normal that would lie past the vertex, and a stride shorter than a position.
    EXPECT_TRUE(probeMeshVertices(floats, 4, 2, kUp).positions.empty());
    EXPECT_TRUE(probeMeshVertices(floats, 2, -1, kUp).positions.empty());
}

TEST(ProbeTriangle, StripsAndTrianglesKeepTheRasterisersWindingAndSkipIndicesPastTheEnd) {
    // Every triangle of both ground meshes faces up, as their strips are built to.
    for (const int n : {3, 4, 7}) {
        const struct {
            const char* name;
            GroundMeshData data;
            int floatsPerVertex;
            int normalOffset;
            int stripLength;
        } grounds[] = {
            {"floor", generateFloorMesh(n), kFloorFloatsPerVertex, -1, floorStripLength(n)},
            {"ripple", generateRippleMesh(n), kRippleFloatsPerVertex, 3, rippleStripLength(n)},
        };
        for (const auto& ground : grounds) {
            SCOPED_TRACE(std::string(ground.name) + " " + std::to_string(n));
            ProbeMesh mesh = probeMeshVertices(ground.data.vertices, ground.floatsPerVertex,
                                               ground.normalOffset, kUp);
            for (int strip = 0; strip < n; ++strip) {
                addProbeStrip(mesh, &ground.data.indices[size_t(strip) * ground.stripLength],
                              ground.stripLength);
            }
            ASSERT_EQ(mesh.corners.size(), size_t(3 * n * (ground.stripLength - 2)));
            for (size_t t = 0; t < mesh.corners.size(); t += 3) {
                const Vector3& a = mesh.positions[mesh.corners[t]];
                const Vector3& b = mesh.positions[mesh.corners[t + 1]];
                const Vector3& c = mesh.positions[mesh.corners[t + 2]];
                EXPECT_GT(cross(b - a, c - a).y, 0.0) << "triangle " << t / 3;
            }
        }
    }
    // Three vertices: a triangle naming a fourth is dropped, and so are indices short of one.
    const std::vector<Vector3> three = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const unsigned int strip[] = {0, 1, 2, 3, 2};
    ProbeMesh mesh = meshOf(three, {0, 1, 2, 0, 1, 3, 2, 1});
    EXPECT_EQ(mesh.corners, (std::vector<unsigned int>{0, 1, 2}));
    mesh.corners.clear();
    addProbeStrip(mesh, strip, 5);
    EXPECT_EQ(mesh.corners, (std::vector<unsigned int>{0, 1, 2}));
}

TEST(ProbeTriangle, FindsTheTriangleUnderThePointWithItsWeightsCornersAndNormals) {
    // Two triangles of a unit square in the plane y = 0, facing up.
    const ProbeMesh square =
        meshOf({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3});
    Matrix4 rigid = identity();
    rigid.translate(1.0, -2.0, -8.0);
    rigid.rotate(0.7, 1.0, 0.5, -0.2);
    Matrix4 stretched = rigid;
    stretched.scale(0.5, 3.0, 2.0);
    Matrix4 mirrored = rigid;
    mirrored.scale(-1.0, 0.4, 1.5);
    const struct {
        const char* name;
        Matrix4 modelview;
    } views[] = {{"identity", identity()},
                 {"rigid", rigid},
                 {"scaled unevenly", stretched},
                 {"mirrored", mirrored}};
    // Object-space points with the triangle they lie in and their weights there.
    const struct {
        Vector3 point;
        unsigned int first;  // the triangle's first corner in the mesh's corner list
        double weights[3];
    } points[] = {
        {{0.2, 0, 0.7}, 0, {0.3, 0.5, 0.2}},  // inside the first triangle
        {{0.9, 0, 0.6}, 3, {0.1, 0.6, 0.3}},  // inside the second
        {{0.0, 0, 0.0}, 0, {1.0, 0.0, 0.0}},  // a corner both share
    };
    for (const auto& view : views) {
        for (const auto& p : points) {
            const std::string what = std::string(view.name) + " at " + std::to_string(p.point.x) +
                                     "," + std::to_string(p.point.z);
            const ProbeTriangle found =
                findProbeTriangle(square, view.modelview, view.modelview.transformPoint(p.point));
            ASSERT_TRUE(found.found) << what;
            for (int k = 0; k < 3; ++k) {
                const Vector3 corner = square.positions[square.corners[p.first + k]];
                expectWithin(found.P[k], view.modelview.transformPoint(corner), 1e-12, what);
                EXPECT_NEAR(found.weights[k], p.weights[k], 1e-12) << what << " weight " << k;
                // The normal stays perpendicular to the surface in eye space and points to the
                // side the object's normal points to.
                const Vector3 N = found.N[k];
                EXPECT_NEAR(std::sqrt(dot(N, N)), 1.0, 1e-12) << what;
                EXPECT_NEAR(dot(N, found.P[1] - found.P[0]), 0.0, 1e-12) << what;
                EXPECT_NEAR(dot(N, found.P[2] - found.P[0]), 0.0, 1e-12) << what;
                const Vector3 above = view.modelview.transformPoint(corner + kUp);
                EXPECT_GT(dot(N, above - found.P[k]), 0.0) << what;
            }
        }
    }
}

TEST(ProbeTriangle, ThePointDecidesBetweenFrontAndBackAndAPointOffTheMeshTakesTheNearestEdge) {
    // A thin slab: a triangle at y = 0 and one at y = -0.01 below it.
    const ProbeMesh slab =
        meshOf({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -0.01, 0}, {1, -0.01, 0}, {0, -0.01, 1}},
               {0, 1, 2, 3, 4, 5});
    const Matrix4 view = identity();
    EXPECT_EQ(findProbeTriangle(slab, view, {0.25, 0, 0.25}).P[0].y, 0.0);
    EXPECT_NEAR(findProbeTriangle(slab, view, {0.25, -0.01, 0.25}).P[0].y, -0.01, 1e-9);

    // Just beyond the long edge, as a point the rasteriser put at a silhouette can be: the
    // weights are those of the edge's nearest point, none negative.
    const ProbeTriangle beyond = findProbeTriangle(slab, view, {0.5 + 1e-7, 0.002, 0.5 + 1e-7});
    ASSERT_TRUE(beyond.found);
    EXPECT_EQ(beyond.P[0].y, 0.0);
    EXPECT_NEAR(beyond.weights[0], 0.0, 1e-12);
    EXPECT_NEAR(beyond.weights[1], 0.5, 1e-9);
    EXPECT_NEAR(beyond.weights[2], 0.5, 1e-9);
}

TEST(ProbeTriangle, TrianglesWithoutAreaAreNeverFound) {
    // A triangle without area right at the point, beside one with area a little away.
    const ProbeMesh mesh = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {0, 1, 2, 3, 4, 5});
    const ProbeTriangle found = findProbeTriangle(mesh, identity(), {0.5, 0, 0});
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.P[0].z, 1.0);
    const ProbeMesh flat = meshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
    EXPECT_FALSE(findProbeTriangle(flat, identity(), {0.5, 0, 0}).found);
    EXPECT_FALSE(findProbeTriangle(ProbeMesh(), identity(), {0, 0, 0}).found);
}
