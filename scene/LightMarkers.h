#pragma once
// Small glowing spheres at the enabled point lights, in each light's diffuse colour, and, when
// asked for, the spot light's marker: a sphere at the spot with a smaller one on the side it
// shines to. Drawn every frame after the scene objects, by the frame of app/App, so a marker
// follows the view, its light's place and its switch.

#include "geometry/GlGeomSphere.h"
#include "lighting/phMaterial.h"

// The material of light i's marker: emits the light's diffuse colour and nothing else.
phMaterial lightMarkerMaterial(int lightIndex);
void drawLightMarkers();
// The primitive that every marker draws, scaled to its size.
GlGeomSphere& lightMarkerPrimitive();
// Whether the spot light's marker is drawn; off at start, so the scene starts as it always did.
extern bool showSpotMarker;
