#pragma once
// The running shader's own values at a surface point: a small program made of the block
// calcPhongLighting in use and a main of its own, which calls calcLightTerms for each light and
// calcPhongLighting for the colour, runs once per point and light with nothing drawn, and hands
// every value back by transform feedback (OpenGL 3.3 and WebGL 2 both have it). The probe gives
// it the inputs that the fragment (Phong) or the three vertices (Gouraud) had, so that an edit
// of the formulas shows in the probe as it shows in the picture. Nothing of it runs unless the
// probe asks.

#include "lighting/phLightingModel.h"

// The most points of evaluateShaderTerms: a triangle's vertices.
constexpr int kShaderTermPoints = 3;

// Evaluates the shader at `count` points (at most kShaderTermPoints) P with the normals N, both
// in eye coordinates and used as given, in the material, for the lights of the uniform buffer;
// textbook[k] is the CPU model at the same point. Each result holds the shader's values under the
// model's names: V, per light every value that calcLightTerms gives (the contribution zero for a
// light that is not used, as the lit colour skips it), `colour` what calcPhongLighting returns,
// and `sum` the textbook's E and A (the shader computes them where no function hands them out)
// plus the shader's contributions. False, leaving the results alone, when the program cannot be
// built from the blocks in use; the driver's reason is printed once for each text of the block.
bool evaluateShaderTerms(const Vector3* P, const Vector3* N, int count, const phMaterial& material,
                         const phLightingResult* textbook, phLightingResult* results);

// One point of an evaluation: where, with which normal (both in eye coordinates, used as given),
// in which material.
struct ShaderTermPoint {
    Vector3 P;
    Vector3 N;
    phMaterial material;
};

// The same at any number of points, each in its own material, in one draw however many there
// are: the plot of a line evaluates all its pixels at once.
bool evaluateShaderTermPoints(const ShaderTermPoint* points, int count,
                              const phLightingResult* textbook, phLightingResult* results);

// Deletes the program and its buffer; called at shutdown while the context exists.
void releaseShaderTerms();
