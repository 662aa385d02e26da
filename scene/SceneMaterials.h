#pragma once
// The four materials of the scene, each shared by the objects drawn in one colour. The set-up
// sequence (app/App) assigns them, the Fresnel key (input/Keyboard) switches the ripple
// surface's flag, the control panel (panel/) edits and resets them; the ground meshes and the
// scene objects load them before they draw.

#include "lighting/phMaterial.h"

extern phMaterial materialRed;     // floor grid and ring
extern phMaterial materialYellow;  // ripple surface
extern phMaterial materialGreen;   // crossed bars
extern phMaterial materialPurple;  // orbiting ellipsoid
// The run-time Schlick-Fresnel switch; it reaches the ripple surface's material only.
extern bool useFresnel;
constexpr bool kStartUseFresnel = false;

// Assigns all four materials their designed values, in full, every time.
void setupMaterials();
// Copies useFresnel into the ripple surface's material, the one material that shows it; the
// other parameters, which the control panel may have changed, stay as they are.
void applyFresnelSwitch();
