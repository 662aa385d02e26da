#include "panel/PanelPlace.h"

#include <imgui.h>

#include <algorithm>

namespace {

// Wide enough for the longest switch label beside the scroll bar, and short enough that the
// panel covers less than a third of an 800 by 600 window: it scrolls, and its sections fold.
constexpr float kWindowWidth = 330.0f;
constexpr float kWindowHeight = 472.0f;
// A panel docked along the top takes at most this share of the window's height.
constexpr float kTopDockShare = 0.45f;
constexpr float kMinErrorViewWidth = 200.0f;
constexpr float kMinErrorViewHeight = 120.0f;

}  // namespace

void WindowPlace::before(const PanelRect& start, PanelDock dockedTo) {
    if (!known) {
        wanted = start;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    docked = dockedTo != PanelDock::Free;
    target =
        dockedPlace(dockedTo, clampedInto(wanted, display.x, display.y), display.x, display.y);
    if (!known || target.x != drawn.x || target.y != drawn.y ||
        (!collapsed && !same(target, drawn))) {
        ImGui::SetNextWindowPos(ImVec2(target.x, target.y), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(target.width, target.height), ImGuiCond_Always);
    }
}

void WindowPlace::after() {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    collapsed = ImGui::IsWindowCollapsed();
    drawn = {pos.x, pos.y, collapsed ? target.width : size.x, collapsed ? target.height : size.y};
    // What differs from what was asked for is the user's doing, or, while the display is
    // too small for the place wanted, the library's least size: then only a move counts.
    if (known && !docked && !same(drawn, target)) {
        if (same(target, wanted)) {
            wanted = drawn;
        } else if (drawn.x != target.x || drawn.y != target.y) {
            wanted.x = drawn.x;
            wanted.y = drawn.y;
        }
    }
    known = true;
}

void DrawnWindow::record() {
    const ImVec2 pos = ImGui::GetWindowPos();
    area = {pos.x, pos.y, ImGui::GetWindowWidth(), ImGui::GetWindowHeight()};
}

bool DrawnWindow::covers(double x, double y) const {
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

bool WindowPlace::same(const PanelRect& a, const PanelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

const char* panelDockName(PanelDock side) {
    switch (side) {
        case PanelDock::Left:
            return "left";
        case PanelDock::Right:
            return "right";
        case PanelDock::Top:
            return "top";
        default:
            return "free";
    }
}

PanelRect dockedPlace(PanelDock side, const PanelRect& free, float windowWidth,
                      float windowHeight) {
    // A window of no size (minimised, say) has no edge to dock to.
    if (!(windowWidth > 0.0f) || !(windowHeight > 0.0f)) {
        return free;
    }
    switch (side) {
        case PanelDock::Left:
            return {0.0f, 0.0f, free.width, windowHeight};
        case PanelDock::Right:
            return {windowWidth - free.width, 0.0f, free.width, windowHeight};
        case PanelDock::Top:
            return {0.0f, 0.0f, windowWidth, std::min(free.height, windowHeight * kTopDockShare)};
        default:
            return free;
    }
}

PanelRect panelStartPlace(float scale) {
    return {kPanelLayout.windowX * scale, kPanelLayout.windowY * scale, kWindowWidth * scale,
            kWindowHeight * scale};
}

PanelRect clampedInto(const PanelRect& wanted, float windowWidth, float windowHeight) {
    // A window of no size (minimised, say) has no room to clamp into.
    if (!(windowWidth > 0.0f) || !(windowHeight > 0.0f)) {
        return wanted;
    }
    PanelRect place = wanted;
    place.width = std::min(place.width, windowWidth);
    place.height = std::min(place.height, windowHeight);
    place.x = std::clamp(place.x, 0.0f, windowWidth - place.width);
    place.y = std::clamp(place.y, 0.0f, windowHeight - place.height);
    return place;
}

PanelRect errorViewStartPlace(float scale, float windowWidth, float windowHeight,
                              bool besidePanel) {
    const PanelRect panel = panelStartPlace(scale);
    return errorViewPlaceBeside(scale, windowWidth, windowHeight, besidePanel ? &panel : nullptr);
}

PanelRect errorViewPlaceBeside(float scale, float windowWidth, float windowHeight,
                               const PanelRect* panel) {
    const float margin = kPanelLayout.windowY * scale;
    float left = margin;
    float right = windowWidth - margin;
    float top = margin;
    if (panel != nullptr) {
        const float roomLeft = panel->x;
        const float roomRight = windowWidth - (panel->x + panel->width);
        if (std::max(roomLeft, roomRight) <
            (kMinErrorViewWidth + 2 * kPanelLayout.windowX) * scale) {
            top = panel->y + panel->height + margin;
        } else if (roomRight >= roomLeft) {
            left = panel->x + panel->width + margin;
        } else {
            right = panel->x - margin;
        }
    }
    return {left, top, std::max(right - left, kMinErrorViewWidth * scale),
            std::max(std::min(windowHeight * 0.5f, windowHeight - top - margin),
                     kMinErrorViewHeight * scale)};
}

float panelScale(float contentScale, int windowWidth, int framebufferWidth) {
    if (!(contentScale > 0.0f) || windowWidth <= 0 || framebufferWidth <= 0) {
        return 1.0f;
    }
    const float scale = contentScale * static_cast<float>(windowWidth) / framebufferWidth;
    return std::clamp(scale, 0.5f, 4.0f);
}
