#include "lighting/phMaterial.h"

void phMaterial::load() const {}
