/*
 * Hands a material to the shaders as current vertex attribute values, which belong to the OpenGL
 * context rather than to a program or buffer. A draw uses them where the attribute's array is
 * disabled, and they stay until the next load replaces them.
 */
#include "lighting/phMaterial.h"

#include <GL/glew.h>

#include "lighting/ShaderInterface.h"

namespace {
// Attribute values are single precision: each component is the nearest float of the double.
void setColorAttribute(GLuint location, const Vector3& color) {
    const GLfloat floats[3] = {static_cast<GLfloat>(color.x), static_cast<GLfloat>(color.y),
                               static_cast<GLfloat>(color.z)};
    glVertexAttrib3fv(location, floats);
}
}  // namespace

void phMaterial::load() const {
    setColorAttribute(kEmissiveAttribute, EmissiveColor);
    setColorAttribute(kAmbientAttribute, AmbientColor);
    setColorAttribute(kDiffuseAttribute, DiffuseColor);
    setColorAttribute(kSpecularAttribute, SpecularColor);
    glVertexAttrib1f(kSpecularExponentAttribute, SpecularExponent);
    glVertexAttrib1f(kUseFresnelAttribute, UseFresnel ? 1.0f : 0.0f);
}
