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
#include "panel/ErrorView.h"
#include "panel/LessonWindow.h"
#include "panel/ModelControls.h"
#include "panel/PanelGrid.h"
#include "panel/PlotWindow.h"
#include "panel/ProbeWindow.h"
#include "panel/SplitControls.h"
#include "runstate/Lessons.h"
#include "runstate/RunState.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/MaterialPresets.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneModel.h"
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
#include <string>
#include <vector>

namespace {

constexpr float kFontSize = 13.0f;
constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr float kLabelWidth = 110.0f;

// The rows below the switches hold the buttons of the key table, the value each row's
// buttons step, and two rows of their own under the arrows: the view and the mouse.
int buttonRowOf(int key) {
    return findKeyCommand(key, 0)->buttonRow;
}

const int kSpeedRow = buttonRowOf(GLFW_KEY_X);
const int kMeshRow = buttonRowOf(GLFW_KEY_M);
const int kViewRow = buttonRowOf(GLFW_KEY_LEFT) + 1;
const int kMouseRow = kViewRow + 1;
const int kReloadRow = buttonRowOf(GLFW_KEY_F5);

PanelDock dock = PanelDock::Free;
// The sections found open so far in the frame being built: the grid's rows below them follow.
PanelOpenSections builtOpen;

bool libraryReady = false;  // context, fonts and the OpenGL back end
float builtScale = 0.0f;
// Where the panel's window was in the last frame drawn, in screen units; empty while not drawn.
DrawnWindow panelWindowDrawn;
bool popupOpen = false;  // a popup of a control (a colour picker, say) was open
bool closePopupsNextFrame = false;
bool closeFieldNextFrame = false;

struct MaterialEntry {
    const char* name;
    phMaterial* material;
    bool showsFresnel;  // the ripple surface's Fresnel flag, which is F's switch
};
const MaterialEntry kMaterials[kNumMaterials] = {
    {"Red: floor and ring", &materialRed, false},
    {"Yellow: ripple surface", &materialYellow, true},
    {"Green: crossed bars", &materialGreen, false},
    {"Purple: ellipsoid", &materialPurple, false},
};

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
        ImVec2(column * scale, (kPanelLayout.firstRowY + row * kPanelLayout.rowPitch) * scale));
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
    toItem(item, kPanelLayout.keyColumnX, scale);
    if (startsOpen) {
        ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    }
    return ImGui::CollapsingHeader(label);
}

void frameLine(float scale) {
    toItem(PanelGridItem::FrameLine, kPanelLayout.keyColumnX, scale);
    ImGui::AlignTextToFramePadding();
    const float framesPerSecond = ImGui::GetIO().Framerate;
    ImGui::Text("Frame %.1f ms, %.0f fps",
                framesPerSecond > 0.0f ? 1000.0f / framesPerSecond : 0.0f, framesPerSecond);
}

void watchLine(float scale) {
    toItem(PanelGridItem::WatchRow, kPanelLayout.keyColumnX, scale);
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
    toItem(item, kPanelLayout.keyColumnX, scale, rowsBelow);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetStyle().FramePadding.y);
    ImGui::TextUnformatted(keys);
}

// A button of the grid's button columns, at the width they share.
bool gridButton(const char* label, float scale) {
    return ImGui::Button(label, ImVec2(kPanelLayout.buttonWidth * scale, 0.0f));
}

// The dock buttons, the one in use drawn as pressed.
void dockRow(float scale) {
    keyText(PanelGridItem::DockRow, 0, "dock", scale);
    for (int i = 0; i < kPanelDockCount; ++i) {
        const PanelDock side = static_cast<PanelDock>(i);
        toItem(PanelGridItem::DockRow, kPanelLayout.switchColumnX + i * kPanelLayout.buttonPitch,
               scale);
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
    // The key table's switches: every one before the materials' Fresnel checkbox.
    for (int row = 0; row < panelFresnelSwitch(); ++row) {
        keyText(PanelGridItem::FirstSwitch, row, panelSwitchCommand(row).keys, scale);
        toItem(PanelGridItem::FirstSwitch, kPanelLayout.switchColumnX, scale, row);
        ImGui::PushID(row);
        switchCheckbox(row, panelSwitchName(row), switchTip(panelSwitchCommand(row).key));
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
               kPanelLayout.switchColumnX + command.buttonColumn * kPanelLayout.buttonPitch,
               scale);
        if (gridButton(command.label, scale)) {
            command.run();
        }
    }
    const float valueColumn = kPanelLayout.switchColumnX + 2 * kPanelLayout.buttonPitch;
    toStep(kSpeedRow, valueColumn, scale);
    ImGui::AlignTextToFramePadding();
    ImGui::Text("speed %.4g", animSpeed);
    toStep(kMeshRow, valueColumn, scale);
    ImGui::AlignTextToFramePadding();
    ImGui::Text("mesh %d (%d to %d)", meshRes, kMinMeshRes, kMaxMeshRes);
    toStep(kViewRow, kPanelLayout.switchColumnX, scale);
    ImGui::Text("elevation %.2f, azimuth %.2f", viewElevation, viewAzimuth);
    keyText(PanelGridItem::FirstStep, kMouseRow, "mouse", scale);
    toStep(kMouseRow, kPanelLayout.switchColumnX, scale);
    ImGui::AlignTextToFramePadding();
    ImGui::Text("drag: orbit; wheel: distance %.1f", viewDistance);
    const ShaderFileState file = shaderFileState();
    toStep(kReloadRow, kPanelLayout.switchColumnX + kPanelLayout.buttonPitch, scale);
    ImGui::AlignTextToFramePadding();
    const ReloadText reload = lastReloadText(file);
    ImGui::Text("%s (%d tried)", reload.shortText, file.reloads);
    showTip({reload.sentence, "the whole file, read again at each save and at F5"});
}

// The state file's path, as typed in the panel; the working folder's file at first.
struct PathField {
    char text[1024];
};
constexpr PathField kStartStatePath = {"phong-demo-state.toml"};
PathField statePath = kStartStatePath;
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
    toStep(buttonRowOf(GLFW_KEY_F12), kPanelLayout.switchColumnX + kPanelLayout.buttonPitch,
           scale);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(stateMessage.empty() ? "the scene as PNG, with its state"
                                                : stateMessage.c_str());
    if (!stateMessage.empty() && ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", stateMessage.c_str());
    }

    keyText(PanelGridItem::StateRow, 0, "state", scale);
    toItem(PanelGridItem::StateRow, kPanelLayout.switchColumnX, scale);
    ImGui::SetNextItemWidth((2 * kPanelLayout.buttonPitch - 4.0f) * scale);
    ImGui::InputText("##state file", statePath.text, sizeof statePath.text);
    toItem(PanelGridItem::StateRow, kPanelLayout.switchColumnX + 2 * kPanelLayout.buttonPitch,
           scale);
    if (gridButton("save", scale)) {
        std::string error;
        stateWarnings.clear();
        // A refused or failed save is said on standard error too, as a refused load is.
        if (saveStateFile(statePath.text, error)) {
            stateMessage = std::string("Saved ") + statePath.text;
        } else {
            stateMessage = std::string("Cannot save ") + statePath.text + ": " + error;
            fprintf(stderr, "phong-demo: %s\n", stateMessage.c_str());
        }
    }
    toItem(PanelGridItem::StateRow, kPanelLayout.switchColumnX + 3 * kPanelLayout.buttonPitch,
           scale);
    if (gridButton("load", scale)) {
        // A refused file changes nothing; the message says why, with its line and field.
        if (!loadStateFile(statePath.text, stateMessage, stateWarnings)) {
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
        resetSceneModelMaterials();
    }
}

void lightParameters(float scale) {
    builtOpen.lights = sectionHeader(PanelGridItem::LightsHeader, "Lights", false, scale);
    if (!builtOpen.lights) {
        return;
    }
    toItem(PanelGridItem::GlobalAmbient, kPanelLayout.keyColumnX, scale);
    bool globalChanged = false;
    colourEdit("global ambient", theGlobalLighting.GlobalAmbientColor, globalChanged,
               kGlobalAmbientTip);
    if (globalChanged) {
        theGlobalLighting.load();
    }
    for (int i = 0; i < kNumLights; ++i) {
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

void materialControls(phMaterial& material, bool showsFresnel);
void modelMaterials();

void materialParameters(float scale) {
    builtOpen.materials = sectionHeader(PanelGridItem::MaterialsHeader, "Materials", false, scale);
    if (!builtOpen.materials) {
        return;
    }
    // Materials reach the shaders at each draw: a change needs no upload. Each row is on the
    // grid while the rows above it are closed.
    bool onGrid = true;
    for (int i = 0; i < kNumMaterials; ++i) {
        const MaterialEntry& entry = kMaterials[i];
        if (onGrid) {
            toItem(PanelGridItem::FirstMaterial, kPanelLayout.keyColumnX, scale, i);
        }
        if (!ImGui::TreeNode(entry.name)) {
            continue;
        }
        onGrid = false;
        materialControls(*entry.material, entry.showsFresnel);
        ImGui::TreePop();
    }
    modelMaterials();
    resetButton();
}

// A learner's model's materials, after the scene's, each with the same controls; a textured one
// says what its texture is and that its texels are used as stored.
void modelMaterials() {
    std::vector<SceneModelMaterial>& materials = sceneModelMaterials();
    if (!sceneModelShown()) {
        return;
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        SceneModelMaterial& entry = materials[i];
        const std::string label = "model: " + entry.name + "##model material " + std::to_string(i);
        if (!ImGui::TreeNode(label.c_str())) {
            continue;
        }
        materialControls(entry.material, false);
        if (entry.texture >= 0) {
            ImGui::TextWrapped(
                "texture %s, multiplied into the lit colour; its texels are used as stored, as "
                "the colours here are (no gamma)",
                entry.textureName.c_str());
        }
        ImGui::TreePop();
    }
}

void materialControls(phMaterial& material, bool showsFresnel) {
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
    colourEdit("emissive", material.EmissiveColor, changed, kMaterialTips[kMaterialEmissiveTip]);
    colourEdit("ambient", material.AmbientColor, changed, kMaterialTips[kMaterialAmbientTip]);
    colourEdit("diffuse", material.DiffuseColor, changed, kMaterialTips[kMaterialDiffuseTip]);
    colourEdit("specular", material.SpecularColor, changed, kMaterialTips[kMaterialSpecularTip]);
    ImGui::SliderFloat("exponent", &material.SpecularExponent, 0.0f, 256.0f, "%.1f",
                       ImGuiSliderFlags_AlwaysClamp);
    showTip(kMaterialTips[kMaterialExponentTip]);
    if (showsFresnel) {
        switchCheckbox(panelFresnelSwitch(), "Fresnel", kMaterialTips[kMaterialFresnelTip]);
    }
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
    panelWindowDrawn.record();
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
        modelSection();
        lessonsSection();
        // The file that the program reads, in full, for the learner to open in an editor.
        ImGui::TextDisabled("The shaders are read from");
        ImGui::TextWrapped("%s", shaderFileDescription().c_str());
        ImGui::PopItemWidth();
    }
    ImGui::End();
    probeWindow(scale);
    plotWindow(scale);
    splitControls(scale);
}

}  // namespace

PanelDock panelDock() {
    return dock;
}

void setPanelDock(PanelDock side) {
    dock = side;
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
    closeFieldNextFrame = ImGui::GetIO().WantTextInput || errorViewTextActive();
    return closePopupsNextFrame || closeFieldNextFrame;
}

void resetPanelFields() {
    statePath = kStartStatePath;
    stateMessage.clear();
    stateWarnings.clear();
    // A snapshot taken before is not news to the panel.
    shownSnapshot = lastSnapshotMessage();
    popupOpen = closePopupsNextFrame = closeFieldNextFrame = false;
    resetModelControls();
    resetLessonMessage();
    resetSplitControls();
}

void releasePanelLibrary() {
    if (libraryReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
        libraryReady = false;
    }
    // The window's place is known to the context just ended: a new one is told it afresh.
    panelPlace = WindowPlace();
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
    panelWindowDrawn.forget();
    if (panelShown()) {
        buildPanel(scale);
    } else if (shownLessonNumber() > 0) {
        // A lesson that probes a pixel or plots a line shows its window without the panel too.
        probeWindow(scale);
        plotWindow(scale);
    }
    lessonWindow(scale);
    if (shaderErrorView().shown) {
        buildErrorView(scale, panelShown() ? &panelWindowDrawn.rect() : nullptr);
    } else {
        skipErrorView();
    }
    popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool panelCovers(double x, double y) {
    return probeWindowCovers(x, y) || plotWindowCovers(x, y) || lessonWindowCovers(x, y) ||
           panelWindowDrawn.covers(x, y) || errorViewCovers(x, y);
}

bool panelDrawn() {
    return panelShown() || shaderErrorView().shown || shownLessonNumber() > 0;
}

bool panelWantsTextInput() {
    return libraryReady && (ImGui::GetIO().WantTextInput || errorViewTextActive());
}

bool panelWantsMouse() {
    return libraryReady && ImGui::GetIO().WantCaptureMouse;
}
