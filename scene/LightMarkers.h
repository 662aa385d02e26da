#pragma once
// Small glowing spheres at the enabled point lights, in each light's diffuse colour. Drawn
// every frame after the scene objects, by the frame of app/App, so a marker follows the view
// and its light's switch.

#include "lighting/phMaterial.h"

// The material of light i's marker: emits the light's diffuse colour and nothing else.
phMaterial lightMarkerMaterial(int lightIndex);
void drawLightMarkers();
