/*
 * Carries the program's state between the run-time globals and a DemoState, and a DemoState to and
 * from files. captureDemoState and applyDemoState mirror each other, except for the model, which
 * apply leaves to its callers because reading it can fail. Loading parses over the remembered
 * start state, reads the model and only then applies, so rememberStartState has to run before the
 * first load. Saving and snapshots capture the state, rewrite the model's path for the file's
 * folder and write the text; a failed write is remembered for the rest of the run.
 */
#include "runstate/RunState.h"

#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "files/PathNames.h"
#include "files/WholeFile.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "inspect/Inspection.h"
#include "inspect/PlotTool.h"
#include "inspect/ViewPrograms.h"
#include "inspect/WireOverFill.h"
#include "runstate/RunTimeState.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneModel.h"
#include "scene/SceneObjects.h"
#include "screenshot/Screenshot.h"
#include "split/SplitView.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr const char* kSnapshotPrefix = "phong-demo";

DemoState rememberedStart;
std::string snapshotMessage;
// Once true it stays true: a later write that succeeds does not clear it.
bool writeFailed = false;

// The state now, for a file in `folder`: the model's path from there.
DemoState stateForFileIn(const std::string& folder) {
    DemoState state = captureDemoState();
    if (!state.model.empty()) {
        // Both paths are made absolute from the same working folder before one is expressed from
        // the other; an empty folder, as for standard output and snapshots, means the working
        // folder itself.
        const std::string here = workingFolder();
        state.model = relativePath(absolutePath(state.model, here),
                                   absolutePath(folder.empty() ? "." : folder, here));
    }
    return state;
}

// The scene's materials in the order of the file's material slots.
phMaterial* const kStateMaterialRecords[kNumMaterials] = {&materialRed, &materialYellow,
                                                          &materialGreen, &materialPurple};

}  // namespace

const StateLimits& demoStateLimits() {
    static const StateLimits limits = [] {
        StateLimits l;
        l.maxElevation = kMaxViewElevation;
        l.minZoom = ZoomSteps::kFarthest;
        l.maxZoom = ZoomSteps::kNearest;
        l.minMeshRes = kMinMeshRes;
        l.maxMeshRes = kMaxMeshRes;
        for (const phViewInfo& view : phViews) {
            l.viewNames.push_back(view.name);
        }
        // Pixels count from 0, so the last one is the side less 1: 99 for a side of 100.
        l.maxProbePixel = kMaxFramebufferSide - 1;
        l.maxDifference = kMaxDifferenceAmplification;
        l.maxWindowSide = kMaxWindowSide;
        return l;
    }();
    return limits;
}

// Only reads the globals. Fields are taken even while their feature is off, such as the probe's
// pixel and the plot's ends, so a saved state restores them too.
DemoState captureDemoState() {
    DemoState s;
    s.fill = fillMode;
    s.cullBackFaces = cullBackFaces;
    s.wireOverFill = wireOverFill;
    s.switches = currentSideSwitches();
    s.elevation = viewElevation;
    s.azimuth = viewAzimuth;
    s.zoom = viewZoom.step();
    s.meshRes = meshRes;
    s.animRunning = animRunning;
    s.animSpeed = animSpeed;
    s.animPhase = animPhase;
    s.globalAmbient = theGlobalLighting.GlobalAmbientColor;
    for (int i = 0; i < kNumLights; ++i) {
        const phLight& light = theLights[i];
        LightSetting& setting = s.lights[i];
        setting.ambient = light.AmbientColor;
        setting.diffuse = light.DiffuseColor;
        setting.specular = light.SpecularColor;
        setting.position = lightWorldPositions[i];
        // Only the spot light takes a direction from the scene; the other lights keep the default
        // that DemoState gives them.
        setting.spotDirection = i == kSpotLight ? spotWorldDirection : setting.spotDirection;
        setting.spotCosCutoff = light.SpotCosCutoff;
        setting.spotExponent = light.SpotExponent;
        setting.attenuated = light.IsAttenuated;
        setting.constantAttenuation = light.ConstantAttenuation;
        setting.linearAttenuation = light.LinearAttenuation;
        setting.quadraticAttenuation = light.QuadraticAttenuation;
    }
    s.spotMarker = showSpotMarker;
    for (int m = 0; m < kNumMaterials; ++m) {
        const phMaterial& material = *kStateMaterialRecords[m];
        MaterialSetting& setting = s.materials[m];
        setting.emissive = material.EmissiveColor;
        setting.ambient = material.AmbientColor;
        setting.diffuse = material.DiffuseColor;
        setting.specular = material.SpecularColor;
        setting.exponent = material.SpecularExponent;
    }

    s.arrows = arrowsShown;
    s.cone = coneShown;
    s.probe = probeOn;
    s.probeX = probeX;
    s.probeY = probeY;
    s.plot = plotShown;
    s.plotFromX = plotFrom.x;
    s.plotFromY = plotFrom.y;
    s.plotToX = plotTo.x;
    s.plotToY = plotTo.y;
    s.plotLight = plotLight;

    s.split = splitOn();
    s.divider = dividerFraction();
    s.selectedSide = selectedSide() == SplitSide::Left ? kStateLeft : kStateRight;
    s.difference = differenceAmplification();
    // The sides are read from the split view only while it is on; otherwise they are filled in
    // from the scene's switches.
    if (s.split) {
        s.sides[kStateLeft] = sideSwitches(SplitSide::Left);
        s.sides[kStateRight] = sideSwitches(SplitSide::Right);
    } else {
        splitSidesFromScene(s);
    }

    s.panel = showPanel;
    // A size that was asked for but has not taken effect counts as the current one; a requested
    // width of 0 means no request.
    const WindowSize& window =
        requestedWindowSize.width > 0 ? requestedWindowSize : demoWindowSize;
    s.windowWidth = window.width;
    s.windowHeight = window.height;
    // As it was loaded, from the working folder; a file records it from its own.
    s.model = sceneModelShown() ? sceneModelPath() : std::string();
    return s;
}

// Takes the values as they are, with no range check: that is left to parseState and its limits.
// s.model is not put in place here, so a caller that wants it shown or hidden does so itself
// afterwards.
void applyDemoState(const DemoState& s) {
    fillMode = s.fill;
    applyFillMode();
    cullBackFaces = s.cullBackFaces;
    applyCulling();
    wireOverFill = s.wireOverFill;
    // The lighting switches, the lights' on and off and the view of the terms, with what they
    // upload when they change; the view's change below brings the lights into eye space.
    applySideSwitches(s.switches);
    theGlobalLighting.GlobalAmbientColor = s.globalAmbient;
    theGlobalLighting.load();

    animRunning = s.animRunning;
    animSpeed = s.animSpeed;
    animPhase = s.animPhase;
    holdAnimPhaseOnce = true;

    for (int m = 0; m < kNumMaterials; ++m) {
        phMaterial& material = *kStateMaterialRecords[m];
        const MaterialSetting& setting = s.materials[m];
        material.EmissiveColor = setting.emissive;
        material.AmbientColor = setting.ambient;
        material.DiffuseColor = setting.diffuse;
        material.SpecularColor = setting.specular;
        material.SpecularExponent = setting.exponent;
    }

    // Stores the lights in world space without turning them on or off; the switches applied above
    // did that, and the view change at the end makes the eye-space places.
    for (int i = 0; i < kNumLights; ++i) {
        phLight& light = theLights[i];
        const LightSetting& setting = s.lights[i];
        light.AmbientColor = setting.ambient;
        light.DiffuseColor = setting.diffuse;
        light.SpecularColor = setting.specular;
        lightWorldPositions[i] = setting.position;
        light.SpotCosCutoff = setting.spotCosCutoff;
        light.SpotExponent = setting.spotExponent;
        light.IsAttenuated = setting.attenuated;
        light.ConstantAttenuation = setting.constantAttenuation;
        light.LinearAttenuation = setting.linearAttenuation;
        light.QuadraticAttenuation = setting.quadraticAttenuation;
    }
    spotWorldDirection = s.lights[kSpotLight].spotDirection;
    showSpotMarker = s.spotMarker;

    arrowsShown = s.arrows;
    coneShown = s.cone;
    // Started even when the state has the probe off, so that its pixel is taken over; stopProbe
    // then switches it off again.
    startProbe(s.probeX, s.probeY);
    if (!s.probe) {
        stopProbe();
    }
    // The old plot is closed before the new values go in, since closing afterwards would take the
    // new plot away.
    closePlot();
    plotFrom = {s.plotFromX, s.plotFromY};
    plotTo = {s.plotToX, s.plotToY};
    plotShown = s.plot;
    plotLight = s.plotLight;

    // The scene's switches are the selected side's already.
    setSplitView(s.split, s.selectedSide == kStateLeft ? SplitSide::Left : SplitSide::Right,
                 s.divider, s.sides[kStateLeft], s.sides[kStateRight]);
    setDifferenceView(s.difference);

    showPanel = s.panel;
    // When the window already has the size, an earlier request still waiting is dropped, or it
    // would override this state: at 800 by 600, applying an 800 by 600 state cancels a waiting
    // 1024 by 768.
    if (s.windowWidth != demoWindowSize.width || s.windowHeight != demoWindowSize.height) {
        requestedWindowSize = {s.windowWidth, s.windowHeight};
    } else {
        requestedWindowSize = {};
    }

    if (s.meshRes != meshRes) {
        remesh(s.meshRes);
    }
    // The view last: it brings the lights, which now hold their new places, into eye space.
    if (s.zoom != viewZoom.step()) {
        viewElevation = s.elevation;
        viewAzimuth = s.azimuth;
        setViewZoom(s.zoom);
    } else {
        changeView(s.elevation, s.azimuth);
    }
}

void rememberStartState() {
    rememberedStart = captureDemoState();
}

const DemoState& startState() {
    return rememberedStart;
}

StateReading readStateFile(const std::string& path, const DemoState& base) {
    std::string text;
    StateReading reading;
    if (!readRegularFile(path, kMaxStateFileBytes, text, reading.fault)) {
        return reading;
    }
    return parseState(text, base, demoStateLimits());
}

// The reverse of what stateForFileIn writes: for states/a.toml, a model m.obj is the one in
// states. Empty stays empty and means that no model is shown.
std::string stateModelPath(const std::string& statePath, const DemoState& state) {
    return state.model.empty() ? std::string()
                               : pathFromFolder(folderOfPath(statePath), state.model);
}

bool loadStateFile(const std::string& path, std::string& message,
                   std::vector<std::string>& warnings) {
    const StateReading reading = readStateFile(path, startState());
    // Handed over before the check, so the warnings of a refused file reach the caller too.
    warnings = reading.warnings;
    if (!reading.ok) {
        message = "Cannot load " + path + ": " + reading.fault;
        return false;
    }
    // The model is read before anything changes: a state whose model is refused is refused.
    const std::string modelPath = stateModelPath(path, reading.state);
    ObjModel model;
    std::string modelMessage;
    if (!modelPath.empty() && !readSceneModel(modelPath, model, modelMessage)) {
        message = "Cannot load " + path + ": model.file: " + modelMessage;
        return false;
    }
    applyDemoState(reading.state);
    if (modelPath.empty()) {
        hideSceneModel();
    } else {
        showSceneModel(std::move(model), modelPath, modelMessage);
    }
    message = "Loaded " + path;
    return true;
}

const FileKind& stateFileKind() {
    static const FileKind kind = {"a state file", isStateFileText};
    return kind;
}

bool saveStateFile(const std::string& path, std::string& error) {
    // Standard output has no folder, so the model's path is then given from the working folder.
    const std::string text =
        stateText(stateForFileIn(path == kStandardOutputName ? std::string() : folderOfPath(path)),
                  demoStateLimits());
    const bool written = path == kStandardOutputName
                             ? writeStandardOutput(text, error)
                             : writeWholeFile(path, text, stateFileKind(), error);
    writeFailed = writeFailed || !written;
    return written;
}

bool everyWriteSucceeded() {
    return !writeFailed;
}

namespace {

std::string workingFolder() {
    std::vector<char> buffer(4096);
    // The fallback covers a working folder whose path does not fit the buffer or cannot be found,
    // and keeps later paths relative.
    return getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : ".";
}

// Writes the picture and its state under fresh names; false, with the reason, when either
// cannot be written, and then neither name is left behind.
bool writeSnapshot(const RgbPixels& picture, const DemoState& state, std::string& pngPath,
                   std::string& statePath, std::string& error) {
    // Encoded before any name is reserved, so a picture that cannot be encoded leaves no trace in
    // the folder.
    std::string png;
    if (!encodePng(picture, png, error)) {
        return false;
    }
    std::vector<std::string> paths;
    // Both names are reserved in one call, so the picture and the state share a stem; paths
    // follows the order of the extensions.
    if (!reserveFreshNames(workingFolder() + "/" + kSnapshotPrefix, {".png", ".toml"}, paths,
                           error)) {
        return false;
    }
    pngPath = paths[0];
    statePath = paths[1];
    if (writeWholeFile(pngPath, png, pngFileKind(), error) &&
        writeWholeFile(statePath, stateText(state, demoStateLimits()), stateFileKind(), error)) {
        return true;
    }
    // Both names go, even when just the state failed: a picture without its state is not kept.
    unlink(pngPath.c_str());
    unlink(statePath.c_str());
    return false;
}

}  // namespace

bool saveSnapshot(const RgbPixels& picture) {
    std::string pngPath, statePath, error;
    // The picture is the scene without the panel: so is the state that draws it again.
    DemoState state = stateForFileIn(std::string());
    state.panel = false;
    if (writeSnapshot(picture, state, pngPath, statePath, error)) {
        snapshotMessage = "Saved " + pngPath + " and " + statePath;
        printf("Saved the picture %s and its state %s.\n", pngPath.c_str(), statePath.c_str());
        return true;
    }
    // Counts towards everyWriteSucceeded, as a failed saveStateFile does.
    writeFailed = true;
    snapshotMessage = "Cannot save the picture: " + error;
    fprintf(stderr, "phong-demo: cannot save the picture: %s\n", error.c_str());
    return false;
}

const std::string& lastSnapshotMessage() {
    return snapshotMessage;
}
