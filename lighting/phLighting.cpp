#include "lighting/phLighting.h"

bool phRegisterShaderProgram(GLuint) {
    return false;
}

void phGlobalLighting::load() const {}

void phLight::load(int) const {}

void phLight::setPosition(const Vector3& position) {
    Position = position;
    IsDirectional = false;
}
