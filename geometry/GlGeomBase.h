#pragma once
// Abstract base of the procedural primitives. It owns one vertex array object with a vertex
// and an element buffer, lays out an interleaved vertex format from the attributes wanted, lets
// the subclass generate straight into the mapped buffers and draws indexed triangles.
// The generators are pure: they fill any memory, so tests and benchmarks use plain arrays.

#include <algorithm>
#include <cmath>

// Where each attribute sits in one interleaved vertex, counted in floats; -1 = not stored.
struct VertexLayout {
    int stride;
    int normalOffset;
    int texOffset;
};

// Position first, then the normal if wanted, then the texture coordinates if wanted.
VertexLayout vertexLayout(bool withNormals, bool withTexCoords);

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

    // The generators work in single precision, the precision of the buffers, so the angles
    // are products of these single-precision constants.
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kPi = 3.1415927f;
    // Sine and cosine of a single-precision angle, evaluated in double and rounded to single.
    static float sineOf(float angle) { return float(std::sin(double(angle))); }
    static float cosineOf(float angle) { return float(std::cos(double(angle))); }

    // Writes one vertex at its offsets; the normal and texture coordinates only where stored.
    static void writeVertex(float* vertex, int posOffset, int normalOffset, int texOffset, float x,
                            float y, float z, float nx, float ny, float nz, float u, float v);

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
