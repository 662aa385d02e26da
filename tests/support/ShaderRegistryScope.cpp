#include "ShaderRegistryScope.h"

#include "shader/GlShaderMgr.h"

#include <algorithm>

ShaderRegistryScope::ShaderRegistryScope() {
    GlShaderMgr::SwapRegistry(programRegistry);
}

ShaderRegistryScope::~ShaderRegistryScope() {
    std::vector<GLuint> shaders;
    for (const GLuint name : made) {
        if (glIsProgram(name)) {
            GLint attached = 0;
            glGetProgramiv(name, GL_ATTACHED_SHADERS, &attached);
            std::vector<GLuint> names(static_cast<size_t>(std::max(attached, 0)));
            GLsizei count = 0;
            if (!names.empty()) {
                glGetAttachedShaders(name, attached, &count, names.data());
            }
            shaders.insert(shaders.end(), names.begin(), names.begin() + count);
            glDeleteProgram(name);
        } else {
            shaders.push_back(name);
        }
    }
    for (const ShdrInfo& block : GlShaderMgr::registry()) {
        shaders.push_back(block.shaderHandle);
    }
    std::sort(shaders.begin(), shaders.end());
    shaders.erase(std::unique(shaders.begin(), shaders.end()), shaders.end());
    for (const GLuint shader : shaders) {
        if (shader != 0 && glIsShader(shader)) {
            glDeleteShader(shader);
        }
    }
    GlShaderMgr::SwapRegistry(programRegistry);
}

void ShaderRegistryScope::deleteAtEnd(GLuint programOrShader) {
    if (programOrShader != 0) {
        made.push_back(programOrShader);
    }
}
