/*
 * Generates a closed cylinder of radius 1 around the y axis, from y = -1 to y = 1, as two ringed
 * caps and a side wall. The size methods and calcVertexData work from the same three counts, and
 * the base class allocates by the sizes, so a change to one formula must be matched in the others.
 * Changing the counts only marks the mesh out of date; the next draw passes that mark to drawMesh,
 * which comes back through buildBuffers to refill the buffers and clear it.
 */
#include "geometry/GlGeomCylinder.h"

#include <cstddef>

GlGeomCylinder::GlGeomCylinder(int slices, int stacks, int rings)
    : numSlices(clampCount(slices, 3)),
      numStacks(clampCount(stacks, 1)),
      numRings(clampCount(rings, 1)) {}

void GlGeomCylinder::remesh(int slices, int stacks, int rings) {
    if (slices == numSlices && stacks == numStacks && rings == numRings) {
        return;
    }
    numSlices = clampCount(slices, 3);
    numStacks = clampCount(stacks, 1);
    numRings = clampCount(rings, 1);
    // No OpenGL call here: the buffers keep the old mesh until the next draw.
    upToDate = false;
}

void GlGeomCylinder::draw() {
    drawMesh(upToDate);
}

int GlGeomCylinder::numElements() {
    // Per slice, each cap has 2 * rings - 1 triangles and the side 2 * stacks. With 3 slices, 1
    // stack and 1 ring that is 3 + 3 + 6 = 12 triangles, so 36 indices.
    return 6 * numSlices * (numStacks + 2 * numRings - 1);
}

int GlGeomCylinder::numVerticesWithTexCoords() {
    // The side has slices + 1 columns here: 3 slices, 1 stack and 1 ring give 8 + 6 + 2 = 16
    // vertices, against 14 without the repeated seam.
    return (numStacks + 1) * (numSlices + 1) + 2 * numRings * numSlices + 2;
}

int GlGeomCylinder::numVerticesNoTexCoords() {
    return (numStacks + 2 * numRings + 1) * numSlices + 2;
}

void GlGeomCylinder::calcVertexData(float* vertexData, unsigned int* elementData, int posOffset,
                                    int normalOffset, int texOffset, int stride) {
    const int slices = numSlices;
    const int stacks = numStacks;
    const int rings = numRings;
    const bool withTexCoords = texOffset >= 0;
    const unsigned int bottomCentre = 0;
    const unsigned int topCentre = unsigned(slices * rings + 1);
    // Each cap is its centre and then its rings column by column, inside out; the side follows
    // the top cap, column by column, bottom to top. Only the side repeats its seam column, and
    // only when texture coordinates are stored.
    auto bottomRing = [=](int column, int ring) {
        // Rings count from 1, as index 0 is the centre; column `slices` wraps to column 0. With 3
        // slices and 1 ring the bottom ring is 1..3, the top centre 4, the top ring 5..7, and the
        // side starts at 8.
        return unsigned(rings * (column % slices) + ring);
    };
    auto topRing = [=](int column, int ring) {
        return topCentre + unsigned(rings * (column % slices) + ring);
    };
    auto side = [=](int column, int row) {
        const int c = withTexCoords ? column : column % slices;
        return unsigned(2 * slices * rings + 2 + (stacks + 1) * c + row);
    };
    auto vertexAt = [=](unsigned int index) {
        return vertexData + std::size_t(index) * std::size_t(stride);
    };

    auto write = [=](unsigned int index, const Position& position, const Normal& normal,
                     const TexCoords& texCoords) {
        writeVertex(vertexAt(index), posOffset, normalOffset, texOffset, position, normal,
                    texCoords);
    };

    const Normal down{0.0f, -1.0f, 0.0f};
    const Normal up{0.0f, 1.0f, 0.0f};
    write(bottomCentre, {0.0f, -1.0f, 0.0f}, down, {0.5f, 0.5f});
    write(topCentre, {0.0f, 1.0f, 0.0f}, up, {0.5f, 0.5f});

    const int columns = withTexCoords ? slices + 1 : slices;
    for (int c = 0; c < columns; ++c) {
        // The seam column takes angle 0 again rather than a rounded full turn, so its positions
        // match column 0 exactly and no crack opens; only its u differs, 1 instead of 0.
        const float theta = float(c % slices) * kTwoPiFloat / float(slices);
        const float s = -sineOf(theta);
        const float t = -cosineOf(theta);
        if (c < slices) {
            for (int k = 1; k <= rings; ++k) {
                const float rho = float(k) / float(rings);
                const float x = rho * s;
                const float z = rho * t;
                // The top cap is mapped as seen from above, the bottom one mirrored in u, so
                // neither shows its texture reversed from outside.
                write(bottomRing(c, k), {x, -1.0f, z}, down,
                      {1.0f - (x + 1.0f) * 0.5f, (1.0f - z) * 0.5f});
                write(topRing(c, k), {x, 1.0f, z}, up, {(x + 1.0f) * 0.5f, (1.0f - z) * 0.5f});
            }
        }
        for (int k = 0; k <= stacks; ++k) {
            const float w = float(k) / float(stacks);
            // The radius is 1, so (s, 0, t) is already a unit normal. Rim points are stored again
            // here because the caps' copies hold vertical normals.
            write(side(c, k), {s, (w + w) - 1.0f, t}, {s, 0.0f, t}, {float(c) / float(slices), w});
        }
    }

    unsigned int* element = elementData;
    auto triangle = [&element](unsigned int a, unsigned int b, unsigned int c) {
        *element++ = a;
        *element++ = b;
        *element++ = c;
    };
    for (int i = 0; i < slices; ++i) {
        // Triangles run counter-clockwise seen from outside, so the top cap below takes its
        // columns in the opposite order.
        triangle(bottomCentre, bottomRing(i + 1, 1), bottomRing(i, 1));
        for (int k = 1; k < rings; ++k) {
            triangle(bottomRing(i, k), bottomRing(i + 1, k), bottomRing(i + 1, k + 1));
            triangle(bottomRing(i, k), bottomRing(i + 1, k + 1), bottomRing(i, k + 1));
        }
    }
    for (int i = 0; i < slices; ++i) {
        triangle(topCentre, topRing(i, 1), topRing(i + 1, 1));
        for (int k = 1; k < rings; ++k) {
            triangle(topRing(i + 1, k), topRing(i, k), topRing(i, k + 1));
            triangle(topRing(i + 1, k), topRing(i, k + 1), topRing(i + 1, k + 1));
        }
    }
    for (int i = 0; i < slices; ++i) {
        // With texture coordinates the last slice ends on the repeated column, so u runs on to 1
        // instead of falling back to 0 across that slice.
        const int next = withTexCoords ? i + 1 : (i + 1) % slices;
        for (int k = 0; k < stacks; ++k) {
            triangle(side(next, k), side(i, k + 1), side(i, k));
            triangle(side(next, k), side(next, k + 1), side(i, k + 1));
        }
    }
}

void GlGeomCylinder::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    GlGeomBase::buildBuffers(posLocation, normalLocation, texLocation);
    // Set in this override, so that a direct build and one started by drawMesh both count as
    // current.
    upToDate = true;
}
