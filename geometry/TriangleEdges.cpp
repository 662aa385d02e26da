/*
 * Turns a triangle list or strip into line indices, using a hash set of the edges already met to
 * leave out repeats.
 */
#include "geometry/TriangleEdges.h"

#include <unordered_set>

std::vector<std::uint32_t> triangleEdges(const std::uint32_t* indices, std::size_t count,
                                         TriangleOrder order) {
    std::vector<std::uint32_t> edges;
    // Fewer than three indices make no triangle, and for a strip of one index count - 2 would wrap
    // round to a huge unsigned number.
    if (indices == nullptr || count < 3) {
        return edges;
    }
    // A list's trailing indices that make no whole triangle are not drawn.
    const std::size_t triangles = order == TriangleOrder::List ? count / 3 : count - 2;
    const std::size_t step = order == TriangleOrder::List ? 3 : 1;
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(triangles * 2);
    edges.reserve(triangles * 4);
    const auto add = [&](std::uint32_t a, std::uint32_t b) {
        // The smaller index goes in the upper 32 bits, so 2-5 and 5-2 give one key; the stored
        // pair keeps the triangle's direction.
        const std::uint64_t key =
            a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
        if (seen.insert(key).second) {
            edges.push_back(a);
            edges.push_back(b);
        }
    };
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* corner = indices + t * step;
        const std::uint32_t a = corner[0];
        const std::uint32_t b = corner[1];
        const std::uint32_t c = corner[2];
        if (a == b || b == c || a == c) {
            continue;
        }
        add(a, b);
        add(b, c);
        add(c, a);
    }
    return edges;
}
