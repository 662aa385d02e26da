/*
 * Puts the globals behind the switches, mesh resolution, animation, view, light places and
 * inspection tools back to their start constants, without reloading the lights or materials that
 * were set from the old values.
 */
#include "runstate/RunTimeState.h"

#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "inspect/Inspection.h"
#include "inspect/PlotTool.h"
#include "inspect/ViewPrograms.h"
#include "inspect/WireOverFill.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneModel.h"
#include "scene/SceneObjects.h"
#include "split/SplitView.h"

WindowSize demoWindowSize;
WindowSize requestedWindowSize;

void resetRunTimeState() {
    fillMode = kStartFillMode;
    cullBackFaces = kStartCullBackFaces;
    wireOverFill = kStartWireOverFill;
    showPanel = kStartShowPanel;
    takeQuitRequest();
    snapshotRequested = false;
    useGouraud = kStartUseGouraud;
    meshRes = kStartMeshRes;
    animRunning = kStartAnimRunning;
    animSpeed = kStartAnimSpeed;
    animPhase = kStartAnimPhase;
    holdAnimPhaseOnce = false;
    useHalfway = kStartUseHalfway;
    // Only the world positions change here; theLights keep their eye-space places until
    // updateLightsEyeSpace or setupLighting runs.
    for (int i = 0; i < kNumLights; ++i) {
        lightWorldPositions[i] = kLightStartPositions[i];
    }
    spotWorldDirection = kSpotStartDirection;
    showSpotMarker = false;
    // materialYellow takes this value when applyFresnelSwitch next runs.
    useFresnel = kStartUseFresnel;
    // The scene's own group, not a learner's model.
    hideSceneModel();
    viewElevation = kStartViewElevation;
    viewAzimuth = kStartViewAzimuth;
    viewDistance = kStartViewDistance;
    viewZoom = ZoomSteps();
    stopProbe();
    probeX = 0;
    probeY = 0;
    closePlot();
    plotLight = kStartPlotLight;
    arrowsShown = kStartArrowsShown;
    coneShown = kStartConeShown;
    currentView = kStartView;
    viewLight = kStartViewLight;
    resetSplitView();
    // A size of 0 by 0 asks for nothing; demoWindowSize is left alone, since it reports the window
    // as it is.
    requestedWindowSize = {};
}
