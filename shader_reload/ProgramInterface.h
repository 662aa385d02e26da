#pragma once
// What a program must have for the frame to draw anything with it: the two matrices that every
// draw sends, and vertex inputs only at the locations that the meshes and the materials feed,
// the positions at 0 among them. The live reload refuses programs that fail it; at start-up the
// programs are used as they are and the error view tells what they lack. The rule is a pure
// function of what OpenGL reports about the program.

#include <GL/glew.h>

#include <string>
#include <vector>

struct ActiveVariable {
    std::string name;
    GLenum type = 0;
    GLint location = -1;  // vertex inputs only
};

// The active vertex inputs and the active uniforms outside blocks, as OpenGL reports them.
struct ProgramInterface {
    std::vector<ActiveVariable> inputs;
    std::vector<ActiveVariable> uniforms;
};
ProgramInterface programInterface(GLuint program);

struct InterfaceFault {
    std::string text;  // one line, e.g. "no uniform mat4 modelviewMatrix, ..."
    std::string word;  // the name in the file that the fault is about: where the view points
};
// Empty when the program has every uniform it is sent, and each vertex input at a location
// that is fed.
std::vector<InterfaceFault> interfaceFaults(const ProgramInterface& program);
