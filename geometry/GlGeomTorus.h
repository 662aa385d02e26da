#pragma once
// Torus: a tube of radius tubeRadius swept around a unit circle in the plane y = 0. The
// scene's one torus (scene/SceneObjects) is drawn as the ring of the animated group.

#include "geometry/GlGeomBase.h"

class GlGeomTorus : public GlGeomBase {
public:
    GlGeomTorus(int sides, int rings, float tubeRadius);

    // Sets new counts, clamped; marks the mesh out of date unless the counts are unchanged.
    void remesh(int sides, int rings);
    void draw();

    int numElements() override;
    int numVerticesWithTexCoords() override;
    int numVerticesNoTexCoords() override;
    void calcVertexData(float* vertexData, unsigned int* elementData, int posOffset,
                        int normalOffset, int texOffset, int stride) override;
    void buildBuffers(int posLoc, int normalLoc, int texLoc) override;

    int numSides;
    int numRings;
    float tubeRadius;
    bool upToDate = false;
};
