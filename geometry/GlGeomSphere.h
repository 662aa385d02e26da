#pragma once
// Unit sphere about the origin, axis along y, in slices around the axis and stacks from pole
// to pole. The scene's one sphere (scene/SceneObjects) is the orbiting ellipsoid and, drawn
// again by scene/LightMarkers, every light marker.

#include "geometry/GlGeomBase.h"

class GlGeomSphere : public GlGeomBase {
public:
    GlGeomSphere(int slices, int stacks);

    // Sets new counts, clamped; marks the mesh out of date unless the counts are unchanged.
    void remesh(int slices, int stacks);
    void draw();

    int numElements() override;
    int numVerticesWithTexCoords() override;
    int numVerticesNoTexCoords() override;
    void calcVertexData(float* vertexData, unsigned int* elementData, int posOffset,
                        int normalOffset, int texOffset, int stride) override;
    void buildBuffers(int posLoc, int normalLoc, int texLoc) override;

    int numSlices;
    int numStacks;
    bool upToDate = false;
};
