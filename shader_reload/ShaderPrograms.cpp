/*
 * Builds a program from lists of named code blocks and takes programs apart again. buildProgram
 * compiles the vertex blocks, then the fragment blocks, then links, and labels the faults of each
 * step before the next one starts. A shader made from one block stays with the registry, so
 * deletePrograms needs the registry as well as the programs to find the shaders.
 */
#include "shader_reload/ShaderPrograms.h"

#include "shader/GlShaderMgr.h"
#include "shader_source/ShaderFaults.h"

#include <algorithm>

namespace {
const char* const kGouraudVertex[] = {"vertexShader_PhongGouraud", "calcPhongLighting"};
const char* const kGouraudFragment[] = {"fragmentShader_PhongGouraud", "applyTextureMap"};
const char* const kPhongVertex[] = {"vertexShader_PhongPhong"};
const char* const kPhongFragment[] = {"fragmentShader_PhongPhong", "calcPhongLighting",
                                      "applyTextureMap"};

// The counts come from the array types, so a list that gains a block cannot disagree with its
// count.
template <int N, int M>
constexpr ProgramBlockLists blockLists(const char* name, const char* const (&vertex)[N],
                                       const char* const (&fragment)[M]) {
    return {N, vertex, M, fragment, name};
}
}  // namespace

const ProgramBlockLists kGouraudBlocks = blockLists("Gouraud", kGouraudVertex, kGouraudFragment);
const ProgramBlockLists kPhongBlocks = blockLists("Phong", kPhongVertex, kPhongFragment);

GLuint buildProgram(const ProgramBlockLists& blocks, bool freeJoinedShaders) {
    // The faults of each step are the program's, and a shader's are its own kind's.
    size_t faultsBefore = shaderFaultCount();
    const GLuint vertexShader =
        GlShaderMgr::CompileShader(blocks.numVertexBlocks, blocks.vertexBlocks);
    nameShaderFaults(faultsBefore, blocks.name, "vertex shader");
    faultsBefore = shaderFaultCount();
    const GLuint fragmentShader =
        GlShaderMgr::CompileShader(blocks.numFragmentBlocks, blocks.fragmentBlocks);
    nameShaderFaults(faultsBefore, blocks.name, "fragment shader");
    faultsBefore = shaderFaultCount();
    const GLuint shaders[2] = {vertexShader, fragmentShader};
    const GLuint program = GlShaderMgr::LinkShaderProgram(2, shaders);
    nameShaderFaults(faultsBefore, blocks.name, "");
    if (freeJoinedShaders) {
        const int blockCounts[2] = {blocks.numVertexBlocks, blocks.numFragmentBlocks};
        // The Phong vertex list has one block and is left alone here; its fragment list has three,
        // so that shader is deleted.
        for (int i = 0; i < 2; ++i) {
            // An attached shader is only flagged; it is deleted with its program.
            if (blockCounts[i] > 1 && shaders[i] != 0) {
                glDeleteShader(shaders[i]);
            }
        }
    }
    return program;
}

// The registry is const and keeps its old handles, so they must not be used after this call.
void deletePrograms(const std::vector<GLuint>& programs, const ShaderRegistry& registry) {
    std::vector<GLuint> shaders;
    for (const GLuint program : programs) {
        if (!glIsProgram(program)) {
            continue;
        }
        GLint attached = 0;
        // The shaders are gathered before anything is deleted, because a deleted program can no
        // longer be asked for them.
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
    // Handles 3, 5, 3, 0 become 0, 3, 5; the 0 of a block that was not compiled alone is skipped
    // below.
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
