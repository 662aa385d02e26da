/*
 * Builds the triangle mesh of a unit sphere: calcVertexData() fills a vertex array and an index
 * array whose sizes the three count methods give. The counts, the vertex numbering and the two
 * loops rest on one layout, so a change to one must be carried through the others. remesh() only
 * stores new counts and clears upToDate; draw() hands that flag to the base class, and
 * buildBuffers() sets it again once the base has built the buffers.
 */
#include "geometry/GlGeomSphere.h"

#include <cstddef>

GlGeomSphere::GlGeomSphere(int slices, int stacks)
    : numSlices(clampCount(slices, 3)), numStacks(clampCount(stacks, 3)) {}

void GlGeomSphere::remesh(int slices, int stacks) {
    if (slices == numSlices && stacks == numStacks) {
        return;
    }
    numSlices = clampCount(slices, 3);
    numStacks = clampCount(stacks, 3);
    upToDate = false;
}

void GlGeomSphere::draw() {
    drawMesh(upToDate);
}

// Each slice has a triangle at either pole and stacks - 2 quadrilaterals between them, so 2 *
// (stacks - 1) triangles: 4 slices and 3 stacks give 16 triangles, 48 indices.
int GlGeomSphere::numElements() {
    return 6 * numSlices * (numStacks - 1);
}

int GlGeomSphere::numVerticesWithTexCoords() {
    return (numStacks - 1) * (numSlices + 1) + 2;
}

int GlGeomSphere::numVerticesNoTexCoords() {
    return (numStacks - 1) * numSlices + 2;
}

void GlGeomSphere::calcVertexData(float* vertexData, unsigned int* elementData, int posOffset,
                                  int normalOffset, int texOffset, int stride) {
    const int slices = numSlices;
    const int stacks = numStacks;
    const bool withTexCoords = texOffset >= 0;
    // Vertex 0 is the south pole, vertex 1 the north pole; each column holds the rows in
    // between, south to north. Without texture coordinates the seam column is column 0.
    auto vertexIndex = [=](int column, int row) -> unsigned int {
        if (row == 0) {
            return 0;
        }
        if (row == stacks) {
            return 1;
        }
        const int c = withTexCoords ? column : column % slices;
        return unsigned(2 + (stacks - 1) * c + (row - 1));
    };

    for (int i = 0; i <= slices; ++i) {
        // The remainder brings the last column back to angle 0 exactly, so its points coincide
        // with column 0 and the seam has no gap, while u still reaches 1.
        const float theta = float(i % slices) * kTwoPiFloat / float(slices);
        const float u = float(i) / float(slices);
        const float sinTheta = sineOf(theta);
        const float cosTheta = cosineOf(theta);
        for (int j = 0; j <= stacks; ++j) {
            const bool pole = j == 0 || j == stacks;
            if (pole && i != 0) {
                continue;
            }
            const float v = float(j) / float(stacks);
            const float phi = v * kPiFloat;
            // The single-precision pi is not quite pi: its sine would tilt the north pole.
            const float sinPhi = j < stacks ? sineOf(phi) : 0.0f;
            const Position position{-sinTheta * sinPhi, -cosineOf(phi), -cosTheta * sinPhi};
            float* vertex = vertexData + std::size_t(vertexIndex(i, j)) * std::size_t(stride);
            writeVertex(vertex, posOffset, normalOffset, texOffset, position,
                        {position.x, position.y, position.z}, {pole ? 0.5f : u, v});
        }
    }

    unsigned int* element = elementData;
    // At j = 2 the first triangle touches the south pole, at j = stacks the second touches the
    // north pole. All run counter-clockwise seen from outside; back-face culling needs one common
    // winding.
    for (int i = 0; i < slices; ++i) {
        const int next = withTexCoords ? i + 1 : (i + 1) % slices;
        // Each pass closes the quadrilateral below row j - 1 and opens the one above it.
        for (int j = 2; j <= stacks; ++j) {
            *element++ = vertexIndex(i, j - 2);
            *element++ = vertexIndex(next, j - 1);
            *element++ = vertexIndex(i, j - 1);
            *element++ = vertexIndex(i, j - 1);
            *element++ = vertexIndex(next, j - 1);
            *element++ = vertexIndex(next, j);
        }
    }
}

void GlGeomSphere::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    GlGeomBase::buildBuffers(posLocation, normalLocation, texLocation);
    upToDate = true;
}
