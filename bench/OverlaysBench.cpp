// What the explanations drawn into the picture cost: the wireframe over the filled scene (O),
// the legend of a view of the terms, and the probe's names, rings and Gouraud's triangle, each
// as the frame with it against the same frame without it, alternately ("ratio"); and the pure
// layout of the probe's labels and of a legend on the CPU. Off, none of them runs: the frame
// tests one flag for the wireframe, and the tools' step after it the flags it tested before.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "app/App.h"
#include "camera/Camera.h"
#include "inspect/Inspection.h"
#include "inspect/ProbeMarks.h"
#include "inspect/SceneGuides.h"
#include "inspect/ViewLegend.h"
#include "inspect/ViewPrograms.h"
#include "inspect/WireOverFill.h"

#include <vector>

namespace {

// A floor pixel of the start view, in front of the animated group.
constexpr int kProbeX = 300;
constexpr int kProbeY = 450;

bool prepare(benchmark::State& state, GLFWwindow*& window) {
    window = sceneWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL context");
        return false;
    }
    setSceneSwitches(window, state.range(0) != 0, true, static_cast<int>(state.range(1)));
    for (int i = 0; i < 5; ++i) {
        sceneFrame(window);
    }
    return true;
}

void frameWithWire(GLFWwindow* window) {
    wireOverFill = true;
    drawFrame();
    wireOverFill = false;
    glfwSwapBuffers(window);
    glFinish();
}

void frameWithLegend(GLFWwindow* window) {
    drawFrame();
    drawInspectionGuides(projMatrix);
    glfwSwapBuffers(window);
    glFinish();
}

// The probe's report and arrows of one answer, drawn again each frame without the probe's pass.
ProbeReport markedReport;
std::vector<ProbeArrow> markedArrows;

void frameWithProbeMarks(GLFWwindow* window) {
    drawFrame();
    drawPixelTriangles(probeTriangleMarks(markedReport, projMatrix, 800, 600));
    drawPixelTriangles(probeArrowMarks(markedReport, markedArrows, projMatrix, 800, 600));
    glfwSwapBuffers(window);
    glFinish();
}

// Arguments: Gouraud (1) or Phong (0), mesh resolution.
void BM_FrameWithWireOverFill(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window)) {
        return;
    }
    timeAgainstSceneFrame(state, frameWithWire, window, "wireframe");
}

// The view of N.L of the spot light, with its legend against without it.
void BM_ViewFrameWithLegend(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window)) {
        return;
    }
    currentView = phView::NdotL;
    timeAgainstSceneFrame(state, frameWithLegend, window, "legend");
    currentView = phView::LitColour;
}

// The names, V's ring and, in Gouraud mode, the triangle with its weights, drawn over the frame.
void BM_FrameWithProbeMarks(benchmark::State& state) {
    GLFWwindow* window = nullptr;
    if (!prepare(state, window)) {
        return;
    }
    startProbe(kProbeX, kProbeY);
    drawFrame();
    inspectFrame();
    stopProbe();
    markedReport = probeAnswer.report;
    markedArrows = probeArrows(markedReport);
    if (!markedReport.hit) {
        state.SkipWithError("the probe found no surface");
        return;
    }
    timeAgainstSceneFrame(state, frameWithProbeMarks, window, "marks");
}

// The layout alone, on the CPU: the labels of ten arrows and three vertices, placed apart.
void BM_ProbeLabelsLaidOut(benchmark::State& state) {
    const Vector3 P = {-1.9, -3.8, -28.3};
    ProbeReport report;
    report.hit = report.gouraud = true;
    const Vector3 corners[3] = {{-1.0, 0.0, -0.5}, {1.5, 0.0, -0.5}, {0.0, 0.0, 1.2}};
    for (int k = 0; k < 3; ++k) {
        report.vertices[k].P = P + corners[k];
        report.vertices[k].weight = 1.0 / 3.0;
    }
    std::vector<ProbeArrow> arrows = {{P, {0.0, 0.97, 0.25}, {}, "N"}, {P, {0, 0, 1}, {}, "V"}};
    for (int i = 0; i < 4; ++i) {
        arrows.push_back({P, unit({0.2 * i - 0.3, 0.9, 0.1}), {}, "L" + std::to_string(i + 1)});
        arrows.push_back({P, unit({0.3 - 0.2 * i, 0.8, 0.4}), {}, "R" + std::to_string(i + 1)});
    }
    const Matrix4 projection = framebufferProjection(800, 600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(probeLabels(report, arrows, projection, 800, 600, 2));
    }
}

void BM_ViewLegendLaidOut(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(viewLegendTriangles(
            viewLegendLayout(viewLegendText(phView::NdotL, 3, false), 800, 600)));
    }
}

}  // namespace

BENCHMARK(BM_FrameWithWireOverFill)
    ->ArgNames({"gouraud", "res"})
    ->ArgsProduct({{1, 0}, {4, 80}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK(BM_ViewFrameWithLegend)
    ->ArgNames({"gouraud", "res"})
    ->ArgsProduct({{1, 0}, {4}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK(BM_FrameWithProbeMarks)
    ->ArgNames({"gouraud", "res"})
    ->ArgsProduct({{1, 0}, {4}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK(BM_ProbeLabelsLaidOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewLegendLaidOut)->Unit(benchmark::kMicrosecond);
