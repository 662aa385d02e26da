#pragma once
// Abstract base of the procedural primitives. It owns one vertex array object with a vertex
// and an element buffer, lays out an interleaved vertex format from the attributes wanted, lets
// the subclass generate straight into the mapped buffers and draws indexed triangles.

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

    // Deletes the OpenGL objects now, while the context that made them is current.
    void releaseBuffers();
    ~GlGeomBase();

protected:
    unsigned int vao = 0;
    unsigned int vbo = 0;
    unsigned int ebo = 0;
    int posLoc = 0;
    int normalLoc = 0;
    int texLoc = 0;

    // Draws the whole mesh, rebuilding it first when it is out of date.
    void drawMesh(bool& upToDate);
};
