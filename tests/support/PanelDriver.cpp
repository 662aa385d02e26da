#include "PanelDriver.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/PanelWindow.h"
#include "input/Keyboard.h"
#include "panel/Panel.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

constexpr float kScale = 1.0f;
constexpr float kWindowWidth = 800.0f;
constexpr float kWindowHeight = 600.0f;
// A frame of the library lasts this long: two clicks of one test are never a double click.
constexpr float kFrameSeconds = 0.2f;
constexpr float kScanStep = 2.0f;

PanelPoint gPointer = {0.0f, 0.0f};
bool gButtonDown = false;
std::string gFrameText;
ImGuiContext* gHookedContext = nullptr;

// What the window system's back end does at each frame: the window's size, the time, the
// pointer and the button.
void reportInput() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kWindowWidth, kWindowHeight);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = kFrameSeconds;
#if IMGUI_VERSION_NUM >= 18700
    io.AddMousePosEvent(gPointer.x, gPointer.y);
    io.AddMouseButtonEvent(0, gButtonDown);
#else
    io.MousePos = ImVec2(gPointer.x, gPointer.y);
    io.MouseDown[0] = gButtonDown;
#endif
}

// The library's log records every text drawn from the start of the frame (a depth of 0 opens
// no folded section) until the first window over the scene ends, a tooltip among them; then
// it hands the text over as it does to the clipboard.
void takeLog(const char* text) {
    gFrameText += text;
}

void startLog(ImGuiContext*, ImGuiContextHook*) {
    ImGui::LogToClipboard(0);
}

void hookTheLog() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == gHookedContext) {
        return;
    }
#if IMGUI_VERSION_NUM >= 19110
    ImGui::GetPlatformIO().Platform_SetClipboardTextFn = [](ImGuiContext*, const char* text) {
        takeLog(text);
    };
#else
    ImGui::GetIO().SetClipboardTextFn = [](void*, const char* text) { takeLog(text); };
#endif
    ImGuiContextHook start;
    start.Type = ImGuiContextHookType_NewFramePost;
    start.Callback = startLog;
    ImGui::AddContextHook(context, &start);
    gHookedContext = context;
}

}  // namespace

PanelDriver::PanelDriver() {
    if (!panelShown()) {
        applyKeyCommand(GLFW_KEY_F1, 0);
    }
    if (!panelLibraryReady()) {
        setUpPanelLibrary(kScale);
    }
}

PanelDriver::~PanelDriver() {
    if (panelShown()) {
        applyKeyCommand(GLFW_KEY_F1, 0);
    }
    releasePanel();
    gHookedContext = nullptr;
}

std::string PanelDriver::frame(PanelPoint pointer, bool buttonDown) {
    hookTheLog();
    gPointer = pointer;
    gButtonDown = buttonDown;
    gFrameText.clear();
    drawPanelFrame(kScale, reportInput);
    return gFrameText;
}

void PanelDriver::click(PanelPoint at) {
    frame(at);
    frame(at, true);
    frame(at);
    frame(at);
}

void PanelDriver::drag(PanelPoint from, float dx) {
    frame(from);
    frame(from, true);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        frame({from.x + dx * step / kSteps, from.y}, true);
    }
    frame({from.x + dx, from.y});
    frame({from.x + dx, from.y});
}

float PanelDriver::bottom(float x) {
    // The panel's window ends where the pointer no longer finds it.
    frame({x, 0.0f});
    float y = 0.0f;
    while (y < kWindowHeight && !panelCovers(x, y)) {
        y += kScanStep;
    }
    while (y < kWindowHeight && panelCovers(x, y)) {
        y += kScanStep;
    }
    return y;
}

std::optional<PanelPoint> PanelDriver::findByTooltip(const std::string& tooltip, float x,
                                                     float top) {
    const float end = bottom(x);
    float first = -1.0f;
    float last = -1.0f;
    for (float y = top; y < end; y += kScanStep) {
        if (frame({x, y}).find(tooltip) != std::string::npos) {
            first = first < 0.0f ? y : first;
            last = y;
        } else if (first >= 0.0f) {
            break;
        }
    }
    if (first < 0.0f) {
        return std::nullopt;
    }
    return PanelPoint{x, (first + last) / 2.0f};
}

std::optional<PanelPoint> PanelDriver::findItemBelow(int nth, float x, float top) {
    const float end = bottom(x);
    int found = -1;
    float first = -1.0f;
    for (float y = top; y < end; y += kScanStep) {
        frame({x, y});
        const bool over = ImGui::IsAnyItemHovered();
        if (over && first < 0.0f) {
            first = y;
            ++found;
        } else if (!over && first >= 0.0f) {
            if (found == nth) {
                return PanelPoint{x, (first + y - kScanStep) / 2.0f};
            }
            first = -1.0f;
        }
    }
    return std::nullopt;
}
