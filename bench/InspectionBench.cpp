// What the inspection tools cost. With the probe, the arrows, the cone and the views off, the
// step after each frame must cost nothing ("ratio" of the frame with it over the frame alone);
// a probe must answer within a frame ("probe_ms" against "frame_ms"), its search of a mesh on
// the CPU in Gouraud mode, the running shader's evaluation and the draws that keep it on its
// point included; each view of the terms
// must cost no more than the lit colour at the highest mesh resolution.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "app/App.h"
#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "inspect/Inspection.h"
#include "inspect/Plot.h"
#include "inspect/ProbePass.h"
#include "inspect/ShaderTerms.h"
#include "inspect/ViewPrograms.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"

#include <algorithm>

namespace {

// A floor pixel of the start view, in front of the animated group.
constexpr int kProbeX = 300;
constexpr int kProbeY = 450;
// A pixel of the ellipsoid at the start of its orbit.
constexpr int kEllipsoidX = 311;
constexpr int kEllipsoidY = 343;

// The frame as main draws it, with the tools' step after it, in whatever state they are.
void frameWithTools(GLFWwindow* window) {
    drawFrame();
    inspectFrame();
    glfwSwapBuffers(window);
    glFinish();
}

phView viewUnderTest = phView::LitColour;

void frameInView(GLFWwindow* window) {
    currentView = viewUnderTest;
    drawFrame();
    currentView = phView::LitColour;
    glfwSwapBuffers(window);
    glFinish();
}

bool prepare(benchmark::State& state, GLFWwindow*& window, bool gouraud, int resolution) {
    window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return false;
    }
    setSceneSwitches(window, gouraud, true, resolution);
    for (int i = 0; i < 5; ++i) {
        sceneFrame(window);
    }
    return true;
}

// Arguments: Gouraud (1) or Phong (0), mesh resolution.
void BM_FrameWithInspectionOff(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window, state.range(0) != 0, static_cast<int>(state.range(1)))) {
        return;
    }
    stopProbe();
    arrowsShown = coneShown = false;
    timeAgainstSceneFrame(state, frameWithTools, window, "tools_off");
}

// The probe answering for its pixel after every frame, with its arrows (the window's probe).
void BM_FrameWithLiveProbe(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window, state.range(0) != 0, static_cast<int>(state.range(1)))) {
        return;
    }
    startProbe(kProbeX, kProbeY);
    arrowsShown = true;
    timeAgainstSceneFrame(state, frameWithTools, window, "probe");
    stopProbe();
    arrowsShown = false;
}

// The probe on a point of the orbiting ellipsoid, which it follows from frame to frame: a second
// pass where the point has moved to another pixel.
void BM_FrameWithProbeOnTheEllipsoid(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window, state.range(0) != 0, static_cast<int>(state.range(1)))) {
        return;
    }
    animRunning = true;
    animPhase = 0.0;
    startProbe(kEllipsoidX, kEllipsoidY);
    frameWithTools(window);
    if (probeAnswer.report.object != "ellipsoid") {
        state.SkipWithError("the probe is not on the ellipsoid");
    } else {
        timeAgainstSceneFrame(state, frameWithTools, window, "probe");
    }
    stopProbe();
}

// What keeps the probe on its point each frame, on its own: the scene's draws made with
// rasterising off, only for their model-view matrices. Argument: mesh resolution.
void BM_ProbeDrawsRecorded(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window, false, static_cast<int>(state.range(0)))) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(recordProbeDraws());
        glFinish();
    }
}

// The CPU side of a Gouraud probe on its own: the draw's mesh generated again and searched for
// the triangle under a point. Arguments: the group (0 the floor, 2 the first of the animated
// group, a bar), mesh resolution. No context is needed.
void BM_ProbeTriangleSearch(benchmark::State& state) {
    const int group = static_cast<int>(state.range(0));
    meshRes = static_cast<int>(state.range(1));
    applyMeshResolution();
    Matrix4 modelview;
    modelview.setTranslation(0.0, -1.0, -12.0);
    const Vector3 point = modelview.transformPoint({0.3, 0.0, 0.7});
    for (auto _ : state) {
        benchmark::DoNotOptimize(findProbeTriangle(probeDrawMesh(group, 0), modelview, point));
    }
    meshRes = kStartMeshRes;
    applyMeshResolution();
}

// The running shader's own values on their own: the lighting code in use run by transform
// feedback at one point (a Phong probe) or three (the vertices of a Gouraud probe), read back.
// Argument: the number of points.
void BM_ShaderEvaluation(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window, false, 4)) {
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const Vector3 P[3] = {{-0.53, -4.09, -27.15}, {0.5, -4.1, -26.0}, {0.0, -4.0, -25.0}};
    const Vector3 N[3] = {{0.0, 0.9689, 0.2474}, {0.0, 0.9689, 0.2474}, {0.0, 0.9689, 0.2474}};
    phLightingResult textbook[3], shader[3];
    for (int k = 0; k < 3; ++k) {
        textbook[k] =
            phEvaluateLighting(P[k], N[k], materialRed, theGlobalLighting, theLights, kNumLights);
    }
    if (!evaluateShaderTerms(P, N, count, materialRed, textbook, shader)) {
        state.SkipWithError("the lighting code in use cannot be evaluated");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateShaderTerms(P, N, count, materialRed, textbook, shader));
    }
}

// Gives the window a framebuffer of that size, through the resize handler as a resize by the
// window system does; false when the window system does not give it.
bool resizeSceneWindow(GLFWwindow* window, int width, int height) {
    glfwSetWindowSize(window, width, height);
    int w = 0, h = 0;
    for (int wait = 0; wait < 200 && (w != width || h != height); ++wait) {
        glfwWaitEventsTimeout(0.01);
        glfwGetFramebufferSize(window, &w, &h);
    }
    resizeFramebuffer(w, h);
    return w == width && h == height;
}

// The plot of a line of 1,000 pixels over the frame just drawn, in a window of 1200 by 900: the
// pass in pieces, the shader at every point at once (and at the three vertices of each in
// Gouraud mode), the drawn colours read back. Arguments: Gouraud (1) or Phong (0), mesh
// resolution, and whether the line runs across the window (0) or corner to corner (1), where
// its bounding box is larger and needs more pieces.
void BM_PlotOfALine(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    const bool gouraud = state.range(0) != 0;
    if (!prepare(state, window, gouraud, static_cast<int>(state.range(1)))) {
        return;
    }
    constexpr int kWidth = 1200, kHeight = 900;
    if (!resizeSceneWindow(window, kWidth, kHeight)) {
        resizeSceneWindow(window, 800, 600);
        state.SkipWithError("the window system did not resize the window");
        return;
    }
    // 1,000 pixels each, through the floor, the objects and the ripple surface: the longer side
    // has 999 steps.
    const int lines[2][4] = {{100, 640, 1099, 640}, {100, 899, 1099, 0}};
    const int* ends = lines[state.range(2)];
    drawFrame();
    float projection[16];
    projMatrix.dumpByColumns(projection);
    size_t hits = 0;
    for (auto _ : state) {
        const PlotTable table = plotFrameLine(ends[0], ends[1], ends[2], ends[3], kWidth, kHeight,
                                              projection, gouraud, phView::LitColour, viewLight);
        hits = static_cast<size_t>(std::count_if(table.rows.begin(), table.rows.end(),
                                                 [](const PlotRow& row) { return row.hit; }));
        benchmark::DoNotOptimize(table.rows.data());
    }
    state.counters["surface_pixels"] = static_cast<double>(hits);
    resizeSceneWindow(window, 800, 600);
}

// Arguments: the view (an index into phViews), Gouraud (1) or Phong (0), mesh resolution.
void BM_ViewOverLitColour(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window, state.range(1) != 0, static_cast<int>(state.range(2)))) {
        return;
    }
    viewUnderTest = phViews[state.range(0)].view;
    for (int i = 0; i < 5; ++i) {
        frameInView(window);
    }
    timeAgainstSceneFrame(state, frameInView, window, "view");
    state.SetLabel(phViews[state.range(0)].name);
}

}  // namespace

BENCHMARK(BM_FrameWithInspectionOff)
    ->ArgNames({"gouraud", "res"})
    ->ArgsProduct({{1, 0}, {4, 80}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK(BM_FrameWithLiveProbe)
    ->ArgNames({"gouraud", "res"})
    ->ArgsProduct({{1, 0}, {4, 80}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK(BM_FrameWithProbeOnTheEllipsoid)
    ->ArgNames({"gouraud", "res"})
    ->ArgsProduct({{1, 0}, {4, 80}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK(BM_ProbeDrawsRecorded)
    ->ArgNames({"res"})
    ->Arg(4)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ProbeTriangleSearch)
    ->ArgNames({"group", "res"})
    ->ArgsProduct({{0, 2}, {4, 80}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ShaderEvaluation)
    ->ArgNames({"points"})
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PlotOfALine)
    ->ArgNames({"gouraud", "res", "diagonal"})
    ->ArgsProduct({{1, 0}, {4, 80}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ViewOverLitColour)
    ->ArgNames({"view", "gouraud", "res"})
    ->ArgsProduct({{1, 2, 3, 4, 5, 6, 7}, {1, 0}, {80}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
