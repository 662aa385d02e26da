// The program's frame against a bare frame that only clears and swaps, both on the same
// context in the same run, for each shading model, polygon mode and a low, middle and the
// highest mesh resolution. The figure to read is "ratio": scene frame time over bare frame time.

#include <benchmark/benchmark.h>

#include "FrameContext.h"

namespace {

// Arguments: Gouraud (1) or Phong (0), fill (1) or wireframe (0), mesh resolution.
void BM_SceneFrameOverBareFrame(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, state.range(0) != 0, state.range(1) != 0,
                     static_cast<int>(state.range(2)));
    // The first frames of a new state compile the driver's code for it.
    for (int i = 0; i < 5; ++i) {
        sceneFrame(window);
        bareFrame(window);
    }
    double sceneSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        // Alternating the two frames exposes both to the same load of the machine.
        const double scene = secondsOf(sceneFrame, window);
        bareSeconds += secondsOf(bareFrame, window);
        sceneSeconds += scene;
        state.SetIterationTime(scene);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["scene_ms"] = 1000.0 * sceneSeconds / frames;
    state.counters["bare_ms"] = 1000.0 * bareSeconds / frames;
    state.counters["ratio"] = sceneSeconds / bareSeconds;
    state.SetLabel(std::string(state.range(0) ? "Gouraud" : "Phong") +
                   (state.range(1) ? " fill" : " wireframe"));
}

}  // namespace

BENCHMARK(BM_SceneFrameOverBareFrame)
    ->ArgNames({"gouraud", "fill", "res"})
    ->ArgsProduct({{1, 0}, {0, 1}, {4, 40, 80}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
