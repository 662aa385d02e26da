#pragma once
// Closed cylinder of radius 1 from y = -1 to y = 1, its side in slices and stacks, each end
// cap a disc of concentric rings. The scene's one cylinder (scene/SceneObjects) is drawn as
// the two crossed bars.

#include "geometry/GlGeomBase.h"

class GlGeomCylinder : public GlGeomBase {
public:
    GlGeomCylinder(int slices, int stacks, int rings);

    // Sets new counts, clamped; marks the mesh out of date unless the counts are unchanged.
    void remesh(int slices, int stacks, int rings);
    void draw();

    int numElements() override;
    int numVerticesWithTexCoords() override;
    int numVerticesNoTexCoords() override;
    void calcVertexData(float* vertexData, unsigned int* elementData, int posOffset,
                        int normalOffset, int texOffset, int stride) override;
    void buildBuffers(int posLoc, int normalLoc, int texLoc) override;

    int numSlices;
    int numStacks;
    int numRings;
    bool upToDate = false;
};
