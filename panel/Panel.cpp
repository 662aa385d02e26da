#include "panel/Panel.h"

#include <GL/glew.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "inspect/Inspection.h"
#include "inspect/ViewPrograms.h"
#include "math/Angles.h"
#include "panel/SplitControls.h"
#include "runstate/RunState.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/MaterialPresets.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderPrograms.h"
#include "shader_reload/ShaderReload.h"
#include "shader_reload/ShaderWatch.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The layout at scale 1, in screen units. The first row starts below the title bar (the
// font's height and twice the frame padding) and the window's padding.
constexpr PanelLayout kLayout = {
    10.0f,  // windowX
    10.0f,  // windowY
    8.0f,   // keyColumnX
    58.0f,  // switchColumnX
    27.0f,  // firstRowY
    20.0f,  // rowPitch
    60.0f,  // buttonWidth
    64.0f,  // buttonPitch
    8.0f,   // insideControl
};
// Wide enough for the longest switch label beside the scroll bar, and short enough that the
// panel covers less than a third of an 800 by 600 window: it scrolls, and its sections fold.
constexpr float kWindowWidth = 330.0f;
constexpr float kWindowHeight = 472.0f;
// A panel docked along the top takes at most this share of the window's height.
constexpr float kTopDockShare = 0.45f;
constexpr float kFontSize = 13.0f;
constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr float kLabelWidth = 110.0f;
constexpr float kMinErrorViewWidth = 200.0f;
constexpr float kMinErrorViewHeight = 120.0f;

// The rows below the switches hold the buttons of the key table, the value each row's
// buttons step, and two rows of their own under the arrows: the view and the mouse.
int buttonRowOf(int key) {
    return findKeyCommand(key, 0)->buttonRow;
}

int countStepRows() {
    int rows = 0;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        rows = std::max(rows, kKeyCommands[i].buttonRow + 1);
    }
    return rows;
}

const int kSpeedRow = buttonRowOf(GLFW_KEY_X);
const int kMeshRow = buttonRowOf(GLFW_KEY_M);
const int kViewRow = buttonRowOf(GLFW_KEY_LEFT) + 1;
const int kMouseRow = kViewRow + 1;
const int kReloadRow = buttonRowOf(GLFW_KEY_F5);
const int kStepRows = countStepRows();

// A switch's row is that of the first of its commands: a switch of two commands (H and h) has
// one row.
bool startsSwitchRow(int index) {
    const KeyCommand& command = kKeyCommands[index];
    return command.isOn != nullptr && (index == 0 || kKeyCommands[index - 1].key != command.key ||
                                       kKeyCommands[index - 1].isOn == nullptr);
}

int countSwitchRows() {
    int rows = 0;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        rows += startsSwitchRow(i) ? 1 : 0;
    }
    return rows;
}

const int kSwitchRows = countSwitchRows();

// The switch row of F, whose switch the ripple surface's material shows too.
int fresnelRow();

// The first command of switch row `row`.
int switchRowCommand(int row) {
    for (int i = 0; i < kKeyCommandCount; ++i) {
        if (startsSwitchRow(i) && row-- == 0) {
            return i;
        }
    }
    return -1;
}
constexpr int kMaterialCount = 4;
PanelDock dock = PanelDock::Free;
// The sections found open so far in the frame being built: the grid's rows below them follow.
PanelOpenSections builtOpen;

bool libraryReady = false;  // context, fonts and the OpenGL back end
float builtScale = 0.0f;
// Where the panel's window, the probe's and the error view were in the last frame drawn, in
// screen units; empty while not drawn.
ImVec2 panelMin;
ImVec2 panelMax;
ImVec2 probeMin;
ImVec2 probeMax;
constexpr float kProbeWindowWidth = 400.0f;
constexpr float kProbeWindowHeight = 420.0f;
ImVec2 errorViewMin;
ImVec2 errorViewMax;
bool errorTextActive = false;  // the error view's text is selected for copying
bool popupOpen = false;        // a popup of a control (a colour picker, say) was open
bool closePopupsNextFrame = false;
bool closeFieldNextFrame = false;
int errorViewVersion = -1;  // of the view as it was last placed

struct MaterialEntry {
    const char* name;
    phMaterial* material;
    bool showsFresnel;  // the ripple surface's Fresnel flag, which is F's switch
};
const MaterialEntry kMaterials[kMaterialCount] = {
    {"Red: floor and ring", &materialRed, false},
    {"Yellow: ripple surface", &materialYellow, true},
    {"Green: crossed bars", &materialGreen, false},
    {"Purple: ellipsoid", &materialPurple, false},
};
// The Fresnel checkbox of the materials is the panel's switch after the rows of the key table.
const int kFresnelMaterialSwitch = kSwitchRows;

// Each light is named as its switch in the key table is.
const char* lightName(int lightIndex) {
    return findKeyCommand(GLFW_KEY_1 + lightIndex, 0)->label;
}

// The dark style and the built-in font, both for the scale. The font drawn at the scaled size
// stays sharp, where scaling its pixels would blur.
void styleAndFontFor(float scale) {
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.ScaleAllSizes(scale);
    ImGui::GetStyle() = style;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig font;
    font.SizePixels = kFontSize * scale;
    font.OversampleH = 1;
    font.OversampleV = 1;
    font.PixelSnapH = true;
    io.Fonts->AddFontDefault(&font);
}

// Puts the next window where the user left it, moved and shrunk into the display, or at its
// start place the first time, or docked to an edge; then, once it is drawn, learns where the
// user has put it. Docked, it can be neither moved nor resized, and its free place stays.
class WindowPlace {
public:
    void before(const PanelRect& start, PanelDock dockedTo) {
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
    void after() {
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        collapsed = ImGui::IsWindowCollapsed();
        drawn = {pos.x, pos.y, collapsed ? target.width : size.x,
                 collapsed ? target.height : size.y};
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

private:
    static bool same(const PanelRect& a, const PanelRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }

    bool known = false;
    bool collapsed = false;
    bool docked = false;
    PanelRect wanted{};
    PanelRect target{};
    PanelRect drawn{};
};

WindowPlace panelPlace;

const PanelTip& switchTip(int key) {
    for (int i = 0; i < kPanelSwitchTipCount; ++i) {
        if (kPanelSwitchTips[i].key == key) {
            return kPanelSwitchTips[i].tip;
        }
    }
    static const PanelTip none = {"", ""};
    return none;
}

// Colours as the shader file writes them: three values from 0 to 1.
void colourEdit(const char* label, Vector3& colour, bool& changed, const PanelTip& tooltip) {
    float values[3] = {static_cast<float>(colour.x), static_cast<float>(colour.y),
                       static_cast<float>(colour.z)};
    if (ImGui::ColorEdit3(label, values, ImGuiColorEditFlags_Float)) {
        colour = Vector3{values[0], values[1], values[2]};
        changed = true;
    }
    showTip(tooltip);
}

// Puts the cursor at a row of the grid, at a column (both at scale 1).
void toRow(int row, float column, float scale) {
    ImGui::SetCursorPos(
        ImVec2(column * scale, (kLayout.firstRowY + row * kLayout.rowPitch) * scale));
}

// Puts the cursor at the item's row, when the sections open so far leave it on the grid.
void toItem(PanelGridItem item, float column, float scale, int rowsBelow = 0) {
    const int row = panelGridRow(item, builtOpen);
    if (row >= 0) {
        toRow(row + rowsBelow, column, scale);
    }
}

// A section's header at its place on the grid; true while the section is open.
bool sectionHeader(PanelGridItem item, const char* label, bool startsOpen, float scale) {
    toItem(item, kLayout.keyColumnX, scale);
    if (startsOpen) {
        ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    }
    return ImGui::CollapsingHeader(label);
}

void frameLine(float scale) {
    toItem(PanelGridItem::FrameLine, kLayout.keyColumnX, scale);
    ImGui::AlignTextToFramePadding();
    const float framesPerSecond = ImGui::GetIO().Framerate;
    ImGui::Text("Frame %.1f ms, %.0f fps",
                framesPerSecond > 0.0f ? 1000.0f / framesPerSecond : 0.0f, framesPerSecond);
}

void watchLine(float scale) {
    toItem(PanelGridItem::WatchRow, kLayout.keyColumnX, scale);
    ImGui::AlignTextToFramePadding();
    const ShaderFileState file = shaderFileState();
    if (file.watched && !file.changeEvents) {
        ImGui::TextDisabled("%s: looked at %g times a second", kShaderFileName,
                            1.0 / kShaderCheckSeconds);
    } else {
        ImGui::TextDisabled("%s: %s", kShaderFileName,
                            file.watched ? "watched for saves" : "not watched");
    }
}

// What the last reload did, short enough for the row beside the reload button, and the whole
// sentence that its tooltip shows.
struct ReloadText {
    const char* shortText;
    const char* sentence;
};
ReloadText lastReloadText(const ShaderFileState& file) {
    switch (file.lastReload) {
        case ShaderReloadOutcome::Reloaded:
            return {"reloaded", "The last reload built the file's shaders, and they draw now."};
        case ShaderReloadOutcome::Kept:
            return {"faulty, kept old",
                    "The last reload found the file faulty: the previous shaders are kept and "
                    "draw the picture, and the error view says what is wrong."};
        default:
            return {"as read at start-up", "The shaders are those read when the program started."};
    }
}

// The key column of the item's row, `rowsBelow` rows further down: text centred on a row of
// checkboxes and buttons.
void keyText(PanelGridItem item, int rowsBelow, const char* keys, float scale) {
    toItem(item, kLayout.keyColumnX, scale, rowsBelow);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetStyle().FramePadding.y);
    ImGui::TextUnformatted(keys);
}

// A button of the grid's button columns, at the width they share.
bool gridButton(const char* label, float scale) {
    return ImGui::Button(label, ImVec2(kLayout.buttonWidth * scale, 0.0f));
}

// The dock buttons, the one in use drawn as pressed.
void dockRow(float scale) {
    keyText(PanelGridItem::DockRow, 0, "dock", scale);
    for (int i = 0; i < kPanelDockCount; ++i) {
        const PanelDock side = static_cast<PanelDock>(i);
        toItem(PanelGridItem::DockRow, kLayout.switchColumnX + i * kLayout.buttonPitch, scale);
        const bool inUse = side == dock;
        if (inUse) {
            ImGui::PushStyleColor(ImGuiCol_Button,
                                  ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        }
        if (gridButton(panelDockName(side), scale)) {
            dock = side;
        }
        if (inUse) {
            ImGui::PopStyleColor();
        }
        showTip(kDockTip);
    }
}

int fresnelRow() {
    int row = 0;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        if (startsSwitchRow(i)) {
            if (kKeyCommands[i].key == GLFW_KEY_F) {
                return row;
            }
            ++row;
        }
    }
    return -1;
}

// The switch's command that turns it on (on) or off: the one command of a toggle, or one of
// the two that set it.
const KeyCommand& switchCommand(int first, bool on) {
    const KeyCommand& command = kKeyCommands[first];
    const bool pair = first + 1 < kKeyCommandCount && !startsSwitchRow(first + 1) &&
                      kKeyCommands[first + 1].key == command.key;
    if (!pair) {
        return command;
    }
    const KeyCommand& second = kKeyCommands[first + 1];
    return (command.shift == ShiftRule::Held) == on ? command : second;
}

// A checkbox that shows panel switch `index` and runs its key's command when clicked.
void switchCheckbox(int index, const char* label, const PanelTip& tooltip) {
    bool on = panelSwitchShows(index);
    if (ImGui::Checkbox(label, &on)) {
        clickPanelSwitch(index);
    }
    showTip(tooltip);
}

void switchTable(float scale) {
    builtOpen.switches =
        sectionHeader(PanelGridItem::SwitchesHeader, "Switches (a click is the key)", true, scale);
    if (!builtOpen.switches) {
        return;
    }
    for (int row = 0; row < kSwitchRows; ++row) {
        keyText(PanelGridItem::FirstSwitch, row, kKeyCommands[switchRowCommand(row)].keys, scale);
        toItem(PanelGridItem::FirstSwitch, kLayout.switchColumnX, scale, row);
        ImGui::PushID(row);
        switchCheckbox(row, panelSwitchName(row),
                       switchTip(kKeyCommands[switchRowCommand(row)].key));
        ImGui::PopID();
    }
}

// A row of the steps' section, at a column (both at scale 1).
void toStep(int stepRow, float column, float scale) {
    toItem(PanelGridItem::FirstStep, column, scale, stepRow);
}

void stepCommands(float scale) {
    // The key column of each row of buttons, from its first button.
    for (int i = 0; i < kKeyCommandCount; ++i) {
        const KeyCommand& command = kKeyCommands[i];
        if (command.buttonRow >= 0 && command.buttonColumn == 0) {
            keyText(PanelGridItem::FirstStep, command.buttonRow, command.keys, scale);
        }
    }
    for (int i = 0; i < kKeyCommandCount; ++i) {
        const KeyCommand& command = kKeyCommands[i];
        if (command.buttonRow < 0) {
            continue;
        }
        toStep(command.buttonRow,
               kLayout.switchColumnX + command.buttonColumn * kLayout.buttonPitch, scale);
        if (gridButton(command.label, scale)) {
            command.run();
        }
    }
    const float valueColumn = kLayout.switchColumnX + 2 * kLayout.buttonPitch;
    toStep(kSpeedRow, valueColumn, scale);
    ImGui::AlignTextToFramePadding();
    ImGui::Text("speed %.4g", animSpeed);
    toStep(kMeshRow, valueColumn, scale);
    ImGui::AlignTextToFramePadding();
    ImGui::Text("mesh %d (%d to %d)", meshRes, kMinMeshRes, kMaxMeshRes);
    toStep(kViewRow, kLayout.switchColumnX, scale);
    ImGui::Text("elevation %.2f, azimuth %.2f", viewElevation, viewAzimuth);
    keyText(PanelGridItem::FirstStep, kMouseRow, "mouse", scale);
    toStep(kMouseRow, kLayout.switchColumnX, scale);
    ImGui::AlignTextToFramePadding();
    ImGui::Text("drag: orbit; wheel: distance %.1f", viewDistance);
    const ShaderFileState file = shaderFileState();
    toStep(kReloadRow, kLayout.switchColumnX + kLayout.buttonPitch, scale);
    ImGui::AlignTextToFramePadding();
    const ReloadText reload = lastReloadText(file);
    ImGui::Text("%s (%d tried)", reload.shortText, file.reloads);
    showTip({reload.sentence, "the whole file, read again at each save and at F5"});
}

// The state file's path, as typed in the panel; the working folder's file at first.
char statePath[1024] = "phong-demo-state.toml";
std::string stateMessage;  // what the last save, load or snapshot did
std::vector<std::string> stateWarnings;
std::string shownSnapshot;

// Beside F12's button, what the last snapshot, save or load did, on one line, the whole text in
// its tooltip; below, the state file's path with its save and load.
void followSnapshotMessage() {
    if (lastSnapshotMessage() != shownSnapshot) {
        shownSnapshot = lastSnapshotMessage();
        stateMessage = shownSnapshot;
        stateWarnings.clear();
    }
}

void stateRows(float scale) {
    toStep(buttonRowOf(GLFW_KEY_F12), kLayout.switchColumnX + kLayout.buttonPitch, scale);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(stateMessage.empty() ? "the scene as PNG, with its state"
                                                : stateMessage.c_str());
    if (!stateMessage.empty() && ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", stateMessage.c_str());
    }

    keyText(PanelGridItem::StateRow, 0, "state", scale);
    toItem(PanelGridItem::StateRow, kLayout.switchColumnX, scale);
    ImGui::SetNextItemWidth((2 * kLayout.buttonPitch - 4.0f) * scale);
    ImGui::InputText("##state file", statePath, sizeof statePath);
    toItem(PanelGridItem::StateRow, kLayout.switchColumnX + 2 * kLayout.buttonPitch, scale);
    if (gridButton("save", scale)) {
        std::string error;
        stateWarnings.clear();
        stateMessage = saveStateFile(statePath, error)
                           ? std::string("Saved ") + statePath
                           : std::string("Cannot save ") + statePath + ": " + error;
    }
    toItem(PanelGridItem::StateRow, kLayout.switchColumnX + 3 * kLayout.buttonPitch, scale);
    if (gridButton("load", scale)) {
        // A refused file changes nothing; the message says why, with its line and field.
        if (!loadStateFile(statePath, stateMessage, stateWarnings)) {
            fprintf(stderr, "phong-demo: %s\n", stateMessage.c_str());
        }
    }
}

// A place or a direction in the world, dragged in steps of a tenth; true when it changed.
bool worldVector(const char* label, Vector3& value, double limit) {
    double values[3] = {value.x, value.y, value.z};
    const double low = -limit;
    if (!ImGui::DragScalarN(label, ImGuiDataType_Double, values, 3, 0.1f, &low, &limit, "%.2f",
                            ImGuiSliderFlags_AlwaysClamp)) {
        return false;
    }
    value = Vector3(values[0], values[1], values[2]);
    return true;
}

// The light's attenuation switch and its three factors, never all zero.
bool attenuation(phLight& light) {
    bool changed = ImGui::Checkbox("attenuated", &light.IsAttenuated);
    showTip(kLightTips[kLightAttenuatedTip]);
    float factors[3] = {light.ConstantAttenuation, light.LinearAttenuation,
                        light.QuadraticAttenuation};
    if (ImGui::DragFloat3("constant, linear, quadratic", factors, 0.01f, 0.0f, 1000.0f, "%.3f",
                          ImGuiSliderFlags_AlwaysClamp)) {
        if (factors[0] > 0.0f || factors[1] > 0.0f || factors[2] > 0.0f) {
            light.ConstantAttenuation = factors[0];
            light.LinearAttenuation = factors[1];
            light.QuadraticAttenuation = factors[2];
            changed = true;
        }
    }
    showTip(kLightTips[kLightAttenuationTip]);
    return changed;
}

void resetButton() {
    if (ImGui::Button("Reset lights and materials")) {
        restoreDesignedLighting();
        setupMaterials();
    }
}

void lightParameters(float scale) {
    builtOpen.lights = sectionHeader(PanelGridItem::LightsHeader, "Lights", false, scale);
    if (!builtOpen.lights) {
        return;
    }
    toItem(PanelGridItem::GlobalAmbient, kLayout.keyColumnX, scale);
    bool globalChanged = false;
    colourEdit("global ambient", theGlobalLighting.GlobalAmbientColor, globalChanged,
               kGlobalAmbientTip);
    if (globalChanged) {
        theGlobalLighting.load();
    }
    for (int i = 0; i < 4; ++i) {
        if (!ImGui::TreeNode(lightName(i))) {
            continue;
        }
        phLight& light = theLights[i];
        bool changed = false;
        colourEdit("ambient", light.AmbientColor, changed, kLightTips[kLightAmbientTip]);
        colourEdit("diffuse", light.DiffuseColor, changed, kLightTips[kLightDiffuseTip]);
        colourEdit("specular", light.SpecularColor, changed, kLightTips[kLightSpecularTip]);
        // A light that moves takes its marker with it: both are drawn from the world place.
        bool moved = worldVector("position", lightWorldPositions[i], 100.0);
        showTip(kLightTips[kLightPositionTip]);
        if (light.IsSpotLight) {
            Vector3 direction = spotWorldDirection;
            if (worldVector("direction", direction, 100.0) &&
                (direction.x != 0.0 || direction.y != 0.0 || direction.z != 0.0)) {
                spotWorldDirection = direction;
                moved = true;
            }
            showTip(kLightTips[kLightDirectionTip]);
            ImGui::Checkbox("show its marker", &showSpotMarker);
            showTip(kLightTips[kLightMarkerTip]);
            // The cone as its half-angle, which reads better than its cosine; within 0 to 90
            // degrees the cosine stays positive.
            float degrees = static_cast<float>(
                std::acos(std::clamp(light.SpotCosCutoff, 0.0f, 1.0f)) * kDegreesPerRadian);
            if (ImGui::SliderFloat("cone half-angle", &degrees, 0.0f, 90.0f, "%.1f deg",
                                   ImGuiSliderFlags_AlwaysClamp)) {
                light.SpotCosCutoff = static_cast<float>(std::cos(degrees / kDegreesPerRadian));
                changed = true;
            }
            showTip(kLightTips[kLightConeTip]);
            changed |= ImGui::SliderFloat("spot exponent", &light.SpotExponent, 0.0f, 128.0f,
                                          "%.1f", ImGuiSliderFlags_AlwaysClamp);
            showTip(kLightTips[kLightSpotExponentTip]);
        }
        changed |= attenuation(light);
        if (moved) {
            updateLightsEyeSpace();
        } else if (changed) {
            light.load(i);
        }
        ImGui::TreePop();
    }
    resetButton();
}

void materialParameters(float scale) {
    builtOpen.materials = sectionHeader(PanelGridItem::MaterialsHeader, "Materials", false, scale);
    if (!builtOpen.materials) {
        return;
    }
    // Materials reach the shaders at each draw: a change needs no upload. Each row is on the
    // grid while the rows above it are closed.
    bool onGrid = true;
    for (int i = 0; i < kMaterialCount; ++i) {
        const MaterialEntry& entry = kMaterials[i];
        if (onGrid) {
            toItem(PanelGridItem::FirstMaterial, kLayout.keyColumnX, scale, i);
        }
        if (!ImGui::TreeNode(entry.name)) {
            continue;
        }
        onGrid = false;
        phMaterial& material = *entry.material;
        bool changed = false;
        if (ImGui::BeginCombo("##measured material", "measured material...")) {
            for (int p = 0; p < kNumMaterialPresets; ++p) {
                if (ImGui::Selectable(kMaterialPresets[p].name)) {
                    applyMaterialPreset(kMaterialPresets[p], material);
                }
            }
            ImGui::EndCombo();
        }
        showTip(kMaterialTips[kMaterialPresetTip]);
        colourEdit("emissive", material.EmissiveColor, changed,
                   kMaterialTips[kMaterialEmissiveTip]);
        colourEdit("ambient", material.AmbientColor, changed, kMaterialTips[kMaterialAmbientTip]);
        colourEdit("diffuse", material.DiffuseColor, changed, kMaterialTips[kMaterialDiffuseTip]);
        colourEdit("specular", material.SpecularColor, changed,
                   kMaterialTips[kMaterialSpecularTip]);
        ImGui::SliderFloat("exponent", &material.SpecularExponent, 0.0f, 256.0f, "%.1f",
                           ImGuiSliderFlags_AlwaysClamp);
        showTip(kMaterialTips[kMaterialExponentTip]);
        if (entry.showsFresnel) {
            switchCheckbox(kFresnelMaterialSwitch, "Fresnel", kMaterialTips[kMaterialFresnelTip]);
        }
        ImGui::TreePop();
    }
    resetButton();
}

void inspectionControls(float scale) {
    if (!sectionHeader(PanelGridItem::InspectHeader, "Inspect the lighting", false, scale)) {
        return;
    }
    int view = static_cast<int>(currentView);
    const char* labels[phViewCount];
    for (int i = 0; i < phViewCount; ++i) {
        labels[i] = phViews[i].label;
    }
    if (ImGui::Combo("output", &view, labels, phViewCount)) {
        currentView = phViews[view].view;
    }
    showTip(kInspectTips[kInspectOutputTip]);
    int light = viewLight;
    const char* lightNames[kNumLights];
    for (int i = 0; i < kNumLights; ++i) {
        lightNames[i] = lightName(i);
    }
    if (ImGui::Combo("light of a view", &light, lightNames, kNumLights)) {
        viewLight = light;
    }
    showTip(kInspectTips[kInspectViewLightTip]);
    if (viewProgramsFailed(currentView, useGouraud)) {
        ImGui::TextWrapped(
            "The shader file has no blocks for this view (see the console): the "
            "lit colour is drawn.");
    }
    ImGui::Checkbox("arrows at the probed point", &arrowsShown);
    showTip(kInspectTips[kInspectArrowsTip]);
    ImGui::Checkbox("spot light's cone", &coneShown);
    showTip(kInspectTips[kInspectConeTip]);
    ImGui::TextDisabled("Ctrl+click on the scene probes a pixel");
    showTip(kInspectTips[kInspectProbeTip]);
    splitSwitch();
}

// The probe's report, line by line, the vectors in the colours of their arrows.
void probeWindow(float scale) {
    if (!probeOn) {
        return;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = kProbeWindowWidth * scale;
    ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, display.x - width - kLayout.windowX * scale),
                                   kLayout.windowY * scale),
                            ImGuiCond_FirstUseEver);
    const float height =
        std::min(kProbeWindowHeight * scale, display.y - 2 * kLayout.windowY * scale);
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

// The buttons of the key table's steps, the state file's row and the shader file's watch.
void stepsSection(float scale) {
    followSnapshotMessage();
    builtOpen.steps =
        sectionHeader(PanelGridItem::StepsHeader, "Steps, view, reload and state", false, scale);
    if (!builtOpen.steps) {
        return;
    }
    stepCommands(scale);
    stateRows(scale);
    watchLine(scale);
    // The warnings of the last state file loaded: fields the program does not know.
    for (const std::string& warning : stateWarnings) {
        ImGui::TextWrapped("%s", warning.c_str());
    }
}

void buildPanel(float scale) {
    panelPlace.before(panelStartPlace(scale), dock);
    const ImGuiWindowFlags docked =
        dock == PanelDock::Free ? 0 : ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;
    const bool open = ImGui::Begin("Controls (F1 hides, Escape quits)", nullptr, docked);
    panelPlace.after();
    panelMin = ImGui::GetWindowPos();
    panelMax = ImVec2(panelMin.x + ImGui::GetWindowWidth(), panelMin.y + ImGui::GetWindowHeight());
    if (open) {
        // Colour edits and sliders leave room for their labels.
        ImGui::PushItemWidth(-kLabelWidth * scale);
        builtOpen = PanelOpenSections{};
        frameLine(scale);
        dockRow(scale);
        switchTable(scale);
        stepsSection(scale);
        lightParameters(scale);
        materialParameters(scale);
        inspectionControls(scale);
        // The file that the program reads, in full, for the learner to open in an editor.
        ImGui::TextDisabled("The shaders are read from");
        ImGui::TextWrapped("%s", shaderFileDescription().c_str());
        ImGui::PopItemWidth();
    }
    ImGui::End();
    probeWindow(scale);
    splitControls(scale);
}

// Text that can be selected and copied, but not changed, as tall as its lines.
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

// The error view: what is wrong with the shader file, beside the panel or in its place.
void buildErrorView(float scale) {
    const ShaderErrorView& view = shaderErrorView();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const PanelRect panel = {panelMin.x, panelMin.y, panelMax.x - panelMin.x,
                             panelMax.y - panelMin.y};
    const PanelRect place =
        errorViewPlaceBeside(scale, display.x, display.y, panelShown() ? &panel : nullptr);
    // Placed anew for each new fault; moved or resized by the user until then.
    const ImGuiCond placing = view.version != errorViewVersion ? ImGuiCond_Always : ImGuiCond_Once;
    errorViewVersion = view.version;
    ImGui::SetNextWindowPos(ImVec2(place.x, place.y), placing);
    // As tall as what it shows, and never taller than its place.
    ImGui::SetNextWindowSizeConstraints(ImVec2(place.width, 0.0f),
                                        ImVec2(place.width, place.height));
    ImGui::Begin("Shader file error", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    errorViewMin = ImGui::GetWindowPos();
    errorViewMax = ImVec2(errorViewMin.x + ImGui::GetWindowWidth(),
                          errorViewMin.y + ImGui::GetWindowHeight());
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

}  // namespace

int panelSwitchCount() {
    return kSwitchRows + 1;
}

const char* panelSwitchName(int index) {
    return index == kFresnelMaterialSwitch ? "Materials: Fresnel"
                                           : kKeyCommands[switchRowCommand(index)].label;
}

bool panelSwitchShows(int index) {
    const int command =
        index == kFresnelMaterialSwitch ? switchRowCommand(fresnelRow()) : switchRowCommand(index);
    return kKeyCommands[command].isOn();
}

void clickPanelSwitch(int index) {
    const int row = index == kFresnelMaterialSwitch ? fresnelRow() : index;
    const int first = switchRowCommand(row);
    switchCommand(first, !kKeyCommands[first].isOn()).run();
}

const PanelLayout& panelLayout() {
    return kLayout;
}

int panelSwitchRows() {
    return kSwitchRows;
}

int panelGridRow(PanelGridItem item, const PanelOpenSections& open) {
    using Item = PanelGridItem;
    // Each item in order, whether it is on the grid with those sections open, and the rows it
    // takes there. An open section of the lights or the materials flows below its first row.
    const struct {
        Item item;
        bool onGrid;
        int rows;
    } items[] = {
        {Item::FrameLine, true, 1},
        {Item::DockRow, true, 1},
        {Item::SwitchesHeader, true, 1},
        {Item::FirstSwitch, open.switches, open.switches ? kSwitchRows : 0},
        {Item::StepsHeader, true, 1},
        {Item::FirstStep, open.steps, open.steps ? kStepRows : 0},
        {Item::StateRow, open.steps, open.steps ? 1 : 0},
        {Item::WatchRow, open.steps, open.steps ? 1 : 0},
        {Item::LightsHeader, true, 1},
        {Item::GlobalAmbient, open.lights, 0},
        {Item::MaterialsHeader, !open.lights, 1},
        {Item::FirstMaterial, !open.lights && open.materials, open.materials ? kMaterialCount : 0},
        {Item::InspectHeader, !open.lights && !open.materials, 1},
    };
    int row = 0;
    for (const auto& entry : items) {
        if (entry.item == item) {
            return entry.onGrid ? row : -1;
        }
        row += entry.rows;
    }
    return -1;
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

PanelDock panelDock() {
    return dock;
}

void setPanelDock(PanelDock side) {
    dock = side;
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
    return {kLayout.windowX * scale, kLayout.windowY * scale, kWindowWidth * scale,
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
    const float margin = kLayout.windowY * scale;
    float left = margin;
    float right = windowWidth - margin;
    float top = margin;
    if (panel != nullptr) {
        const float roomLeft = panel->x;
        const float roomRight = windowWidth - (panel->x + panel->width);
        if (std::max(roomLeft, roomRight) < (kMinErrorViewWidth + 2 * kLayout.windowX) * scale) {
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

bool panelShown() {
    return showPanel;
}

bool panelLibraryReady() {
    return libraryReady;
}

float panelLibraryScale() {
    return builtScale;
}

void setUpPanelLibrary(float scale) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing is written to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    styleAndFontFor(scale);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    builtScale = scale;
    libraryReady = true;
}

void rescalePanelLibrary(float scale) {
    if (!libraryReady) {
        return;
    }
    styleAndFontFor(scale);
    // The back end makes its font texture only at its first frame: this one is made anew.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    builtScale = scale;
}

void forgetHeldInput() {
    if (!libraryReady) {
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
}

bool panelTakesEscape() {
    if (!libraryReady) {
        return false;
    }
    // Both close at the next frame: a key pressed and released between two frames never
    // reaches the library as pressed.
    closePopupsNextFrame = popupOpen;
    closeFieldNextFrame = ImGui::GetIO().WantTextInput || errorTextActive;
    return closePopupsNextFrame || closeFieldNextFrame;
}

void releasePanelLibrary() {
    if (libraryReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
        libraryReady = false;
    }
}

void drawPanelFrame(float scale, void (*windowSystemNewFrame)()) {
    ImGui_ImplOpenGL3_NewFrame();
    windowSystemNewFrame();
    ImGui::NewFrame();
    if (closePopupsNextFrame && ImGui::GetCurrentContext()->OpenPopupStack.Size > 0) {
        ImGui::ClosePopupToLevel(0, true);
    }
    if (closeFieldNextFrame) {
        ImGui::ClearActiveID();
    }
    closePopupsNextFrame = closeFieldNextFrame = false;
    panelMin = panelMax = errorViewMin = errorViewMax = ImVec2(0.0f, 0.0f);
    if (panelShown()) {
        buildPanel(scale);
    }
    if (shaderErrorView().shown) {
        buildErrorView(scale);
    } else {
        errorTextActive = false;
    }
    popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool panelCovers(double x, double y) {
    const auto inside = [&](const ImVec2& min, const ImVec2& max) {
        return x >= min.x && x < max.x && y >= min.y && y < max.y;
    };
    return (probeOn && inside(probeMin, probeMax)) || inside(panelMin, panelMax) ||
           inside(errorViewMin, errorViewMax);
}

bool panelDrawn() {
    return panelShown() || shaderErrorView().shown;
}

bool panelWantsTextInput() {
    return libraryReady && (ImGui::GetIO().WantTextInput || errorTextActive);
}

bool panelWantsMouse() {
    return libraryReady && ImGui::GetIO().WantCaptureMouse;
}
