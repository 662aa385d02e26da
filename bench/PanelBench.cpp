// What the control panel adds to a frame. The program's frame followed by the panel's call, as
// main makes them, against the program's frame alone, alternating on the same context in the
// same run: with the panel hidden (as the program starts, where the call must cost nothing
// measurable) and shown. The figures to read are "panel_ms", the difference per frame, and
// "ratio"; and the hidden panel's call alone.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "app/App.h"
#include "app/PanelWindow.h"
#include "input/Keyboard.h"
#include "panel/Panel.h"

namespace {

void frameWithPanel(GLFWwindow* window) {
    drawFrame();
    drawPanel(window);
    glfwSwapBuffers(window);
    glFinish();
}

// Argument: the panel hidden (0) or shown (1). The scene is the filled Phong one at the start
// resolution, the state a learner opens the panel on.
void BM_FrameWithPanelOverFrame(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    setSceneSwitches(window, false, true, 4);
    const bool shown = state.range(0) != 0;
    if (panelShown() != shown) {
        applyKeyCommand(GLFW_KEY_F1, 0);
    }
    // The first frames compile the driver's code and, when shown, set the panel's library up.
    for (int i = 0; i < 5; ++i) {
        frameWithPanel(window);
        sceneFrame(window);
    }
    timeAgainstSceneFrame(state, frameWithPanel, window, "panel");
    // The next benchmark finds the panel hidden and its callbacks out of the way.
    if (panelShown()) {
        applyKeyCommand(GLFW_KEY_F1, 0);
        drawPanel(window);
    }
    state.SetLabel(shown ? "panel shown" : "panel hidden");
}

// The hidden panel's call alone, which the frame comparison above cannot tell from its noise.
void BM_HiddenPanelCall(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    if (panelShown()) {
        applyKeyCommand(GLFW_KEY_F1, 0);
    }
    for (auto _ : state) {
        drawPanel(window);
    }
}

}  // namespace

BENCHMARK(BM_HiddenPanelCall);
BENCHMARK(BM_FrameWithPanelOverFrame)
    ->ArgName("shown")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
