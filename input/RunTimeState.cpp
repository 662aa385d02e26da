/*
 * Sets the globals that other modules own back to their kStart constants, so later set-up code
 * reads known values.
 */
#include "input/RunTimeState.h"

#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "inspect/Inspection.h"
#include "inspect/ViewPrograms.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"

void resetRunTimeState() {
    fillMode = kStartFillMode;
    cullBackFaces = kStartCullBackFaces;
    showPanel = kStartShowPanel;
    takeQuitRequest();
    useGouraud = kStartUseGouraud;
    meshRes = kStartMeshRes;
    animRunning = kStartAnimRunning;
    animSpeed = kStartAnimSpeed;
    animPhase = kStartAnimPhase;
    useHalfway = kStartUseHalfway;
    useFresnel = kStartUseFresnel;
    viewElevation = kStartViewElevation;
    viewAzimuth = kStartViewAzimuth;
    viewDistance = kStartViewDistance;
    // A new ZoomSteps is at step 0 with no pending fraction, so part of a notch scrolled earlier
    // cannot count towards the next one.
    viewZoom = ZoomSteps();
    // Forgets the learnt surface point too; probeX, probeY and probeAnswer keep their last values.
    stopProbe();
    arrowsShown = kStartArrowsShown;
    coneShown = kStartConeShown;
    currentView = kStartView;
    viewLight = kStartViewLight;
}
