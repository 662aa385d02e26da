#include "shader_reload/ShaderPrograms.h"

#include "shader/GlShaderMgr.h"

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
