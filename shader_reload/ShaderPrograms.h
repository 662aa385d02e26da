#pragma once
// The shader file and the two programs made from its code blocks: the set-up sequence builds
// them once, the live reload builds them again. The OpenGL tests and the benchmarks build
// programs from the same lists.

#include <GL/glew.h>

#include <vector>

class ShaderRegistry;

// The file of GLSL code blocks, read from the working directory.
constexpr const char* kShaderFileName = "Lumora.glsl";

// The code blocks of the shader file that make one program, in the order they are joined.
struct ProgramBlockLists {
    int numVertexBlocks;
    const char* const* vertexBlocks;
    int numFragmentBlocks;
    const char* const* fragmentBlocks;
    const char* name = "";  // as messages and the error view name the program
};
extern const ProgramBlockLists kGouraudBlocks;  // lighting per vertex
extern const ProgramBlockLists kPhongBlocks;    // lighting per fragment

// Compiles the vertex and the fragment shader from their block lists and links them; 0 when
// either step fails (the shader manager prints why). With freeJoinedShaders, a shader joined
// from several blocks, which nothing else can use, goes when the program goes (at once when
// there is no program); a shader of one block stays with the registry that keeps it.
GLuint buildProgram(const ProgramBlockLists& blocks, bool freeJoinedShaders = false);

// Deletes programs that are no longer needed, with every shader attached to them and the
// single-block shaders the registry keeps; a shader two of them share is deleted once, and a
// name that is no program is skipped.
void deletePrograms(const std::vector<GLuint>& programs, const ShaderRegistry& registry);
