#pragma once
// Shader manager: holds the program's registry of named GLSL code blocks (read by the shader
// file reader, shader_source/), compiles shaders from ordered lists of block names and links
// programs. Called by the set-up sequence and the live reload. Class-wide state only; never
// instantiated. Messages go to standard error, each beginning with the reporting operation.

#include <GL/glew.h>

#include "shader_source/ShaderSource.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class GlShaderMgr {
public:
    GlShaderMgr() = delete;

    // Block types by type index; "codeblock" (3) never decides the kind of a shader.
    static constexpr int kNumShaderTypes = ::kNumShaderTypes;
    static constexpr int kCodeBlockType = ::kCodeBlockType;
    static const GLenum shaderTypesGl[kNumShaderTypes - 1];

    // Result of FindShdrInfo for a name that no block has.
    static constexpr size_t kNotFound = ShaderRegistry::kNotFound;

    // Reads a shader source file and adds its blocks to the registry; true if the whole file
    // was read without error and it registered at least one block. Needs no OpenGL context.
    static bool LoadShaderSource(const std::string& fileName);
    // The same for a source that is already open; fileName only appears in messages.
    static bool ReadShaderSource(std::istream& in, const std::string& fileName);
    // Position in the registry of the block with exactly this name, or kNotFound.
    static size_t FindShdrInfo(const std::string& blockName);
    static const std::vector<ShdrInfo>& registry() { return theRegistry.blocks(); }

    // Reload: ReloadShaderSource reads the whole file into a fresh registry and only if that
    // succeeds replaces the registry with it (no old block or cached shader survives) and hands
    // the old one back in `previous`, whose cached shaders are the caller's; else nothing
    // changes.
    static bool ReloadShaderSource(const std::string& fileName, ShaderRegistry& previous);
    // Swaps the registry with the caller's, e.g. to put back the one a reload handed back.
    static void SwapRegistry(ShaderRegistry& other) { theRegistry.swap(other); }

    // Compiles the listed blocks, in list order, into one shader; 0 on failure. A shader made
    // from a single block is kept in its record and handed out again. After a failure's
    // messages, each log line that names a position is printed again with its place in the
    // file ("Lumora.glsl:190: error: ...").
    static GLuint CompileShader(int numBlocks, const char* const blockNames[]);
    // Links the shaders into a program; 0 on failure.
    static GLuint LinkShaderProgram(int numShaders, const GLuint shaders[]);

    // The checks behind CompileShader and LinkShaderProgram; each prints why it refuses.
    static GLuint check_compile_status(GLuint shader);
    static bool check_ok_to_link(int numShaders, const GLuint shaders[]);

private:
    static ShaderRegistry theRegistry;
};
