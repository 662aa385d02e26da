#include "geometry/GlGeomCylinder.h"

int GlGeomCylinder::numElements() {
    return 0;
}

int GlGeomCylinder::numVerticesWithTexCoords() {
    return 0;
}

int GlGeomCylinder::numVerticesNoTexCoords() {
    return 0;
}

void GlGeomCylinder::calcVertexData(float*, unsigned int*, int, int, int, int) {}

void GlGeomCylinder::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    GlGeomBase::buildBuffers(posLocation, normalLocation, texLocation);
    upToDate = true;
}

void GlGeomCylinder::draw() {
    drawMesh(upToDate);
}

GlGeomCylinder::GlGeomCylinder(int slices, int stacks, int rings)
    : numSlices(slices), numStacks(stacks), numRings(rings) {}

void GlGeomCylinder::remesh(int, int, int) {}
