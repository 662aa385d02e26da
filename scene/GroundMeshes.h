#pragma once
// The two ground meshes, generated on the CPU from the mesh resolution: the flat floor grid and
// the rippled surface of revolution. Each is drawn as rows of triangle strips from buffers of
// its own; index 0 of the object arrays is the floor, index 1 the ripple surface.

#include <GL/glew.h>

// The one mesh resolution of the scene, 4 at start, kept within 3..80 by the keyboard.
extern int meshRes;

extern GLuint groundVao[2];
extern GLuint groundVbo[2];
extern GLuint groundEbo[2];

// Creates the vertex arrays and buffers of both meshes and fixes their attribute layout.
void initGroundVaos();
// Generate the mesh for the current meshRes and replace its buffer contents.
void buildFloorMesh();
void buildRippleMesh();
void drawFloorMesh();
void drawRippleMesh();
