/*
 * Builds the ImGui controls of the split view: each frame reads the side, the divider and the
 * difference afresh, and a click calls the function that changes them. The one value kept here is
 * the chosen amplification, which outlasts switching the difference off and on. splitControls puts
 * its bar at the top of the divider and a label at the bottom on either side, and draws nothing
 * while the split is off. splitSwitch works in both cases, since it also turns the split on.
 */
#include "panel/SplitControls.h"

#include "panel/PanelTips.h"
#include "split/SplitView.h"

#include <imgui.h>

namespace {

constexpr float kMargin = 10.0f;
constexpr int kLargestChosenAmplification = 64;

// The amplification the difference view takes when switched on: the last one chosen.
constexpr int kFirstAmplification = 8;
// Shared by the tick box and the slider; it is kept while the difference view is off, when
// differenceAmplification gives 0.
int chosenAmplification = kFirstAmplification;

// pivotX says which edge of the label stands at x: 1 its right edge, 0 its left. With the divider
// at 500 and a scale of 1, the left label ends at 490 and the right one begins at 510.
void sideLabel(const char* id, const char* side, SplitSide which, float x, float pivotX,
               float scale) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(x, display.y - kMargin * scale), ImGuiCond_Always,
                            ImVec2(pivotX, 1.0f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    // NoInputs lets clicks and drags pass through the label to the scene.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin(id, nullptr, flags)) {
        const SplitSide other = which == SplitSide::Left ? SplitSide::Right : SplitSide::Left;
        // Either both sides get a prefix or neither does; the left side is the one with the older
        // shaders.
        const char* shaders = !leftHasShadersBeforeEdit() ? ""
                              : which == SplitSide::Left  ? "before the edit, "
                                                          : "after the edit, ";
        ImGui::Text("%s%s: %s%s", side, selectedSide() == which ? " (keys)" : "", shaders,
                    sideDifferences(sideSwitches(which), sideSwitches(other)).c_str());
    }
    ImGui::End();
}

}  // namespace

void splitSwitch() {
    bool on = splitOn();
    if (ImGui::Checkbox("Split view (B): each side its own switches", &on)) {
        toggleSplit();
    }
    showTip(kSplitTips[kSplitSwitchTip]);
}

void resetSplitControls() {
    chosenAmplification = kFirstAmplification;
}

void splitControls(float scale) {
    if (!splitOn()) {
        return;
    }
    const float dividerX = static_cast<float>(dividerFraction()) * ImGui::GetIO().DisplaySize.x;
    ImGui::SetNextWindowPos(ImVec2(dividerX, kMargin * scale), ImGuiCond_Always,
                            ImVec2(0.5f, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Split view", nullptr, flags)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("keys act on");
        const struct {
            const char* label;
            SplitSide side;
        } choices[] = {{"left", SplitSide::Left}, {"right", SplitSide::Right}};
        for (const auto& choice : choices) {
            ImGui::SameLine();
            if (ImGui::RadioButton(choice.label, selectedSide() == choice.side)) {
                selectSide(choice.side);
            }
            showTip(kSplitTips[kSplitSideTip]);
        }
        bool difference = differenceAmplification() > 0;
        if (ImGui::Checkbox("difference", &difference)) {
            // Zero switches the view off; ticking it again brings back the last amplification, 8
            // until another is chosen.
            setDifferenceView(difference ? chosenAmplification : 0);
        }
        showTip(kSplitTips[kSplitDifferenceTip]);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(100.0f * scale);
        // Moving the slider with the view off only stores the choice, so it cannot switch the view
        // on.
        if (ImGui::SliderInt("times", &chosenAmplification, 1, kLargestChosenAmplification) &&
            difference) {
            setDifferenceView(chosenAmplification);
        }
        showTip(kSplitTips[kSplitTimesTip]);
        if (difference) {
            ImGui::Text("largest difference %d of 255", largestSideDifference());
        }
        bool before = keepsShadersBeforeEdit();
        if (ImGui::Checkbox(leftHasShadersBeforeEdit()
                                ? "left: shaders from before the last edit (K lets them go)"
                                : "left: shaders from before the next edit (K)",
                            &before)) {
            toggleShadersBeforeEdit();
        }
    }
    ImGui::End();
    sideLabel("##left side", "left", SplitSide::Left, dividerX - kMargin * scale, 1.0f, scale);
    sideLabel("##right side", "right", SplitSide::Right, dividerX + kMargin * scale, 0.0f, scale);
}
