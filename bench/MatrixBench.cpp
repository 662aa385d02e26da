// The per-object matrix chain of every frame: copy the view, place the object, convert to floats.

#include <benchmark/benchmark.h>

#include "math/Matrix4.h"

static void BM_ModelviewChain(benchmark::State& state) {
    Matrix4 view;
    view.setTranslation(0.0, 0.0, -29.0);
    view.rotate(0.25, 1.0, 0.0, 0.0);
    float floats[16];
    for (auto _ : state) {
        Matrix4 m = view;
        m.translate(0.0, 0.0, 0.3);
        m.rotate(-0.5235987755982988, 0.0, 0.0, 1.0);
        m.scale(0.4, 2.0, 0.2);
        benchmark::DoNotOptimize(m.dumpByColumns(floats));
    }
}
BENCHMARK(BM_ModelviewChain);
