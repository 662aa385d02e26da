#include "input/Keyboard.h"

#include <GL/glew.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "draw_state/GlErrors.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderReload.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool fillMode = false;
bool cullBackFaces = true;
bool showPanel = false;

namespace {

// Both ground meshes are rebuilt at once; the primitives only learn the new counts and rebuild
// themselves at their next draw.
void remesh(int newMeshRes) {
    meshRes = newMeshRes;
    buildFloorMesh();
    buildRippleMesh();
    reportGlErrors();
    applyMeshResolution();
}

void toggleGlobalSwitch(bool& flag) {
    flag = !flag;
    theGlobalLighting.load();
}

void setHalfway(bool enabled) {
    useHalfway = enabled;
    theGlobalLighting.UseHalfwayVector = enabled;
    theGlobalLighting.load();
}

void toggleLight(int lightIndex) {
    theLights[lightIndex].IsEnabled = !theLights[lightIndex].IsEnabled;
    updateLightsEyeSpace();
}

}  // namespace

void changeView(double elevation, double azimuth) {
    viewElevation = elevation;
    viewAzimuth = azimuth;
    updateViewMatrix();
    // The lights are kept in eye coordinates, so every change of the view moves them too.
    updateLightsEyeSpace();
}

int raisedMeshRes(int meshResValue) {
    return meshResValue < kMaxMeshRes - 1 ? meshResValue + 1 : kMaxMeshRes;
}

int loweredMeshRes(int meshResValue) {
    return meshResValue > kMinMeshRes + 1 ? meshResValue - 1 : kMinMeshRes;
}

double fasterAnimSpeed(double speed) {
    // Without the bound the speed would overflow to infinity and the phase become NaN.
    return std::min(speed * std::sqrt(2.0), DBL_MAX);
}

double slowerAnimSpeed(double speed) {
    // Without the bound the speed would reach 0, from which no speed-up could bring it back.
    return std::max(speed * std::sqrt(0.5), DBL_MIN);
}

bool applyKeyCommand(int key, int mods) {
    // Only Shift tells an upper-case command from a lower-case one: Caps Lock, Control and Alt
    // play no part.
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    switch (key) {
        case GLFW_KEY_ESCAPE:
            return true;
        case GLFW_KEY_R:
            animRunning = !animRunning;
            break;
        case GLFW_KEY_W:
            fillMode = !fillMode;
            glPolygonMode(GL_FRONT_AND_BACK, fillMode ? GL_FILL : GL_LINE);
            break;
        case GLFW_KEY_C:
            cullBackFaces = !cullBackFaces;
            if (cullBackFaces) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            break;
        case GLFW_KEY_M:
            // Both meshes are rebuilt even when the resolution is already at its limit.
            remesh(shift ? raisedMeshRes(meshRes) : loweredMeshRes(meshRes));
            break;
        case GLFW_KEY_X:
            animSpeed = shift ? fasterAnimSpeed(animSpeed) : slowerAnimSpeed(animSpeed);
            break;
        case GLFW_KEY_P:
            // The projection is already in both programs; only the model-view location of the
            // program the next frame uses is needed.
            useGouraud = !useGouraud;
            findModelviewLocation();
            break;
        case GLFW_KEY_E:
            toggleGlobalSwitch(theGlobalLighting.EnableEmissive);
            break;
        case GLFW_KEY_A:
            toggleGlobalSwitch(theGlobalLighting.EnableAmbient);
            break;
        case GLFW_KEY_D:
            toggleGlobalSwitch(theGlobalLighting.EnableDiffuse);
            break;
        case GLFW_KEY_S:
            toggleGlobalSwitch(theGlobalLighting.EnableSpecular);
            break;
        case GLFW_KEY_V:
            toggleGlobalSwitch(theGlobalLighting.LocalViewer);
            break;
        case GLFW_KEY_H:
            setHalfway(shift);
            break;
        case GLFW_KEY_F:
            // Materials reach the shaders at draw time; the global record is reloaded unchanged.
            useFresnel = !useFresnel;
            applyFresnelSwitch();
            theGlobalLighting.load();
            break;
        case GLFW_KEY_1:
        case GLFW_KEY_2:
        case GLFW_KEY_3:
        case GLFW_KEY_4:
            toggleLight(key - GLFW_KEY_1);
            break;
        case GLFW_KEY_UP:
            changeView(raisedElevation(viewElevation), viewAzimuth);
            break;
        case GLFW_KEY_DOWN:
            changeView(loweredElevation(viewElevation), viewAzimuth);
            break;
        case GLFW_KEY_RIGHT:
            changeView(viewElevation, azimuthTurnedRight(viewAzimuth));
            break;
        case GLFW_KEY_LEFT:
            changeView(viewElevation, azimuthTurnedLeft(viewAzimuth));
            break;
        case GLFW_KEY_F1:
            showPanel = !showPanel;
            break;
        case GLFW_KEY_F5:
            reloadShaders();
            break;
        default:
            break;
    }
    return false;
}
