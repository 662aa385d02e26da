#pragma once
// Small glowing spheres at the enabled point lights, in each light's diffuse colour.

void drawLightMarkers();
