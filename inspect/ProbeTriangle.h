#pragma once
// Which triangle of a draw lies under a probed point, and how the pixel blends its vertices:
// the search behind the probe's Gouraud values. The probe's pass (inspect/ProbePass) finds the
// eye-space point and the draw; the draw's mesh is generated again on the CPU and searched here,
// so that no geometry stage is needed. Pure functions of their inputs, without OpenGL.

#include "math/Matrix4.h"
#include "math/Vector3.h"

#include <vector>

// A draw's mesh in object coordinates: a normal for each position, three corners a triangle.
struct ProbeMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<unsigned int> corners;
};

// The vertices of interleaved floats: the position first, the normal at normalOffset, or
// `constantNormal` for every vertex when normalOffset is -1.
ProbeMesh probeMeshVertices(const std::vector<float>& floats, int stride, int normalOffset,
                            const Vector3& constantNormal);
// Adds the triangles that glDrawElements makes of `count` indices, as GL_TRIANGLES or as one
// GL_TRIANGLE_STRIP (every other triangle with its first two vertices swapped, so that all keep
// the strip's winding). Indices past the vertices are ignored with their triangle.
void addProbeTriangles(ProbeMesh& mesh, const unsigned int* indices, int count);
void addProbeStrip(ProbeMesh& mesh, const unsigned int* indices, int count);

struct ProbeTriangle {
    bool found = false;
    Vector3 P[3];  // the vertices in eye space, as the vertex shader makes them
    Vector3 N[3];  // their unit normals, through the inverse transpose of the model-view
    double weights[3] = {0.0, 0.0, 0.0};   // of the point nearest to eyePoint on the triangle
    unsigned int vertices[3] = {0, 0, 0};  // the mesh's vertices at its corners
};

// The triangle of the mesh, drawn with the model-view matrix, nearest to the eye-space point;
// the weights are those of the point of the triangle nearest to it: for a point the rasteriser
// interpolated on the triangle, the weights with which it blends the vertices there. Triangles
// without area are skipped; none is found in a mesh without others.
ProbeTriangle findProbeTriangle(const ProbeMesh& mesh, const Matrix4& modelview,
                                const Vector3& eyePoint);
