#include <GL/glew.h>

#include "geometry/GlGeomBase.h"

#include <cstdint>
#include <initializer_list>

VertexLayout vertexLayout(bool withNormals, bool withTexCoords) {
    VertexLayout layout{3, -1, -1};
    if (withNormals) {
        layout.normalOffset = layout.stride;
        layout.stride += 3;
    }
    if (withTexCoords) {
        layout.texOffset = layout.stride;
        layout.stride += 2;
    }
    return layout;
}

int GlGeomBase::numElementsInBuffer() {
    return numElements();
}

int GlGeomBase::numElementsToDraw() {
    return numElements();
}

void GlGeomBase::buildBuffers(int posLocation, int normalLocation, int texLocation) {
    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
    }
    glBindVertexArray(vao);
    // A rebuild may store fewer attributes than the last one; an array left enabled would read
    // past the end of the smaller buffer.
    disableAttributes();
    posLoc = posLocation;
    normalLoc = normalLocation;
    texLoc = texLocation;

    const bool withNormals = normalLoc != -1;
    const bool withTexCoords = texLoc != -1;
    const VertexLayout layout = vertexLayout(withNormals, withTexCoords);
    const GLsizei strideBytes = layout.stride * GLsizei(sizeof(float));
    const int vertexCount = withTexCoords ? numVerticesWithTexCoords() : numVerticesNoTexCoords();

    // Storage without data: the mesh is generated straight into it below.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(strideBytes) * vertexCount, nullptr, GL_STATIC_DRAW);
    // Bound while the vertex array object is, so the object records it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 GLsizeiptr(numElementsInBuffer()) * GLsizeiptr(sizeof(GLuint)), nullptr,
                 GL_STATIC_DRAW);

    glVertexAttribPointer(posLoc, 3, GL_FLOAT, GL_FALSE, strideBytes, nullptr);
    glEnableVertexAttribArray(posLoc);
    if (withNormals) {
        glVertexAttribPointer(
            normalLoc, 3, GL_FLOAT, GL_FALSE, strideBytes,
            reinterpret_cast<const void*>(std::uintptr_t(layout.normalOffset * sizeof(float))));
        glEnableVertexAttribArray(normalLoc);
    }
    if (withTexCoords) {
        glVertexAttribPointer(
            texLoc, 2, GL_FLOAT, GL_FALSE, strideBytes,
            reinterpret_cast<const void*>(std::uintptr_t(layout.texOffset * sizeof(float))));
        glEnableVertexAttribArray(texLoc);
    }

    // Write-only: the driver never has to copy the old contents back for us to overwrite.
    void* vertices = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
    void* elements = glMapBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_WRITE_ONLY);
    // A failed mapping leaves its error pending for the next error check; the mesh is then
    // simply not generated, and whatever did map is given back.
    bool filled = vertices != nullptr && elements != nullptr;
    if (filled) {
        calcVertexData(static_cast<float*>(vertices), static_cast<GLuint*>(elements), 0,
                       layout.normalOffset, layout.texOffset, layout.stride);
    }
    // GL_FALSE from an unmap means the contents were lost and must not be drawn.
    if (vertices != nullptr && glUnmapBuffer(GL_ARRAY_BUFFER) != GL_TRUE) {
        filled = false;
    }
    if (elements != nullptr && glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER) != GL_TRUE) {
        filled = false;
    }
    meshStored = filled;

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

GeneratedMesh GlGeomBase::generateMesh() {
    GeneratedMesh mesh;
    const bool withTexCoords = texLoc != -1;
    mesh.layout = vertexLayout(normalLoc != -1, withTexCoords);
    const int vertexCount = withTexCoords ? numVerticesWithTexCoords() : numVerticesNoTexCoords();
    mesh.vertices.resize(static_cast<size_t>(vertexCount) * mesh.layout.stride);
    mesh.indices.resize(static_cast<size_t>(numElementsInBuffer()));
    calcVertexData(mesh.vertices.data(), mesh.indices.data(), 0, mesh.layout.normalOffset,
                   mesh.layout.texOffset, mesh.layout.stride);
    mesh.indices.resize(static_cast<size_t>(numElementsToDraw()));
    return mesh;
}

void GlGeomBase::disableAttributes() {
    for (int location : {posLoc, normalLoc, texLoc}) {
        if (location >= 0) {
            glDisableVertexAttribArray(location);
        }
    }
}

void GlGeomBase::releaseBuffers() {
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
    }
    if (vbo != 0) {
        glDeleteBuffers(1, &vbo);
    }
    if (ebo != 0) {
        glDeleteBuffers(1, &ebo);
    }
    vao = 0;
    vbo = 0;
    ebo = 0;
    meshStored = false;
}

void GlGeomBase::drawMesh(bool upToDate) {
    if (!upToDate || vao == 0) {
        buildBuffers(posLoc, normalLoc, texLoc);
    }
    if (!meshStored) {
        return;
    }
    const int count = numElementsToDraw();
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void GlGeomBase::writeVertex(float* vertex, int posOffset, int normalOffset, int texOffset,
                             const Position& position, const Normal& normal,
                             const TexCoords& texCoords) {
    vertex[posOffset] = position.x;
    vertex[posOffset + 1] = position.y;
    vertex[posOffset + 2] = position.z;
    if (normalOffset >= 0) {
        vertex[normalOffset] = normal.x;
        vertex[normalOffset + 1] = normal.y;
        vertex[normalOffset + 2] = normal.z;
    }
    if (texOffset >= 0) {
        vertex[texOffset] = texCoords.u;
        vertex[texOffset + 1] = texCoords.v;
    }
}
