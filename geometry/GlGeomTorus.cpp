/*
 * Builds the triangle mesh of a torus whose tube centre runs around the unit circle:
 * calcVertexData() walks the rings and, within each, the sides of the cross-section, then joins
 * neighbouring rings with two triangles per cell. Whether texOffset is negative decides if the
 * seam vertices are stored twice, and the vertex array must have room for the matching count.
 * remesh() changes the counts but not the tube radius and clears upToDate, which buildBuffers()
 * sets again.
 */
#include "geometry/GlGeomTorus.h"

#include <cstddef>

GlGeomTorus::GlGeomTorus(int sides, int rings, float radius)
    : numSides(clampCount(sides, 3)), numRings(clampCount(rings, 3)), tubeRadius(radius) {}

void GlGeomTorus::remesh(int sides, int rings) {
    if (sides == numSides && rings == numRings) {
        return;
    }
    numSides = clampCount(sides, 3);
    numRings = clampCount(rings, 3);
    upToDate = false;
}

void GlGeomTorus::draw() {
    drawMesh(upToDate);
}

int GlGeomTorus::numElements() {
    return 6 * numSides * numRings;
}

// With 4 sides and 6 rings this is 5 * 7 = 35 vertices; without the repeated seams it is 4 * 6 =
// 24. The index count is 144 either way.
int GlGeomTorus::numVerticesWithTexCoords() {
    return (numSides + 1) * (numRings + 1);
}

int GlGeomTorus::numVerticesNoTexCoords() {
    return numSides * numRings;
}

void GlGeomTorus::calcVertexData(float* vertexData, unsigned int* elementData, int posOffset,
                                 int normalOffset, int texOffset, int stride) {
    const int sides = numSides;
    const int rings = numRings;
    const float r = tubeRadius;
    const bool withTexCoords = texOffset >= 0;
    // Vertices are stored ring after ring; with texture coordinates the last ring repeats ring
    // 0 and the last side of each ring repeats side 0, so u and v can reach 1.
    const int ringLength = withTexCoords ? sides + 1 : sides;
    auto vertexIndex = [=](int ring, int side) { return unsigned(ringLength * ring + side); };

    const int storedRings = withTexCoords ? rings + 1 : rings;
    for (int i = 0; i < storedRings; ++i) {
        const float u = float(i) / float(rings);
        const float phi = float(i % rings) * kTwoPiFloat / float(rings);
        const float a = -sineOf(phi);
        const float b = -cosineOf(phi);
        for (int j = 0; j < ringLength; ++j) {
            const float v = float(j) / float(sides);
            // Side 0 is the innermost point of the cross-section; the sides run over the
            // underside to the outermost point and back over the top.
            const float psi = float(j % sides) * kTwoPiFloat / float(sides);
            const float c = -cosineOf(psi);
            const float d = -sineOf(psi);
            // Distance from the y axis: with r = 0.3 it runs from 0.7 at side 0 (c = -1) to 1.3 on
            // the outside (c = 1). The normal leaves r out and has length 1.
            const float distance = c * r + 1.0f;
            float* vertex = vertexData + std::size_t(vertexIndex(i, j)) * std::size_t(stride);
            writeVertex(vertex, posOffset, normalOffset, texOffset,
                        {distance * a, d * r, distance * b}, {c * a, d, c * b}, {u, v});
        }
    }

    unsigned int* element = elementData;
    for (int p = 0; p < rings; ++p) {
        // Without stored seams the last ring joins ring 0 itself; with them it joins the copy,
        // whose u is 1 instead of 0.
        const int q = withTexCoords ? p + 1 : (p + 1) % rings;
        for (int k = 0; k < sides; ++k) {
            const int k1 = withTexCoords ? k + 1 : (k + 1) % sides;
            *element++ = vertexIndex(q, k);
            *element++ = vertexIndex(p, k1);
            *element++ = vertexIndex(p, k);
            *element++ = vertexIndex(q, k);
            *element++ = vertexIndex(q, k1);
            *element++ = vertexIndex(p, k1);
        }
    }
}

void GlGeomTorus::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    GlGeomBase::buildBuffers(posLocation, normalLocation, texLocation);
    upToDate = true;
}
