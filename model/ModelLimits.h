#pragma once
// The limits of a model that the program reads: beyond them a file is refused before it is read
// into memory or handed to the parser.

#include <cstddef>

constexpr size_t kMaxModelTriangles = 10'000'000;
constexpr size_t kMaxModelFileBytes = size_t(2) << 30;
constexpr size_t kMaxMaterialFileBytes = size_t(64) << 20;
// Groups, objects, material files and changes of material, together: the parser makes a part
// of its own for each, so that a file of nothing else would take many times its size.
constexpr size_t kMaxModelGroups = 100'000;
// OBJ faces of more corners are refused: the parser counts corners in one byte.
constexpr size_t kMaxFaceCorners = 255;
