// What state files cost: writing the state as text and reading it back (pure), saving it whole to
// a file (with the flush to the disk), loading a file into the running scene with every upload it
// makes, and what the frame pays for the snapshot key while no snapshot is asked for (read
// "snapshot_ms" and "ratio"). Loading or saving must stay well under 10 ms.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "app/App.h"
#include "app/Snapshot.h"
#include "files/WholeFile.h"
#include "runstate/RunState.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string benchStatePath() {
    return "/tmp/phong-bench-state-" + std::to_string(getpid()) + ".toml";
}

// The program's state is that of its set-up only once the set-up ran (a window of no size is
// not one a state file can hold).
bool programSetUp(benchmark::State& state) {
    if (sceneWindow() == nullptr) {
        state.SkipWithError("no OpenGL context");
        return false;
    }
    return true;
}

void BM_StateText(benchmark::State& state) {
    if (!programSetUp(state)) {
        return;
    }
    const DemoState demo = captureDemoState();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stateText(demo, demoStateLimits()));
    }
}

void BM_ParseStateText(benchmark::State& state) {
    if (!programSetUp(state)) {
        return;
    }
    const std::string text = stateText(captureDemoState(), demoStateLimits());
    const DemoState base = captureDemoState();
    for (auto _ : state) {
        const StateReading reading = parseState(text, base, demoStateLimits());
        if (!reading.ok) {
            state.SkipWithError(reading.fault.c_str());
            return;
        }
        benchmark::DoNotOptimize(reading.state);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_SaveStateFile(benchmark::State& state) {
    if (!programSetUp(state)) {
        return;
    }
    const std::string path = benchStatePath();
    std::string error;
    for (auto _ : state) {
        if (!saveStateFile(path, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::remove(path.c_str());
}

// Loads a file that changes the switches, the view and the lights (not the mesh resolution,
// whose rebuild is the remesh benchmark's), and the start state again, in turn.
void BM_LoadStateFile(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const std::string path = benchStatePath();
    std::string error;
    const std::vector<int> keys = {GLFW_KEY_W, GLFW_KEY_P, GLFW_KEY_E, GLFW_KEY_2, GLFW_KEY_LEFT};
    for (int key : keys) {
        pressKey(window, key);
    }
    if (!saveStateFile(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    applyDemoState(startState());
    std::string message;
    std::vector<std::string> warnings;
    bool other = true;
    for (auto _ : state) {
        if (other) {
            loadStateFile(path, message, warnings);
        } else {
            applyDemoState(startState());
        }
        glFinish();
        other = !other;
    }
    applyDemoState(startState());
    std::remove(path.c_str());
}

void frameThroughSnapshot(GLFWwindow* window) {
    drawFrameAndSnapshot();
    glfwSwapBuffers(window);
    glFinish();
}

void BM_FrameThroughSnapshotOverFrame(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, false, true, 4);
    for (int i = 0; i < 5; ++i) {
        sceneFrame(window);
    }
    timeAgainstSceneFrame(state, frameThroughSnapshot, window, "snapshot");
}

}  // namespace

BENCHMARK(BM_StateText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseStateText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStateFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadStateFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameThroughSnapshotOverFrame)->Unit(benchmark::kMillisecond);
