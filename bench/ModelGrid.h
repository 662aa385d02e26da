#pragma once
// The model of the model reader's benchmarks: a wavy grid of quads as triangles, with positions,
// texture coordinates and normals, written as a modelling program writes an OBJ file, and one
// material in an MTL file beside it. ModelBench reads it; phong_model_grid writes it for the
// replay comparison of scripts/bench.

#include <string>

// Quads a side: 708 * 708 * 2 = 1,002,528 triangles.
constexpr int kGridSide = 708;

// Writes FOLDER/grid.obj and FOLDER/grid.mtl; false when a file cannot be written whole.
bool writeGridModel(const std::string& folder);
