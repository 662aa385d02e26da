#include "scene/GroundMeshes.h"

int meshRes = 4;
GLuint groundVao[2] = {0, 0};
GLuint groundVbo[2] = {0, 0};
GLuint groundEbo[2] = {0, 0};

void initGroundVaos() {}

void buildFloorMesh() {}

void buildRippleMesh() {}

void drawFloorMesh() {}

void drawRippleMesh() {}
