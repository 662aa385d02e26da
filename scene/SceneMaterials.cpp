#include "scene/SceneMaterials.h"

phMaterial materialRed;
phMaterial materialYellow;
phMaterial materialGreen;
phMaterial materialPurple;
bool useFresnel = false;

void setupMaterials() {}
