// The rule that a reload refuses programs by: every uniform that the draws send is there as a
// mat4, and every vertex input is at a location that the meshes and materials feed, the
// positions at 0 among them. What OpenGL reports of a program is given as plain data.

#include <gtest/gtest.h>

#include "shader_reload/ProgramInterface.h"

#include <string>
#include <vector>

namespace {

// What the shipped vertex shaders have.
ProgramInterface shipped() {
    ProgramInterface program;
    const char* const inputs[] = {"vertPosition", "vertNormal",          "vertTexCoords",
                                  "matEmissive",  "matAmbient",          "matDiffuse",
                                  "matSpecular",  "matSpecularExponent", "matUseFresnel"};
    for (int location = 0; location < 9; ++location) {
        program.inputs.push_back({inputs[location], GL_FLOAT_VEC3, location});
    }
    program.uniforms = {{"projectionMatrix", GL_FLOAT_MAT4, -1},
                        {"modelviewMatrix", GL_FLOAT_MAT4, -1},
                        {"applyTexture", GL_INT, -1},
                        {"textureMap", GL_SAMPLER_2D, -1}};
    return program;
}

// A built-in vertex input, such as gl_VertexID, which OpenGL reports at location -1.
void addBuiltInInput(ProgramInterface& p) {
    p.inputs.push_back({"gl_VertexID", GL_INT, -1});
}

std::vector<std::string> texts(const std::vector<InterfaceFault>& faults) {
    std::vector<std::string> found;
    for (const InterfaceFault& fault : faults) {
        found.push_back(fault.word + ": " + fault.text);
    }
    return found;
}

}  // namespace

TEST(ProgramInterfaceRule, RefusesWhatWouldDrawNothingAndNamesIt) {
    struct Case {
        const char* what;
        void (*edit)(ProgramInterface&);
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"the shipped programs", [](ProgramInterface&) {}, {}},
        {"inputs that the shader does not use",
         [](ProgramInterface& p) { p.inputs.resize(1); },
         {}},
        {"a built-in input", addBuiltInInput, {}},
        {"a renamed model-view matrix",
         [](ProgramInterface& p) { p.uniforms[1].name = "modelViewMatrix"; },
         {"modelViewMatrix: There is no uniform mat4 modelviewMatrix, for each object's "
          "model-view matrix, sent at every draw (there is a mat4 modelViewMatrix, which "
          "nothing sets)."}},
        {"no projection at all",
         [](ProgramInterface& p) { p.uniforms.erase(p.uniforms.begin()); },
         {": There is no uniform mat4 projectionMatrix, for the projection, sent at start-up "
          "and at every resize."}},
        {"a matrix of another type",
         [](ProgramInterface& p) { p.uniforms[0].type = GL_FLOAT_MAT3; },
         {"projectionMatrix: The uniform projectionMatrix is not a mat4, and it is sent a "
          "mat4."}},
        {"the positions moved to a location that nothing feeds",
         [](ProgramInterface& p) { p.inputs[0].location = 9; },
         {"vertPosition: The vertex input vertPosition is at location 9, which nothing feeds "
          "(0 to 8 are fed).",
          ": There is no vertex input at location 0, which the meshes feed their vertex "
          "positions: nothing would be drawn."}},
        {"no input at all",
         [](ProgramInterface& p) { p.inputs.clear(); },
         {": There is no vertex input at location 0, which the meshes feed their vertex "
          "positions: nothing would be drawn."}},
    };
    for (const Case& c : cases) {
        ProgramInterface program = shipped();
        c.edit(program);
        EXPECT_EQ(texts(interfaceFaults(program)), c.faults) << c.what;
    }
}
