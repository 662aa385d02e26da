#pragma once
// The four materials of the scene, each shared by the objects drawn in one colour.

#include "lighting/phMaterial.h"

extern phMaterial materialRed;     // floor grid and ring
extern phMaterial materialYellow;  // ripple surface
extern phMaterial materialGreen;   // crossed bars
extern phMaterial materialPurple;  // orbiting ellipsoid
// The run-time Schlick-Fresnel switch; it reaches the ripple surface's material only.
extern bool useFresnel;

// Assigns all four materials their values, in full, every time.
void setupMaterials();
