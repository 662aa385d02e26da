#pragma once
// The edges of indexed triangles, each once, as pairs of indices to draw as lines: what a
// wireframe of the same triangles shows where the polygon mode cannot be set (the web page
// draws these in its place). Pure: tested and used without a context.

#include <cstddef>
#include <cstdint>
#include <vector>

enum class TriangleOrder { List, Strip };

// Pairs of vertex indices, one pair per edge, in the order the triangles first reach them. An
// edge shared by two triangles (either direction) comes once; a triangle that repeats an index
// has no area, draws nothing filled, and gives no edges.
std::vector<std::uint32_t> triangleEdges(const std::uint32_t* indices, std::size_t count,
                                         TriangleOrder order);
