#include "panel/ErrorView.h"

#include "shader_reload/ShaderReload.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace {

// Where the view was in the last frame drawn, in screen units; empty while not drawn.
DrawnWindow errorViewDrawn;
bool errorTextActive = false;  // the error view's text is selected for copying
int errorViewVersion = -1;     // of the view as it was last placed

void selectableText(const char* id, const std::string& text) {
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                      (text.empty() || text.back() != '\n' ? 1 : 0);
    const float height =
        lines * ImGui::GetTextLineHeight() + 2.0f * ImGui::GetStyle().FramePadding.y;
    // The library does not write to a read-only text.
    ImGui::InputTextMultiline(id, const_cast<char*>(text.c_str()), text.size() + 1,
                              ImVec2(ImGui::GetContentRegionAvail().x, height),
                              ImGuiInputTextFlags_ReadOnly);
    errorTextActive |= ImGui::IsItemActive();
}

}  // namespace

void buildErrorView(float scale, const PanelRect* panel) {
    const ShaderErrorView& view = shaderErrorView();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const PanelRect place = errorViewPlaceBeside(scale, display.x, display.y, panel);
    // Placed anew for each new fault; moved or resized by the user until then.
    const ImGuiCond placing = view.version != errorViewVersion ? ImGuiCond_Always : ImGuiCond_Once;
    errorViewVersion = view.version;
    ImGui::SetNextWindowPos(ImVec2(place.x, place.y), placing);
    // As tall as what it shows, and never taller than its place.
    ImGui::SetNextWindowSizeConstraints(ImVec2(place.width, 0.0f),
                                        ImVec2(place.width, place.height));
    ImGui::Begin("Shader file error", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    errorViewDrawn.record();
    errorTextActive = false;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.8f, 0.3f, 1.0f));
    ImGui::TextWrapped("%s", view.text.headline.c_str());
    ImGui::PopStyleColor();
    selectableText("##first fault", view.text.firstFault);
    if (!view.text.further.empty()) {
        std::string further;
        for (const std::string& line : view.text.further) {
            further += line + "\n";
        }
        const std::string header =
            "Further messages (" + std::to_string(view.text.further.size()) + ")";
        if (ImGui::CollapsingHeader(header.c_str())) {
            selectableText("##further messages", further);
        }
    }
    if (ImGui::Button("Copy all")) {
        ImGui::SetClipboardText(view.text.whole().c_str());
    }
    ImGui::SameLine();
    ImGui::TextDisabled("It goes at the next good save, or F5 once the file is mended.");
    ImGui::End();
}

void skipErrorView() {
    errorViewDrawn.forget();
    errorTextActive = false;
}

bool errorViewCovers(double x, double y) {
    return errorViewDrawn.covers(x, y);
}

bool errorViewTextActive() {
    return errorTextActive;
}
