#pragma once
// Shader manager: reads a file of named GLSL code blocks into one registry, compiles shaders
// from ordered lists of block names and links programs. Class-wide state only; never
// instantiated. Messages go to standard error, each beginning with the reporting operation.

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

// One code block of the registry.
struct ShdrInfo {
    int32_t typeIndex = 0;    // index into GlShaderMgr::shaderTypeNames
    std::string blockName;    // exactly as written in the file
    std::string sourceText;   // every line followed by one line feed
    GLuint shaderHandle = 0;  // set once this block alone has compiled
};

class GlShaderMgr {
public:
    GlShaderMgr() = delete;

    // Block types by type index; "codeblock" (3) never decides the kind of a shader.
    static constexpr int kNumShaderTypes = 4;
    static constexpr int kCodeBlockType = 3;
    static const char* const shaderTypeNames[kNumShaderTypes];
    static const GLenum shaderTypesGl[kNumShaderTypes - 1];

    // Result of FindShdrInfo for a name that no block has.
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    // Reads a shader source file and registers its blocks; true if the whole file was read
    // without error and it registered at least one block. Needs no OpenGL context.
    static bool LoadShaderSource(const std::string& fileName);
    // The same for a source that is already open; fileName only appears in messages.
    static bool ReadShaderSource(std::istream& in, const std::string& fileName);
    // Position in the registry of the block with exactly this name, or kNotFound.
    static size_t FindShdrInfo(const std::string& blockName);
    static const std::vector<ShdrInfo>& registry() { return shdrInfoList; }

    // Compiles the listed blocks, in list order, into one shader; 0 on failure. A shader made
    // from a single block is kept in its record and handed out again.
    static GLuint CompileShader(int numBlocks, const char* const blockNames[]);
    // Links the shaders into a program; 0 on failure.
    static GLuint LinkShaderProgram(int numShaders, const GLuint shaders[]);

    // The checks behind CompileShader and LinkShaderProgram; each prints why it refuses.
    static GLuint check_compile_status(GLuint shader);
    static bool check_ok_to_link(int numShaders, const GLuint shaders[]);

    // Test-only: empties the registry so that each test, benchmark or fuzz case starts afresh.
    static void ClearRegistry();

private:
    // Registers a new empty block for a begin directive; false (after a message) when the
    // type name is unknown or the block name is taken.
    static bool AllocateShdrInfo(const std::string& typeName, const std::string& blockName);

    static std::vector<ShdrInfo> shdrInfoList;
    // Block name to position in shdrInfoList. Names are unique, so this finds the first and
    // only match in constant time, which keeps loading linear in the size of the file.
    static std::unordered_map<std::string, size_t> shdrInfoIndex;
};
