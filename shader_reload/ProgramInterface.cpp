/*
 * Asks OpenGL for the active inputs and uniforms of a program and judges them against what the
 * frame sends. programInterface makes the OpenGL calls and fills two lists through
 * activeVariables; interfaceFaults then works on those lists alone, so it needs no context. It
 * walks the matrices that are sent first and the vertex inputs after them, and returns the
 * mismatches in that order.
 */
#include "shader_reload/ProgramInterface.h"

#include "lighting/ShaderInterface.h"

#include <algorithm>

namespace {

// The locations that the program feeds: the meshes' positions, normals and texture coordinates,
// then the material's six values, one generic attribute each, the Fresnel switch last.
constexpr GLint kFedLocations = kUseFresnelAttribute + 1;
static_assert(kPositionAttribute == 0 && kUseFresnelAttribute == 8, "the messages name 0 to 8");

struct SentUniform {
    const char* name;
    const char* use;
};
const SentUniform kSentUniforms[] = {
    {"projectionMatrix", "the projection, sent at start-up and at every resize"},
    {"modelviewMatrix", "each object's model-view matrix, sent at every draw"},
};

// The pointer leads into the caller's vector and holds only while that vector is unchanged; it is
// null when no entry has the name.
const ActiveVariable* named(const std::vector<ActiveVariable>& variables, const char* name) {
    const auto found = std::find_if(variables.begin(), variables.end(),
                                    [&](const ActiveVariable& v) { return v.name == name; });
    return found == variables.end() ? nullptr : &*found;
}

std::vector<ActiveVariable> activeVariables(GLuint program, GLenum countQuery, GLenum lengthQuery,
                                            bool inputs) {
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(program, countQuery, &count);
    glGetProgramiv(program, lengthQuery, &longest);
    std::vector<ActiveVariable> variables;
    // The reported maximum counts the closing zero byte; max keeps the buffer usable when a
    // program has no variables and the maximum is 0.
    std::vector<GLchar> name(static_cast<size_t>(std::max(longest, 1)) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        name.assign(name.size(), '\0');
        if (inputs) {
            glGetActiveAttrib(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                              &length, &size, &type, name.data());
        } else {
            GLint block = -1;
            const GLuint index = static_cast<GLuint>(i);
            // A uniform in a block takes its value from a buffer and not from a glUniform call, so
            // a block member must not pass for a matrix that is sent.
            glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            if (block != -1) {
                continue;
            }
            glGetActiveUniform(program, index, static_cast<GLsizei>(name.size()), &length, &size,
                               &type, name.data());
        }
        ActiveVariable variable;
        variable.name.assign(name.data(), static_cast<size_t>(std::max(length, 0)));
        variable.type = type;
        if (inputs) {
            // The index i is not the location, so the location is asked for by name; built-in
            // inputs get -1.
            variable.location = glGetAttribLocation(program, variable.name.c_str());
        }
        variables.push_back(variable);
    }
    return variables;
}

}  // namespace

ProgramInterface programInterface(GLuint program) {
    ProgramInterface found;
    // A name that is no program, such as 0, gives empty lists, which interfaceFaults answers with
    // three faults: both matrices and the positions.
    if (!glIsProgram(program)) {
        return found;
    }
    found.inputs =
        activeVariables(program, GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, true);
    found.uniforms =
        activeVariables(program, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, false);
    return found;
}

std::vector<InterfaceFault> interfaceFaults(const ProgramInterface& program) {
    std::vector<InterfaceFault> faults;
    for (const SentUniform& sent : kSentUniforms) {
        // Only active uniforms are listed, so a matrix that is declared but never used by the
        // shaders can count as missing too.
        const ActiveVariable* uniform = named(program.uniforms, sent.name);
        if (uniform == nullptr) {
            // A matrix of another name is most likely the one renamed.
            std::string word;
            for (const ActiveVariable& other : program.uniforms) {
                // If modelviewMatrix became mvMatrix, projectionMatrix is passed over here and
                // mvMatrix becomes the word to point at.
                if (other.type == GL_FLOAT_MAT4 &&
                    std::none_of(std::begin(kSentUniforms), std::end(kSentUniforms),
                                 [&](const SentUniform& s) { return other.name == s.name; })) {
                    word = other.name;
                    break;
                }
            }
            std::string text =
                std::string("There is no uniform mat4 ") + sent.name + ", for " + sent.use;
            if (!word.empty()) {
                text += " (there is a mat4 " + word + ", which nothing sets)";
            }
            faults.push_back({text + ".", word});
        } else if (uniform->type != GL_FLOAT_MAT4) {
            faults.push_back({std::string("The uniform ") + sent.name +
                                  " is not a mat4, and it is sent a mat4.",
                              sent.name});
        }
    }
    bool positionsFed = false;
    for (const ActiveVariable& input : program.inputs) {
        // Built-in inputs (gl_VertexID and the like) have no location.
        if (input.name.rfind("gl_", 0) == 0) {
            continue;
        }
        if (input.location == kPositionAttribute) {
            positionsFed = true;
        } else if (input.location < 0 || input.location >= kFedLocations) {
            // With kFedLocations at 9, an input at 8 passes and one at 9 is a fault.
            faults.push_back({"The vertex input " + input.name + " is at location " +
                                  std::to_string(input.location) +
                                  ", which nothing feeds (0 to 8 are fed).",
                              input.name});
        }
    }
    if (!positionsFed) {
        // No name in the program stands for a missing input, so the word stays empty.
        faults.push_back(
            {"There is no vertex input at location 0, which the meshes feed their "
             "vertex positions: nothing would be drawn.",
             ""});
    }
    return faults;
}
