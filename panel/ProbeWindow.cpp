/*
 * Draws the probe's report as one ImGui window in each frame while the probe is on, and remembers
 * where that window lay so that probeWindowCovers can answer between frames.
 */
#include "panel/ProbeWindow.h"

#include "inspect/Inspection.h"
#include "panel/PanelPlace.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace {

// Where the window was in the last frame drawn, in screen units.
DrawnWindow probeDrawn;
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
    // The height leaves windowY free above and below but never falls under 100 units, even in a
    // very low window.
    const float height =
        std::min(kProbeWindowHeight * scale, display.y - 2 * kPanelLayout.windowY * scale);
    ImGui::SetNextWindowSize(ImVec2(width, std::max(100.0f, height)), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Probe (Ctrl+click another pixel)", &open)) {
        for (const ProbeReportLine& line : probeReportLines(probeAnswer)) {
            Vector3 colour;
            if (probeLineColour(line, colour)) {
                ImGui::TextColored(
                    ImVec4(static_cast<float>(colour.x), static_cast<float>(colour.y),
                           static_cast<float>(colour.z), 1.0f),
                    "%s", line.text.c_str());
            } else {
                ImGui::TextUnformatted(line.text.c_str());
            }
        }
    }
    // Recorded even when the window is collapsed and Begin returns false; End is due in that case
    // too.
    probeDrawn.record();
    ImGui::End();
    if (!open) {
        stopProbe();
    }
}

// The recorded place outlives the window, so probeOn has to be asked first.
bool probeWindowCovers(double x, double y) {
    return probeOn && probeDrawn.covers(x, y);
}
