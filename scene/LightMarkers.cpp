#include "scene/LightMarkers.h"

void drawLightMarkers() {}
