#include "geometry/GlGeomBase.h"

int GlGeomBase::numElementsInBuffer() {
    return numElements();
}

int GlGeomBase::numElementsToDraw() {
    return numElements();
}

void GlGeomBase::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    posLoc = posLocation;
    normalLoc = normalLocation;
    texLoc = texLocation;
}

void GlGeomBase::releaseBuffers() {}

GlGeomBase::~GlGeomBase() {}

void GlGeomBase::drawMesh(bool& upToDate) {
    if (!upToDate) {
        buildBuffers(posLoc, normalLoc, texLoc);
    }
}
