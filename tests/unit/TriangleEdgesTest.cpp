// The edges that stand in for a wireframe where the polygon mode cannot be set: every edge of
// every drawn triangle once, nothing from triangles that have no area or are not drawn.

#include <gtest/gtest.h>

#include "geometry/GlGeomTorus.h"
#include "geometry/TriangleEdges.h"
#include "scene/GroundMeshes.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

using Indices = std::vector<std::uint32_t>;

std::set<std::pair<std::uint32_t, std::uint32_t>> undirected(const Indices& edges) {
    std::set<std::pair<std::uint32_t, std::uint32_t>> set;
    for (std::size_t k = 0; k + 1 < edges.size(); k += 2) {
        set.insert(std::minmax(edges[k], edges[k + 1]));
    }
    return set;
}

// Checks that the edges are those of the triangles drawn, each once.
void expectEdgesOfTriangles(const Indices& indices, TriangleOrder order, const char* what) {
    const Indices edges = triangleEdges(indices.data(), indices.size(), order);
    ASSERT_EQ(edges.size() % 2, 0u) << what;
    const auto set = undirected(edges);
    EXPECT_EQ(set.size() * 2, edges.size()) << what << ": an edge came twice";
    const std::size_t triangles =
        order == TriangleOrder::List ? indices.size() / 3 : indices.size() - 2;
    const std::size_t step = order == TriangleOrder::List ? 3 : 1;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* c = &indices[t * step];
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(set.count(std::minmax(c[e], c[(e + 1) % 3])), 1u)
                << what << ": triangle " << t << " lacks an edge";
        }
    }
}

TEST(TriangleEdges, SmallMeshesGiveEachEdgeOnceInTheOrderTheTrianglesReachThem) {
    struct Case {
        const char* what;
        Indices indices;
        TriangleOrder order;
        Indices edges;
    };
    const Case cases[] = {
        {"one triangle", {0, 1, 2}, TriangleOrder::List, {0, 1, 1, 2, 2, 0}},
        {"a quad of two triangles shares its diagonal",
         {0, 1, 2, 2, 1, 3},
         TriangleOrder::List,
         {0, 1, 1, 2, 2, 0, 1, 3, 3, 2}},
        {"the same quad as a strip",
         {0, 1, 2, 3},
         TriangleOrder::Strip,
         {0, 1, 1, 2, 2, 0, 2, 3, 3, 1}},
        {"a list's trailing indices draw nothing",
         {0, 1, 2, 7, 8},
         TriangleOrder::List,
         {0, 1, 1, 2, 2, 0}},
        {"a triangle without area gives no edges",
         {0, 1, 2, 2, 2, 3, 4, 4, 5},
         TriangleOrder::List,
         {0, 1, 1, 2, 2, 0}},
        {"a strip's repeated index joins two runs without an edge between them",
         {0, 1, 2, 3, 3, 4, 4, 5, 6},
         TriangleOrder::Strip,
         {0, 1, 1, 2, 2, 0, 2, 3, 3, 1, 4, 5, 5, 6, 6, 4}},
        {"fewer than three indices", {0, 1}, TriangleOrder::Strip, {}},
        {"no indices", {}, TriangleOrder::List, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(triangleEdges(c.indices.data(), c.indices.size(), c.order), c.edges) << c.what;
    }
    EXPECT_TRUE(triangleEdges(nullptr, 6, TriangleOrder::List).empty());
}

TEST(TriangleEdges, TheScenesMeshesKeepEveryEdge) {
    // A torus without texture coordinates is closed: each edge borders two triangles, so there
    // are one and a half edges per triangle.
    GlGeomTorus torus(12, 9, 0.25f);
    const int vertexFloats = torus.numVerticesNoTexCoords() * 3;
    std::vector<float> vertices(static_cast<std::size_t>(vertexFloats));
    std::vector<unsigned int> elements(static_cast<std::size_t>(torus.numElements()));
    torus.calcVertexData(vertices.data(), elements.data(), 0, -1, -1, 3);
    const Indices torusIndices(elements.begin(), elements.end());
    expectEdgesOfTriangles(torusIndices, TriangleOrder::List, "torus");
    EXPECT_EQ(triangleEdges(torusIndices.data(), torusIndices.size(), TriangleOrder::List).size(),
              torusIndices.size());

    // The floor is drawn strip by strip; each strip's edges are those of its triangles.
    const int n = 5;
    const GroundMeshData floor = generateFloorMesh(n);
    const std::size_t length = static_cast<std::size_t>(floorStripLength(n));
    for (std::size_t from = 0; from + length <= floor.indices.size(); from += length) {
        const Indices strip(floor.indices.begin() + from, floor.indices.begin() + from + length);
        expectEdgesOfTriangles(strip, TriangleOrder::Strip, "floor strip");
    }
}

}  // namespace
