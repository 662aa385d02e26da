#include "geometry/GlGeomTorus.h"

int GlGeomTorus::numElements() {
    return 0;
}

int GlGeomTorus::numVerticesWithTexCoords() {
    return 0;
}

int GlGeomTorus::numVerticesNoTexCoords() {
    return 0;
}

void GlGeomTorus::calcVertexData(float*, unsigned int*, int, int, int, int) {}

void GlGeomTorus::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    GlGeomBase::buildBuffers(posLocation, normalLocation, texLocation);
    upToDate = true;
}

void GlGeomTorus::draw() {
    drawMesh(upToDate);
}

GlGeomTorus::GlGeomTorus(int sides, int rings, float radius)
    : numSides(sides), numRings(rings), tubeRadius(radius) {}

void GlGeomTorus::remesh(int, int) {}
