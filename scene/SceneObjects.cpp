#include "scene/SceneObjects.h"

#include "draw_state/DrawState.h"
#include "math/Angles.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneModel.h"

#include <cmath>

GlGeomSphere theSphere(6, 6);
GlGeomCylinder theCylinder(3, 1, 1);
GlGeomTorus theTorus(6, 6, 0.05f);

bool animRunning = kStartAnimRunning;
double animSpeed = kStartAnimSpeed;
bool holdAnimPhaseOnce = false;
double animPhase = kStartAnimPhase;

const char* const kSceneObjectNames[kSceneObjectCount] = {
    "first crossed bar", "second crossed bar", "ring", "ellipsoid"};

GlGeomBase* sceneObjectPrimitive(int draw) {
    GlGeomBase* const primitives[kSceneObjectCount] = {&theCylinder, &theCylinder, &theTorus,
                                                       &theSphere};
    return draw >= 0 && draw < kSceneObjectCount ? primitives[draw] : nullptr;
}

namespace {

constexpr double kSixthOfPi = 0.5235987755982988;

constexpr double kGroupHeight = 2.0;

// Each bar is pushed this far in front of or behind the centre, so that the two cross.
constexpr double kBarOffset = 0.3;
constexpr double kRingScale = 0.8;
constexpr double kOrbitRadius = 1.8;

// A flat slab 0.8 wide, 4 high and 0.4 deep, tilted by `tilt` about the z axis.
void drawBar(const Matrix4& group, double offsetZ, double tilt) {
    Matrix4 modelview = group;
    modelview.translate(0.0, 0.0, offsetZ);
    modelview.rotate(tilt, 0.0, 0.0, 1.0);
    modelview.scale(0.4, 2.0, 0.2);
    sendModelviewMatrix(modelview);
    theCylinder.draw();
}

}  // namespace

double advancedAnimPhase(double phase, double speed) {
    const double next = phase + speed;
    if (next >= 1.0) {
        // Exact for next >= 1, so the result is below 1.
        return next - std::floor(next);
    }
    return next;
}

void applyMeshResolution() {
    theSphere.remesh(meshRes, meshRes);
    theCylinder.remesh(meshRes, meshRes, meshRes);
    theTorus.remesh(meshRes, meshRes);
}

void stepAnimation() {
    if (animRunning && !holdAnimPhaseOnce) {
        animPhase = advancedAnimPhase(animPhase, animSpeed);
    }
    holdAnimPhaseOnce = false;
}

void drawSceneObjects() {
    if (sceneModelShown()) {
        drawSceneModel(animPhase);
        return;
    }
    Matrix4 group = viewMatrix;
    group.translate(kGroupX, kGroupHeight, kGroupZ);

    materialGreen.load();
    drawBar(group, kBarOffset, -kSixthOfPi);
    drawBar(group, -kBarOffset, kSixthOfPi);

    materialRed.load();
    Matrix4 ring = group;
    ring.scale(kRingScale, kRingScale, kRingScale);
    sendModelviewMatrix(ring);
    theTorus.draw();

    // The ellipsoid circles the group's axis counter-clockwise seen from above, starting on the
    // +z side.
    materialPurple.load();
    Matrix4 ellipsoid = group;
    ellipsoid.rotate(kTwoPi * animPhase, 0.0, 1.0, 0.0);
    ellipsoid.translate(0.0, 0.0, kOrbitRadius);
    ellipsoid.scale(0.5, 0.2, 1.0);
    sendModelviewMatrix(ellipsoid);
    theSphere.draw();
}

void releaseSceneObjects() {
    releaseSceneModel();
    theSphere.releaseBuffers();
    theCylinder.releaseBuffers();
    theTorus.releaseBuffers();
}
