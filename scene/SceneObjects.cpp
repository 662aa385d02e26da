#include "scene/SceneObjects.h"

#include "scene/GroundMeshes.h"

GlGeomSphere theSphere(6, 6);
GlGeomCylinder theCylinder(3, 1, 1);
GlGeomTorus theTorus(6, 6, 0.05f);

bool animRunning = true;
double animSpeed = 0.001;
double animPhase = 0.0;

void applyMeshResolution() {
    theSphere.remesh(meshRes, meshRes);
    theCylinder.remesh(meshRes, meshRes, meshRes);
    theTorus.remesh(meshRes, meshRes);
}

void drawSceneObjects() {}

void releaseSceneObjects() {
    theSphere.releaseBuffers();
    theCylinder.releaseBuffers();
    theTorus.releaseBuffers();
}
