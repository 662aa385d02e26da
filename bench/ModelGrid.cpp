/*
 * Writes a height field over the unit square as OBJ text, with a one-material MTL file beside it.
 * Positions, texture coordinates and normals go out in three passes of the same row-by-row order,
 * so one number picks all three for a corner. The faces rely on that order.
 */
#include "ModelGrid.h"

#include <cmath>
#include <cstdio>

namespace {

void writeGrid(std::FILE* file) {
    std::fputs("# a wavy grid\nmtllib grid.mtl\n", file);
    const int n = kGridSide + 1;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const double x = double(column) / kGridSide;
            const double z = double(row) / kGridSide;
            std::fprintf(file, "v %.6f %.6f %.6f\n", x, 0.05 * std::sin(20 * x) * std::cos(20 * z),
                         z);
        }
    }
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            std::fprintf(file, "vt %.6f %.6f\n", double(column) / kGridSide,
                         double(row) / kGridSide);
        }
    }
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const double x = double(column) / kGridSide;
            const double z = double(row) / kGridSide;
            // The slopes of the height: 0.05 times the inner factor 20 is 1, so no factor is left.
            // Changing either number in the height breaks this.
            const double dx = std::cos(20 * x) * std::cos(20 * z);
            const double dz = -std::sin(20 * x) * std::sin(20 * z);
            const double length = std::sqrt(dx * dx + 1 + dz * dz);
            std::fprintf(file, "vn %.6f %.6f %.6f\n", -dx / length, 1 / length, -dz / length);
        }
    }
    std::fputs("usemtl clay\n", file);
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            // OBJ counts from 1. With n = 709, the first quad has a = 1, b = 2, c = 710, d = 711;
            // both triangles wind so that they face up, as the normals do.
            const int a = row * n + column + 1;
            const int b = a + 1;
            const int c = a + n;
            const int d = c + 1;
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, b, b, b);
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", b, b, b, c, c, c, d, d, d);
        }
    }
}

}  // namespace

bool writeGridModel(const std::string& folder) {
    std::FILE* mtl = std::fopen((folder + "/grid.mtl").c_str(), "w");
    std::FILE* obj = std::fopen((folder + "/grid.obj").c_str(), "w");
    bool ok = mtl != nullptr && obj != nullptr;
    if (ok) {
        std::fputs("newmtl clay\nKa 0.1 0.1 0.1\nKd 0.7 0.5 0.4\nKs 0.3 0.3 0.3\nNs 24\n", mtl);
        writeGrid(obj);
    }
    // Closes whichever file did open, even when the other did not; closing flushes buffered text,
    // so it can fail too.
    for (std::FILE* file : {mtl, obj}) {
        if (file != nullptr && std::fclose(file) != 0) {
            ok = false;
        }
    }
    return ok;
}
