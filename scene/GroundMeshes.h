#pragma once
// The two ground meshes, generated on the CPU from the mesh resolution: the flat floor grid and
// the rippled surface of revolution. Each is drawn as rows of triangle strips from buffers of
// its own; index 0 of the object arrays is the floor, index 1 the ripple surface. The set-up
// sequence (app/App) builds them, the mesh keys (input/Keyboard) rebuild them, the frame
// (app/App) draws them.

#include <GL/glew.h>

#include <vector>

// The one mesh resolution of the scene, kept within 3..80 by the keyboard.
extern int meshRes;
constexpr int kStartMeshRes = 4;

extern GLuint groundVao[2];
extern GLuint groundVbo[2];
extern GLuint groundEbo[2];

// A generated mesh as it goes into its two buffers: interleaved floats and strip indices.
struct GroundMeshData {
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
};

// Floats per vertex: the floor has a position only, the ripple surface a position and a normal.
constexpr int kFloorFloatsPerVertex = 3;
constexpr int kRippleFloatsPerVertex = 6;
// The floor's one normal, in world coordinates: a constant attribute of its draw.
constexpr float kFloorNormal[3] = {0.0f, 1.0f, 0.0f};

// Sizes of the meshes for resolution n: the floor has n strips of 2n + 2 indices, the ripple
// surface n strips of 2n + 1 indices starting at its centre.
int floorVertexCount(int n);
int floorStripLength(int n);
int rippleVertexCount(int n);
int rippleStripLength(int n);

// The floor grid: a 10 by 10 square in the plane y = 0, (n + 1) by (n + 1) vertices.
GroundMeshData generateFloorMesh(int n);
// The ripple surface: a centre and n rays of n vertices each, with unit upward normals.
GroundMeshData generateRippleMesh(int n);

// Creates the vertex arrays and buffers of both meshes and fixes their attribute layout.
void initGroundVaos();
// Generate the mesh for the current meshRes and replace its buffer contents.
void buildFloorMesh();
void buildRippleMesh();
// Draw the mesh, with its material, into the current program; each leaves its own vertex
// array bound.
void drawFloorMesh();
void drawRippleMesh();
