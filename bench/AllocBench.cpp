// Heap allocations made per frame and per remesh, counted by replacing the global operator new
// of this binary: every C++ allocation of the project's code passes through it (the driver's C
// code allocates with malloc and is not counted). A frame must allocate nothing; a remesh
// allocates the generation buffers of the two ground meshes. The bytes held are followed too,
// with their peak, for the model reader's benchmark (HeapBytes.h).

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "HeapBytes.h"

#include "geometry/GlGeomCylinder.h"
#include "geometry/GlGeomSphere.h"
#include "geometry/GlGeomTorus.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneObjects.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocationCount{0};
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void* tracked(void* memory) {
    if (memory != nullptr) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
        const size_t live =
            liveBytes.fetch_add(malloc_usable_size(memory), std::memory_order_relaxed) +
            malloc_usable_size(memory);
        size_t peak = peakBytes.load(std::memory_order_relaxed);
        while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return memory;
}

void* countedAllocation(std::size_t size) {
    if (void* memory = tracked(std::malloc(size == 0 ? 1 : size))) {
        return memory;
    }
    throw std::bad_alloc();
}

void release(void* memory) {
    if (memory != nullptr) {
        liveBytes.fetch_sub(malloc_usable_size(memory), std::memory_order_relaxed);
    }
    std::free(memory);
}

}  // namespace

size_t heapBytes() {
    return liveBytes.load();
}
size_t startHeapPeak() {
    peakBytes.store(liveBytes.load());
    return liveBytes.load();
}
size_t heapPeak() {
    return peakBytes.load();
}

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return tracked(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return tracked(std::malloc(size == 0 ? 1 : size));
}
void operator delete(void* memory) noexcept {
    release(memory);
}
void operator delete[](void* memory) noexcept {
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    release(memory);
}

namespace {

// Allocations of the program's frame in every state of the switches, after the first frames
// of each state; "allocs_per_frame" must be 0.
void BM_AllocationsPerFrame(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, state.range(0) != 0, state.range(1) != 0, 40);
    for (int i = 0; i < 3; ++i) {
        sceneFrame(window);
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocationCount.load();
        sceneFrame(window);
        allocations += allocationCount.load() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllocationsPerFrame)
    ->ArgNames({"gouraud", "fill"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// Allocations of what a mesh key press that reaches resolution 80 rebuilds: the ground meshes
// at once and the three primitives at their next draw.
void BM_AllocationsPerRemesh(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, true, false, 80);
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocationCount.load();
        rebuildEveryMesh();
        allocations += allocationCount.load() - before;
    }
    state.counters["allocs_per_remesh"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllocationsPerRemesh)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
