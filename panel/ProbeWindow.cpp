#include "panel/ProbeWindow.h"

#include "inspect/Inspection.h"
#include "panel/PanelPlace.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Where the window was in the last frame drawn, in screen units.
ImVec2 probeMin;
ImVec2 probeMax;
constexpr float kProbeWindowWidth = 400.0f;
constexpr float kProbeWindowHeight = 420.0f;

}  // namespace
void probeWindow(float scale) {
    if (!probeOn) {
        return;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = kProbeWindowWidth * scale;
    ImGui::SetNextWindowPos(
        ImVec2(std::max(0.0f, display.x - width - kPanelLayout.windowX * scale),
               kPanelLayout.windowY * scale),
        ImGuiCond_FirstUseEver);
    const float height =
        std::min(kProbeWindowHeight * scale, display.y - 2 * kPanelLayout.windowY * scale);
    ImGui::SetNextWindowSize(ImVec2(width, std::max(100.0f, height)), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Probe (Ctrl+click another pixel)", &open)) {
        const std::string text = probeReportText(probeReport);
        int light = -1;
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\n', start);
            const std::string lineText = text.substr(start, end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            if (lineText.rfind("  light ", 0) == 0) {
                light = std::atoi(lineText.c_str() + 8) - 1;
            }
            Vector3 colour{-1.0, 0.0, 0.0};
            if (lineText.rfind("  N eye normal", 0) == 0) {
                colour = probeNormalColour();
            } else if (lineText.rfind("  V to the viewer", 0) == 0) {
                colour = probeViewerColour();
            } else if (light >= 0 && lineText.rfind("    L to", 0) == 0) {
                colour = probeLightColour(light);
            } else if (light >= 0 && (lineText.rfind("    H half", 0) == 0 ||
                                      lineText.rfind("    R refl", 0) == 0)) {
                colour = probeHalfwayColour(light);
            }
            if (colour.x < 0.0) {
                ImGui::TextUnformatted(lineText.c_str());
            } else {
                ImGui::TextColored(
                    ImVec4(static_cast<float>(colour.x), static_cast<float>(colour.y),
                           static_cast<float>(colour.z), 1.0f),
                    "%s", lineText.c_str());
            }
        }
    }
    probeMin = ImGui::GetWindowPos();
    probeMax = ImVec2(probeMin.x + ImGui::GetWindowWidth(), probeMin.y + ImGui::GetWindowHeight());
    ImGui::End();
    if (!open) {
        stopProbe();
    }
}

bool probeWindowCovers(double x, double y) {
    return probeOn && x >= probeMin.x && x < probeMax.x && y >= probeMin.y && y < probeMax.y;
}
