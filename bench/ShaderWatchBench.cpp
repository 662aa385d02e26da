// What the shader file's watch adds to a frame. The frame loop asks the watch before every
// frame; the watch looks at the file (reads the folder's events and stats the name) at most
// four times a second. The program's frame with that call, as main makes it, against the frame
// alone, alternating on the same context in the same run; the two kinds of call alone, one
// between looks (a comparison of times) and one that looks; and what one reload costs.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "app/App.h"
#include "shader_reload/ShaderPrograms.h"
#include "shader_reload/ShaderReload.h"
#include "shader_reload/ShaderWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

void frameWithWatch(GLFWwindow* window) {
    reloadShadersIfSaved(glfwGetTime());
    sceneFrame(window);
}

// The filled Phong scene at the start resolution; the watch is the program's own, on the
// shader file of the program's folder.
void BM_FrameWithShaderWatchOverFrame(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, false, true, 4);
    startShaderWatch();
    for (int i = 0; i < 5; ++i) {
        frameWithWatch(window);
        sceneFrame(window);
    }
    timeAgainstSceneFrame(state, frameWithWatch, window, "watch");
}

// Argument: the call looks at the file every time (1), or comes between two looks (0), as in
// all but a few frames a second.
void BM_ShaderWatchCall(benchmark::State& state) {
    ShaderWatch watch(PHONG_BUILD_DIR, kShaderFileName);
    const bool looks = state.range(0) != 0;
    double now = 0.0;
    for (auto _ : state) {
        if (looks) {
            now += kShaderCheckSeconds;
        }
        benchmark::DoNotOptimize(watch.saved(now));
    }
    state.SetLabel(looks ? "looks" : "between looks");
}

void frameAfterReload(GLFWwindow* window) {
    reloadShaders();
    sceneFrame(window);
}

// What a save or F5 costs once: the whole reload of the shipped file (read, both programs
// compiled, linked and registered, the buffer laid out and every record loaded) and the frame
// after it, in which the driver makes its code for the program in use, against a frame alone;
// the filled Phong scene. The reload's output line is kept out of the benchmark's report.
void BM_FrameAfterShaderReloadOverFrame(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, false, true, 4);
    fflush(stdout);
    const int report = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    timeAgainstSceneFrame(state, frameAfterReload, window, "reload");
    fflush(stdout);
    dup2(report, STDOUT_FILENO);
    close(report);
    close(nowhere);
}

}  // namespace

BENCHMARK(BM_FrameAfterShaderReloadOverFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_ShaderWatchCall)->ArgName("looks")->Arg(0)->Arg(1);
BENCHMARK(BM_FrameWithShaderWatchOverFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
