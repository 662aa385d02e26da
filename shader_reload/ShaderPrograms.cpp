#include "shader_reload/ShaderPrograms.h"

#include "shader/GlShaderMgr.h"

#include <algorithm>

namespace {
const char* const kGouraudVertex[] = {"vertexShader_PhongGouraud", "calcPhongLighting"};
const char* const kGouraudFragment[] = {"fragmentShader_PhongGouraud", "applyTextureMap"};
const char* const kPhongVertex[] = {"vertexShader_PhongPhong"};
const char* const kPhongFragment[] = {"fragmentShader_PhongPhong", "calcPhongLighting",
                                      "applyTextureMap"};

template <int N, int M>
constexpr ProgramBlockLists blockLists(const char* const (&vertex)[N],
                                       const char* const (&fragment)[M]) {
    return {N, vertex, M, fragment};
}
}  // namespace

const ProgramBlockLists kGouraudBlocks = blockLists(kGouraudVertex, kGouraudFragment);
const ProgramBlockLists kPhongBlocks = blockLists(kPhongVertex, kPhongFragment);

GLuint buildProgram(const ProgramBlockLists& blocks, bool freeJoinedShaders) {
    const GLuint shaders[2] = {
        GlShaderMgr::CompileShader(blocks.numVertexBlocks, blocks.vertexBlocks),
        GlShaderMgr::CompileShader(blocks.numFragmentBlocks, blocks.fragmentBlocks)};
    const GLuint program = GlShaderMgr::LinkShaderProgram(2, shaders);
    if (freeJoinedShaders) {
        const int blockCounts[2] = {blocks.numVertexBlocks, blocks.numFragmentBlocks};
        for (int i = 0; i < 2; ++i) {
            // An attached shader is only flagged; it is deleted with its program.
            if (blockCounts[i] > 1 && shaders[i] != 0) {
                glDeleteShader(shaders[i]);
            }
        }
    }
    return program;
}

void deletePrograms(const std::vector<GLuint>& programs, const ShaderRegistry& registry) {
    std::vector<GLuint> shaders;
    for (const GLuint program : programs) {
        if (!glIsProgram(program)) {
            continue;
        }
        GLint attached = 0;
        glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
        std::vector<GLuint> names(static_cast<size_t>(std::max(attached, 0)));
        GLsizei count = 0;
        if (!names.empty()) {
            glGetAttachedShaders(program, attached, &count, names.data());
        }
        shaders.insert(shaders.end(), names.begin(), names.begin() + count);
    }
    for (const ShdrInfo& block : registry.blocks()) {
        shaders.push_back(block.shaderHandle);
    }
    std::sort(shaders.begin(), shaders.end());
    shaders.erase(std::unique(shaders.begin(), shaders.end()), shaders.end());
    for (const GLuint program : programs) {
        if (glIsProgram(program)) {
            glDeleteProgram(program);
        }
    }
    // A shader flagged for deletion went with its program; the name no longer is a shader.
    for (const GLuint shader : shaders) {
        if (shader != 0 && glIsShader(shader)) {
            glDeleteShader(shader);
        }
    }
}
