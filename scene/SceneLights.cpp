#include "scene/SceneLights.h"

phGlobalLighting theGlobalLighting;
phLight theLights[4];
const Vector3 lightWorldPositions[3] = {{-5.0, 7.0, 0.0}, {0.0, 7.0, 0.0}, {5.0, 7.0, 0.0}};
bool useHalfway = false;

void setupLighting() {}

void updateLightsEyeSpace() {}
