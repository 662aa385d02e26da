#include "ShaderRegistryScope.h"

#include "shader/GlShaderMgr.h"
#include "shader_reload/ShaderPrograms.h"

void emptyShaderRegistry() {
    ShaderRegistry empty;
    GlShaderMgr::SwapRegistry(empty);
}

ShaderRegistryScope::ShaderRegistryScope() {
    GlShaderMgr::SwapRegistry(programRegistry);
}

ShaderRegistryScope::~ShaderRegistryScope() {
    // From here on programRegistry holds the test's blocks.
    GlShaderMgr::SwapRegistry(programRegistry);
    deletePrograms(made, programRegistry);
    // What is left is the shaders the test made that no program held.
    for (const GLuint name : made) {
        if (glIsShader(name)) {
            glDeleteShader(name);
        }
    }
}

void ShaderRegistryScope::deleteAtEnd(GLuint programOrShader) {
    if (programOrShader != 0) {
        made.push_back(programOrShader);
    }
}
