#pragma once
// Abstract base of the procedural primitives (sphere, cylinder, torus). It owns one vertex array
// object with a vertex and an element buffer, lays out an interleaved vertex format from the
// attributes wanted, lets the subclass generate straight into the mapped buffers and draws
// indexed triangles. The scene (scene/SceneObjects, scene/LightMarkers) builds and draws one of
// each; the generators are pure and fill any memory, so tests and benchmarks use plain arrays.

#include "math/Angles.h"

#include <algorithm>
#include <vector>

// Where each attribute sits in one interleaved vertex, counted in floats; -1 = not stored.
struct VertexLayout {
    int stride;
    int normalOffset;
    int texOffset;
};

// Position first, then the normal if wanted, then the texture coordinates if wanted.
VertexLayout vertexLayout(bool withNormals, bool withTexCoords);

// A mesh generated into plain memory: interleaved vertices in its layout and the indices of the
// triangles drawn.
struct GeneratedMesh {
    VertexLayout layout;
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
};

class GlGeomBase {
public:
    // Virtual operations, in the order of their slots.
    virtual int numElements() { return -1; }
    virtual int numElementsInBuffer();
    virtual int numElementsToDraw();
    virtual int numVerticesWithTexCoords() = 0;
    virtual int numVerticesNoTexCoords() = 0;
    // Writes every vertex and index. Offsets and stride count floats; -1 skips an attribute.
    virtual void calcVertexData(float* vertexData, unsigned int* elementData, int posOffset,
                                int normalOffset, int texOffset, int stride) = 0;
    // Records the attribute locations (-1 = not stored) and (re)builds the buffers.
    virtual void buildBuffers(int posLoc, int normalLoc, int texLoc);

    // Deletes the OpenGL objects now, while the context that made them is current. The next
    // draw builds them again. The owner calls this before the context goes: the destructor makes
    // no OpenGL call, so objects still held then are left to the context's own destruction.
    void releaseBuffers();

    // The mesh that a build with the attributes of the last build stores and draws, generated
    // again into plain memory (with no context needed), for code that searches its triangles.
    GeneratedMesh generateMesh();

    unsigned int vertexArray() const { return vao; }
    unsigned int vertexBuffer() const { return vbo; }
    unsigned int elementBuffer() const { return ebo; }
    // False before the first build, after a release, and when a build could not map a buffer:
    // the buffers then hold no mesh and draw() draws nothing.
    bool holdsMesh() const { return meshStored; }

protected:
    // Not virtual, as no primitive is ever deleted through a base pointer; protected, so that
    // none can be. No OpenGL call: see releaseBuffers.
    ~GlGeomBase() = default;

    // Draws the whole mesh, rebuilding it first when it is out of date.
    void drawMesh(bool upToDate);

    // Every count of every primitive stays within minimum..255.
    static int clampCount(int count, int minimum) { return std::clamp(count, minimum, 255); }

    // One vertex's attributes as the buffer stores them, in single precision.
    struct Position {
        float x, y, z;
    };
    struct Normal {
        float x, y, z;
    };
    struct TexCoords {
        float u, v;
    };
    // Writes one vertex at its offsets (in floats); the normal and the texture coordinates only
    // where stored (offset >= 0).
    static void writeVertex(float* vertex, int posOffset, int normalOffset, int texOffset,
                            const Position& position, const Normal& normal,
                            const TexCoords& texCoords);

    unsigned int vao = 0;
    unsigned int vbo = 0;
    unsigned int ebo = 0;
    int posLoc = 0;
    int normalLoc = 0;
    int texLoc = 0;

private:
    void disableAttributes();

    bool meshStored = false;
};
