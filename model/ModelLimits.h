#pragma once
// The limits of a model that the program reads: beyond them a file is refused before it is read
// into memory or handed to the parser.

#include <cstddef>

constexpr size_t kMaxModelTriangles = 10'000'000;
constexpr size_t kMaxModelFileBytes = size_t(2) << 30;
constexpr size_t kMaxMaterialFileBytes = size_t(64) << 20;
// OBJ faces of more corners are refused: the parser counts corners in one byte.
constexpr size_t kMaxFaceCorners = 255;
