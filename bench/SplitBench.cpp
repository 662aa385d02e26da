// The split view's frame against the program's single view, at the highest mesh resolution: both
// sides of one frame (Gouraud and Phong), and the difference view of the same two sides. The
// figure to read is "ratio": the split frame's time over the single view's. Then what the left
// side's shaders from before an edit add to a split frame, and what the frame asks of the split
// view while it is off.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "shader_reload/ShaderReload.h"
#include "split/SplitView.h"

#include <string>

namespace {

int amplification = 0;  // the difference view of the frame under test; 0 for the two halves

// The scene lit per vertex at mesh resolution 80, filled or in wireframe; null, with the
// benchmark skipped, without a context.
GLFWwindow* sceneAtHighestResolution(benchmark::State& state, bool fill) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return nullptr;
    }
    setSceneSwitches(window, true, fill, 80);
    return window;
}

// One frame of the split view, on from the switches in use and off again afterwards: turning it
// on and off uploads nothing when the scene is lit per vertex, as the left side starts.
void splitFrame(GLFWwindow* window) {
    toggleSplit();
    setDifferenceView(amplification);
    sceneFrame(window);
    setDifferenceView(0);
    toggleSplit();
}

// Arguments: the difference view's amplification (0: the two halves), fill (1) or wireframe (0).
void BM_SplitFrameOverSingleView(benchmark::State& state) {
    GLFWwindow* window = sceneAtHighestResolution(state, state.range(1) != 0);
    if (window == nullptr) {
        return;
    }
    amplification = static_cast<int>(state.range(0));
    // The first frames compile the driver's code for both programs.
    for (int i = 0; i < 5; ++i) {
        splitFrame(window);
        sceneFrame(window);
    }
    timeAgainstSceneFrame(state, splitFrame, window, "split");
    state.SetLabel(std::string(amplification > 0 ? "difference view" : "two halves") +
                   (state.range(1) ? ", fill" : ", wireframe"));
}

// The split with the left side on the shaders from before a reload (of the same file): the
// frame swaps them in for the left side and out again, each time loading the lighting records
// into the buffer now in use. Timed alone, the split frame's time is the one above; "swaps_ms"
// is what the two swaps of a frame cost by themselves.
void BM_SplitFrameWithShadersBeforeEdit(benchmark::State& state) {
    GLFWwindow* window = sceneAtHighestResolution(state, state.range(0) != 0);
    if (window == nullptr) {
        return;
    }
    toggleSplit();
    toggleShadersBeforeEdit();
    if (!reloadShaders() || !leftHasShadersBeforeEdit()) {
        state.SkipWithError("the shaders were not reloaded");
        toggleSplit();
        return;
    }
    for (int i = 0; i < 5; ++i) {
        sceneFrame(window);
    }
    double swapSeconds = 0.0;
    for (auto _ : state) {
        state.SetIterationTime(secondsOf(sceneFrame, window));
        swapSeconds += secondsOf(
            [](GLFWwindow*) {
                swapKeptShaders();
                swapKeptShaders();
                glFinish();
            },
            window);
    }
    state.counters["swaps_ms"] = 1000.0 * swapSeconds / static_cast<double>(state.iterations());
    toggleSplit();
    state.SetLabel(state.range(0) ? "fill" : "wireframe");
}

// What the frame asks of the split view while it is off: one test of a flag.
void BM_SplitOffCall(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(splitOn());
    }
}

}  // namespace

BENCHMARK(BM_SplitFrameOverSingleView)
    ->ArgNames({"difference", "fill"})
    ->ArgsProduct({{0, 8}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_SplitFrameWithShadersBeforeEdit)
    ->ArgNames({"fill"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_SplitOffCall);
