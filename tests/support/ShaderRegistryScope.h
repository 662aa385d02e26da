#pragma once
// Gives a test a shader registry of its own in place of the program's, for tests that load
// their own blocks. The program's registry holds the blocks and the cached shaders of the
// programs in use, which a later shader reload deletes; a test that left its own registry
// there would have the reload delete the test's shaders instead and keep the program's.

#include <GL/glew.h>

#include "shader_source/ShaderSource.h"

#include <vector>

// Empties the program's registry, without OpenGL: for tests that read files into it and no
// more, so that each starts afresh.
void emptyShaderRegistry();

class ShaderRegistryScope {
public:
    // Puts an empty registry in use and keeps the program's aside.
    ShaderRegistryScope();
    // Deletes the programs handed to deleteAtEnd with the shaders attached to them, the other
    // shaders handed to it and every shader cached in the test's registry, then puts the
    // program's registry back.
    ~ShaderRegistryScope();
    ShaderRegistryScope(const ShaderRegistryScope&) = delete;
    ShaderRegistryScope& operator=(const ShaderRegistryScope&) = delete;

    // A program or shader the test made, to be deleted when the scope ends; 0 is ignored.
    void deleteAtEnd(GLuint programOrShader);

private:
    ShaderRegistry programRegistry;
    std::vector<GLuint> made;
};
