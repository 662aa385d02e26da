#include "geometry/GlGeomSphere.h"

int GlGeomSphere::numElements() {
    return 0;
}

int GlGeomSphere::numVerticesWithTexCoords() {
    return 0;
}

int GlGeomSphere::numVerticesNoTexCoords() {
    return 0;
}

void GlGeomSphere::calcVertexData(float*, unsigned int*, int, int, int, int) {}

void GlGeomSphere::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    GlGeomBase::buildBuffers(posLocation, normalLocation, texLocation);
    upToDate = true;
}

void GlGeomSphere::draw() {
    drawMesh(upToDate);
}

GlGeomSphere::GlGeomSphere(int slices, int stacks) : numSlices(slices), numStacks(stacks) {}

void GlGeomSphere::remesh(int, int) {}
