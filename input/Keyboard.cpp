/*
 * Turns a key press into a change of program state by searching a constant table whose entries
 * carry plain function pointers. applyKeyCommand asks findKeyCommand for the entry and calls its
 * action; a switch's entry also carries a function that reads the state back for display. Most
 * actions change a global and then pass the change on, through the apply functions, the lighting
 * record, the meshes or the view. Quitting and the snapshot only set a flag that is picked up
 * later. The functions that compute the next mesh resolution or speed touch no globals, whereas
 * actions that reach OpenGL need a current context.
 */
#include "input/Keyboard.h"

#include <GL/glew.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "draw_state/GlErrors.h"
#include "inspect/WireOverFill.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderReload.h"
#include "split/SplitView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// These initial values make no OpenGL call. A new context starts filled and without culling, so
// applyFillMode and applyCulling must each run once before the drawing matches them.
bool fillMode = kStartFillMode;
bool cullBackFaces = kStartCullBackFaces;
bool showPanel = kStartShowPanel;
bool snapshotRequested = false;

namespace {

// Set by quit and cleared by takeQuitRequest, so several presses between two reads count as one
// request.
bool quitRequested = false;

void quit() {
    quitRequested = true;
}

void toggleAnimation() {
    animRunning = !animRunning;
}

void toggleFillMode() {
    fillMode = !fillMode;
    applyFillMode();
}

void toggleCulling() {
    cullBackFaces = !cullBackFaces;
    applyCulling();
}

void toggleWireOverFill() {
    wireOverFill = !wireOverFill;
}

void requestSnapshot() {
    snapshotRequested = true;
}

void finerMesh() {
    remesh(raisedMeshRes(meshRes));
}

void coarserMesh() {
    remesh(loweredMeshRes(meshRes));
}

void fasterAnimation() {
    animSpeed = fasterAnimSpeed(animSpeed);
}

void slowerAnimation() {
    animSpeed = slowerAnimSpeed(animSpeed);
}

void toggleShading() {
    // The projection is already in both programs; only the model-view location of the program
    // the next frame uses is needed.
    useGouraud = !useGouraud;
    // Called after the flip, because the program to look up is the one useGouraud now selects.
    findModelviewLocation();
}

// One of the global record's on/off members.
using GlobalSwitch = bool phGlobalLighting::*;

void toggleGlobalSwitch(GlobalSwitch flag) {
    theGlobalLighting.*flag = !(theGlobalLighting.*flag);
    theGlobalLighting.load();
}

// The table stores functions without parameters, so the member to flip is a template argument and
// each switch gets a function of its own.
template <GlobalSwitch flag>
void toggleGlobal() {
    toggleGlobalSwitch(flag);
}

template <GlobalSwitch flag>
bool globalIsOn() {
    return theGlobalLighting.*flag;
}

// The setting lives in two places, useHalfway, which the table's switch reads, and the record that
// is loaded. Both are written here so that they cannot disagree. It sets rather than flips, so
// pressing the same key again changes nothing.
void setHalfway(bool enabled) {
    useHalfway = enabled;
    theGlobalLighting.UseHalfwayVector = enabled;
    theGlobalLighting.load();
}

void halfwayOn() {
    setHalfway(true);
}

void halfwayOff() {
    setHalfway(false);
}

void toggleFresnel() {
    // Materials reach the shaders at draw time; the global record is reloaded unchanged.
    useFresnel = !useFresnel;
    applyFresnelSwitch();
    theGlobalLighting.load();
}

// Indices start at 0 while the keys start at 1: key 1 runs toggleLight<0> and key 4 runs
// toggleLight<3>.
template <int lightIndex>
void toggleLight() {
    theLights[lightIndex].IsEnabled = !theLights[lightIndex].IsEnabled;
    updateLightsEyeSpace();
}

template <int lightIndex>
bool lightIsOn() {
    return theLights[lightIndex].IsEnabled;
}

// Steps one angle and passes the other through unchanged; going through changeView keeps the
// matrix and the lights in step with the angles.
void viewUp() {
    changeView(raisedElevation(viewElevation), viewAzimuth);
}

void viewDown() {
    changeView(loweredElevation(viewElevation), viewAzimuth);
}

void viewRight() {
    changeView(viewElevation, azimuthTurnedRight(viewAzimuth));
}

void viewLeft() {
    changeView(viewElevation, azimuthTurnedLeft(viewAzimuth));
}

void togglePanelShown() {
    showPanel = !showPanel;
}

void reloadShaderFile() {
    reloadShaders();
}

constexpr ShiftRule kEither = ShiftRule::Either;
constexpr ShiftRule kHeld = ShiftRule::Held;
constexpr ShiftRule kNotHeld = ShiftRule::NotHeld;

}  // namespace

// The switches first, in the panel's order, then the commands that step a value, then the
// window's own keys.
const KeyCommand kKeyCommands[] = {
    {GLFW_KEY_P, kEither, "P", "Phong shading (off: Gouraud)", [] { return !useGouraud; }, -1, -1,
     nullptr, toggleShading},
    {GLFW_KEY_W, kEither, "W", "Filled polygons (off: wireframe)", [] { return fillMode; }, -1, -1,
     nullptr, toggleFillMode},
    {GLFW_KEY_C, kEither, "C", "Back faces culled", [] { return cullBackFaces; }, -1, -1, nullptr,
     toggleCulling},
    {GLFW_KEY_E, kEither, "E", "Emissive term", globalIsOn<&phGlobalLighting::EnableEmissive>, -1,
     -1, nullptr, toggleGlobal<&phGlobalLighting::EnableEmissive>},
    {GLFW_KEY_A, kEither, "A", "Ambient term", globalIsOn<&phGlobalLighting::EnableAmbient>, -1,
     -1, nullptr, toggleGlobal<&phGlobalLighting::EnableAmbient>},
    {GLFW_KEY_D, kEither, "D", "Diffuse term", globalIsOn<&phGlobalLighting::EnableDiffuse>, -1,
     -1, nullptr, toggleGlobal<&phGlobalLighting::EnableDiffuse>},
    {GLFW_KEY_S, kEither, "S", "Specular term", globalIsOn<&phGlobalLighting::EnableSpecular>, -1,
     -1, nullptr, toggleGlobal<&phGlobalLighting::EnableSpecular>},
    {GLFW_KEY_V, kEither, "V", "Local viewer", globalIsOn<&phGlobalLighting::LocalViewer>, -1, -1,
     nullptr, toggleGlobal<&phGlobalLighting::LocalViewer>},
    {GLFW_KEY_H, kHeld, "H / h", "Halfway vector", [] { return useHalfway; }, -1, -1, nullptr,
     halfwayOn},
    {GLFW_KEY_H, kNotHeld, "H / h", "Halfway vector", [] { return useHalfway; }, -1, -1, nullptr,
     halfwayOff},
    {GLFW_KEY_F, kEither, "F", "Schlick-Fresnel (ripple surface)", [] { return useFresnel; }, -1,
     -1, nullptr, toggleFresnel},
    {GLFW_KEY_1, kEither, "1", "Light 1 (white)", lightIsOn<0>, -1, -1, nullptr, toggleLight<0>},
    {GLFW_KEY_2, kEither, "2", "Light 2 (yellow)", lightIsOn<1>, -1, -1, nullptr, toggleLight<1>},
    {GLFW_KEY_3, kEither, "3", "Light 3 (cyan)", lightIsOn<2>, -1, -1, nullptr, toggleLight<2>},
    {GLFW_KEY_4, kEither, "4", "Light 4 (spot)", lightIsOn<3>, -1, -1, nullptr, toggleLight<3>},
    {GLFW_KEY_R, kEither, "R", "Animation runs", [] { return animRunning; }, -1, -1, nullptr,
     toggleAnimation},
    {GLFW_KEY_O, kEither, "O", "Wireframe over the fill", [] { return wireOverFill; }, -1, -1,
     nullptr, toggleWireOverFill},
    {GLFW_KEY_B, kEither, "B", "split view", nullptr, -1, -1, nullptr, toggleSplit},
    {GLFW_KEY_K, kEither, "K", "split view: shaders from before the next edit on the left",
     nullptr, -1, -1, nullptr, toggleShadersBeforeEdit},

    {GLFW_KEY_X, kNotHeld, "X / x", "slower", nullptr, 0, 0, nullptr, slowerAnimation},
    {GLFW_KEY_X, kHeld, "X / x", "faster", nullptr, 0, 1, nullptr, fasterAnimation},
    {GLFW_KEY_M, kNotHeld, "M / m", "coarser", nullptr, 1, 0, nullptr, coarserMesh},
    {GLFW_KEY_M, kHeld, "M / m", "finer", nullptr, 1, 1, nullptr, finerMesh},
    {GLFW_KEY_UP, kEither, "arrows", "Up", nullptr, 2, 2, "<Up>", viewUp},
    {GLFW_KEY_DOWN, kEither, "arrows", "Down", nullptr, 2, 3, "<Down>", viewDown},
    {GLFW_KEY_LEFT, kEither, "arrows", "Left", nullptr, 2, 0, "<Left>", viewLeft},
    {GLFW_KEY_RIGHT, kEither, "arrows", "Right", nullptr, 2, 1, "<Right>", viewRight},
    {GLFW_KEY_F5, kEither, "F5", "reload", nullptr, 5, 0, "<F5>", reloadShaderFile},
    {GLFW_KEY_F12, kEither, "F12", "picture", nullptr, 6, 0, "<F12>", requestSnapshot},

    {GLFW_KEY_F1, kEither, "F1", "control panel", nullptr, -1, -1, "<F1>", togglePanelShown},
    {GLFW_KEY_ESCAPE, kEither, "Escape", "quit", nullptr, -1, -1, nullptr, quit},
};
// The header declares the table without a size, so code that includes it cannot take sizeof and
// needs this count.
const int kKeyCommandCount = static_cast<int>(sizeof kKeyCommands / sizeof kKeyCommands[0]);

void remesh(int newMeshRes) {
    if (newMeshRes == meshRes) {
        return;
    }
    // Stored before the builds, which take no resolution as an argument.
    meshRes = newMeshRes;
    buildFloorMesh();
    buildRippleMesh();
    reportGlErrors();
    applyMeshResolution();
}

// A core profile accepts only GL_FRONT_AND_BACK here, so front and back faces always share one
// mode.
void applyFillMode() {
    glPolygonMode(GL_FRONT_AND_BACK, fillMode ? GL_FILL : GL_LINE);
}

void applyCulling() {
    if (cullBackFaces) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Stores the angles as given, without a range check; any limit has to be applied by the caller
// before the call.
void changeView(double elevation, double azimuth) {
    viewElevation = elevation;
    viewAzimuth = azimuth;
    updateViewMatrix();
    // The lights are kept in eye coordinates, so every change of the view moves them too.
    updateLightsEyeSpace();
}

// Compares before adding, so even the largest int cannot overflow. For example 78 gives 79, while
// 79, 80 and anything above give 80.
int raisedMeshRes(int meshResValue) {
    return meshResValue < kMaxMeshRes - 1 ? meshResValue + 1 : kMaxMeshRes;
}

// The mirror of raisedMeshRes: 5 gives 4, while 4, 3 and anything below give 3.
int loweredMeshRes(int meshResValue) {
    return meshResValue > kMinMeshRes + 1 ? meshResValue - 1 : kMinMeshRes;
}

double fasterAnimSpeed(double speed) {
    // Without the bound the speed would overflow to infinity and the phase become NaN.
    return std::min(speed * std::sqrt(2.0), DBL_MAX);
}

// DBL_MIN is the smallest positive normal double, not the most negative one, so a speed of 0
// passed in also comes out positive.
double slowerAnimSpeed(double speed) {
    // Without the bound the speed would reach 0, from which no speed-up could bring it back.
    return std::max(speed * std::sqrt(0.5), DBL_MIN);
}

const KeyCommand* findKeyCommand(int key, int mods) {
    // Only Shift tells an upper-case command from a lower-case one.
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    for (const KeyCommand& command : kKeyCommands) {
        // The first match wins, so an Either entry placed before another entry of the same key
        // would hide it. For H without Shift, the Held entry compares true with false and is
        // passed over, then the NotHeld entry compares false with false and is returned.
        if (command.key == key &&
            (command.shift == ShiftRule::Either || (command.shift == ShiftRule::Held) == shift)) {
            return &command;
        }
    }
    return nullptr;
}

void applyKeyCommand(int key, int mods) {
    const KeyCommand* command = findKeyCommand(key, mods);
    if (command != nullptr) {
        command->run();
    }
}

// Reading clears the request, so one Escape is reported to one caller only; a second call returns
// false until the key is pressed again.
bool takeQuitRequest() {
    const bool requested = quitRequested;
    quitRequested = false;
    return requested;
}
