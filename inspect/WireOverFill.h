#pragma once
// The wireframe over the filled scene: the edges of every lit surface's triangles, drawn again
// in black over it (not over the lights' markers, which they would hide), so that the vertices
// which Gouraud shading lights can be seen where they light. A switch of its own (the key table's
// O, the panel, the state file), off at start; the shell draws it after each filled scene, on each
// side of the split view.

#include "math/Matrix4.h"

extern bool wireOverFill;
constexpr bool kStartWireOverFill = false;

// The colour of the wireframe's lines.
Vector3 wireOverFillColour();

// Draws the scene's edges with `drawScene` (which draws the meshes through the model-view
// matrix it sends, as the frame does) and a program of its own, a little nearer the eye than
// the filled triangles so that they do not hide them, then puts back what it changed. Does
// nothing while the polygons are drawn as lines anyway.
void drawWireOverFill(const Matrix4& projection, bool filled, void (*drawScene)());
// Deletes its program; called at shutdown while the context exists.
void releaseWireOverFill();
