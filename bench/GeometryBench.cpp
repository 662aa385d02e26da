// Generating each primitive into plain memory with the program's full vertex layout, beside
// writing as many bytes with memset in the same run: how far a rebuild is from the cost of
// merely filling its buffers. Compare the two "vertices/s" figures of one primitive and size.

#include <benchmark/benchmark.h>

#include "geometry/GlGeomCylinder.h"
#include "geometry/GlGeomSphere.h"
#include "geometry/GlGeomTorus.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// n subdivisions on every side, as the mesh resolution gives them.
template <typename Primitive>
Primitive withResolution(int n);
template <>
GlGeomSphere withResolution(int n) {
    return GlGeomSphere(n, n);
}
template <>
GlGeomCylinder withResolution(int n) {
    return GlGeomCylinder(n, n, n);
}
template <>
GlGeomTorus withResolution(int n) {
    return GlGeomTorus(n, n, 0.05f);
}

// Buffers the size of the primitive's with positions, normals and texture coordinates.
struct Buffers {
    explicit Buffers(GlGeomBase& p)
        : layout(vertexLayout(true, true)),
          vertexCount(p.numVerticesWithTexCoords()),
          vertices(std::size_t(vertexCount) * layout.stride, 1.0f),
          indices(std::size_t(p.numElements()), 1u) {}

    void reportRates(benchmark::State& state) const {
        state.counters["vertices/s"] =
            benchmark::Counter(double(vertexCount), benchmark::Counter::kIsIterationInvariantRate);
        state.SetBytesProcessed(
            std::int64_t(state.iterations()) *
            std::int64_t(vertices.size() * sizeof(float) + indices.size() * sizeof(unsigned int)));
    }

    VertexLayout layout;
    int vertexCount;
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
};

template <typename Primitive>
void BM_Generate(benchmark::State& state) {
    Primitive primitive = withResolution<Primitive>(int(state.range(0)));
    Buffers buffers(primitive);
    for (auto _ : state) {
        primitive.calcVertexData(buffers.vertices.data(), buffers.indices.data(), 0,
                                 buffers.layout.normalOffset, buffers.layout.texOffset,
                                 buffers.layout.stride);
        benchmark::ClobberMemory();
    }
    buffers.reportRates(state);
}

template <typename Primitive>
void BM_Memset(benchmark::State& state) {
    Primitive primitive = withResolution<Primitive>(int(state.range(0)));
    Buffers buffers(primitive);
    for (auto _ : state) {
        std::memset(buffers.vertices.data(), 0, buffers.vertices.size() * sizeof(float));
        std::memset(buffers.indices.data(), 0, buffers.indices.size() * sizeof(unsigned int));
        benchmark::ClobberMemory();
    }
    buffers.reportRates(state);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Generate, GlGeomSphere)->Arg(80)->Arg(255);
BENCHMARK_TEMPLATE(BM_Memset, GlGeomSphere)->Arg(80)->Arg(255);
BENCHMARK_TEMPLATE(BM_Generate, GlGeomCylinder)->Arg(80)->Arg(255);
BENCHMARK_TEMPLATE(BM_Memset, GlGeomCylinder)->Arg(80)->Arg(255);
BENCHMARK_TEMPLATE(BM_Generate, GlGeomTorus)->Arg(80)->Arg(255);
BENCHMARK_TEMPLATE(BM_Memset, GlGeomTorus)->Arg(80)->Arg(255);
