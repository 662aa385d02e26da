#pragma once
// The animated group: two crossed bars (cylinder), a ring (torus) and an orbiting ellipsoid
// (sphere), with the animation state that the keyboard changes. The set-up sequence and the
// mesh keys (input/Keyboard) pass the resolution on, the frame (app/App) draws the group; the
// light markers draw the same sphere.

#include "geometry/GlGeomCylinder.h"
#include "geometry/GlGeomSphere.h"
#include "geometry/GlGeomTorus.h"

// The group stands on the vertical line through (kGroupX, 0, kGroupZ), centred 2 above the
// floor; a learner's model stands in its place (scene/ModelPlacement).
constexpr double kGroupX = -2.5;
constexpr double kGroupZ = -2.5;

extern GlGeomSphere theSphere;
extern GlGeomCylinder theCylinder;
extern GlGeomTorus theTorus;

extern bool animRunning;
extern double animSpeed;  // finite and positive: the speed commands keep it so
extern double animPhase;  // within [0, 1); the orbit angle is 2*pi*animPhase
// Set when a state is put in place: the next frame draws that phase instead of the one after it,
// so that a state saved from a frame draws the same frame again. Only a loaded state sets it.
extern bool holdAnimPhaseOnce;

constexpr bool kStartAnimRunning = true;
constexpr double kStartAnimSpeed = 0.001;
constexpr double kStartAnimPhase = 0.0;

// The phase one frame later: phase + speed, wrapped to its fractional part once it reaches 1.
// For a phase in [0, 1) and a finite, non-negative speed the result is again in [0, 1).
double advancedAnimPhase(double phase, double speed);

// Passes meshRes to the three primitives; each rebuilds at its next draw if its counts changed.
void applyMeshResolution();
// The animation one frame on: the phase advances when it runs, except in the frame right after
// a state was put in place. The frame calls it once before it draws; a frame drawn again for the
// same moment (the screenshot's, the probe's) does not.
void stepAnimation();
// Draws the group at the animation's phase, or the learner's model in its place while one is
// shown (scene/SceneModel).
void drawSceneObjects();
// What drawSceneObjects draws, in the order it sends their model-view matrices.
constexpr int kSceneObjectCount = 4;
extern const char* const kSceneObjectNames[kSceneObjectCount];
// The primitive that each of those draws, in the same order; null for a number past the last.
GlGeomBase* sceneObjectPrimitive(int draw);
// Deletes the primitives' and the model's OpenGL objects; called at shutdown while the context is
// current.
void releaseSceneObjects();
