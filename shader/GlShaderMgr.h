#pragma once
// Shader manager: reads a file of named GLSL code blocks into one registry, compiles shaders
// from ordered lists of block names and links programs. Class-wide state only; never
// instantiated. Messages go to standard error, each beginning with the reporting operation.

#include <GL/glew.h>

#include <cstdint>
#include <string>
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

    // Reads a shader source file and registers its blocks; true if the whole file was read
    // without error and it registered at least one block. Needs no OpenGL context.
    static bool LoadShaderSource(const std::string& fileName);
    // Compiles the listed blocks, in list order, into one shader; 0 on failure.
    static GLuint CompileShader(int numBlocks, const char* const blockNames[]);
    // Links the shaders into a program; 0 on failure.
    static GLuint LinkShaderProgram(int numShaders, const GLuint shaders[]);
};
