// The remesh sequence at the highest resolution, both ground meshes generated and uploaded and
// the three primitives rebuilt into their buffers, against writing as many bytes with memset,
// in the same run. The figure to read is "ratio": remesh time over memset time.

#include <benchmark/benchmark.h>

#include "FrameContext.h"

#include "scene/GroundMeshes.h"
#include "scene/SceneObjects.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

GLint bufferBytes(GLenum target, GLuint buffer) {
    GLint size = 0;
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

// The bytes of every buffer that a remesh at the current resolution fills.
size_t remeshBytes() {
    size_t total = 0;
    for (int mesh = 0; mesh < 2; ++mesh) {
        glBindVertexArray(groundVao[mesh]);
        total += bufferBytes(GL_ARRAY_BUFFER, groundVbo[mesh]);
        total += bufferBytes(GL_ELEMENT_ARRAY_BUFFER, groundEbo[mesh]);
    }
    const GlGeomBase* primitives[] = {&theSphere, &theCylinder, &theTorus};
    for (const GlGeomBase* primitive : primitives) {
        glBindVertexArray(primitive->vertexArray());
        total += bufferBytes(GL_ARRAY_BUFFER, primitive->vertexBuffer());
        total += bufferBytes(GL_ELEMENT_ARRAY_BUFFER, primitive->elementBuffer());
    }
    glBindVertexArray(0);
    return total;
}

void remesh() {
    // What a press of M that reaches the highest resolution rebuilds (a press there changes
    // nothing and rebuilds nothing).
    rebuildEveryMesh();
    glFinish();
}

void BM_RemeshAt80OverMemset(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, true, false, 80);
    remesh();
    std::vector<unsigned char> bytes(remeshBytes());
    double remeshSeconds = 0.0;
    double memsetSeconds = 0.0;
    unsigned char fill = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        remesh();
        const double remeshTime = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        std::memset(bytes.data(), ++fill, bytes.size());
        benchmark::ClobberMemory();
        memsetSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        remeshSeconds += remeshTime;
        state.SetIterationTime(remeshTime);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["remesh_ms"] = 1000.0 * remeshSeconds / runs;
    state.counters["memset_ms"] = 1000.0 * memsetSeconds / runs;
    state.counters["ratio"] = remeshSeconds / memsetSeconds;
}
BENCHMARK(BM_RemeshAt80OverMemset)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
