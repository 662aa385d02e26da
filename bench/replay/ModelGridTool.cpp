// phong_model_grid FOLDER: writes the model of a million triangles of the model reader's
// benchmark into FOLDER (grid.obj, grid.mtl), for scripts/bench's replay comparison.

#include "ModelGrid.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: phong_model_grid FOLDER\n");
        return 2;
    }
    if (!writeGridModel(argv[1])) {
        std::fprintf(stderr, "phong_model_grid: %s/grid.obj cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
