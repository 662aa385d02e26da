#include "lighting/phMaterial.h"

#include <GL/glew.h>

namespace {
// Attribute values are single precision: each component is the nearest float of the double.
void setColorAttribute(GLuint location, const Vector3& color) {
    const GLfloat floats[3] = {static_cast<GLfloat>(color.x), static_cast<GLfloat>(color.y),
                               static_cast<GLfloat>(color.z)};
    glVertexAttrib3fv(location, floats);
}
}  // namespace

void phMaterial::load() const {
    setColorAttribute(3, EmissiveColor);
    setColorAttribute(4, AmbientColor);
    setColorAttribute(5, DiffuseColor);
    setColorAttribute(6, SpecularColor);
    glVertexAttrib1f(7, SpecularExponent);
    glVertexAttrib1f(8, UseFresnel ? 1.0f : 0.0f);
}
