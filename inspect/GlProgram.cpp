/*
 * Builds a GL program from two GLSL sources held in memory and ties its uniform blocks to fixed
 * binding points. Each failure is printed to standard error and turned into the name 0, which GL
 * never gives to a real shader or program, so callers need to test only for that. The shader
 * objects do not outlive the build; the program returned belongs to the caller.
 */
#include "inspect/GlProgram.h"

#include "lighting/ShaderInterface.h"

#include <cstdio>
#include <string>

namespace {

// GL's length counts the closing null, so returning through c_str() cuts the string at that null
// instead of carrying it along.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    }
    return log.c_str();
}

GLuint compile(GLenum type, const char* source, const char* name) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        fprintf(stderr, "phong-demo: the %s program does not compile:\n%s\n", name,
                shaderLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint buildGlProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                      int feedbackCount, const char* const* feedbackOutputs) {
    // Both stages are compiled before either result is looked at, so one run reports the errors of
    // both.
    const GLuint shaders[2] = {compile(GL_VERTEX_SHADER, vertexSource, name),
                               compile(GL_FRAGMENT_SHADER, fragmentSource, name)};
    const bool compiled = shaders[0] != 0 && shaders[1] != 0;
    GLuint program = 0;
    if (compiled) {
        program = glCreateProgram();
        for (const GLuint shader : shaders) {
            glAttachShader(program, shader);
        }
        if (feedbackCount > 0) {
            // The captured outputs take effect at the next link, so they must be named before
            // glLinkProgram.
            glTransformFeedbackVaryings(program, feedbackCount, feedbackOutputs,
                                        GL_INTERLEAVED_ATTRIBS);
        }
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string log(length > 0 ? static_cast<size_t>(length) : 0, '\0');
            if (length > 0) {
                glGetProgramInfoLog(program, length, nullptr, &log[0]);
            }
            fprintf(stderr, "phong-demo: the %s program does not link:\n%s\n", name, log.c_str());
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Attached shaders go with their program.
    for (const GLuint shader : shaders) {
        // Deleting an attached shader only marks it, and GL frees it once its program is deleted.
        // When one stage failed, this frees the other, which was never attached.
        if (shader != 0) {
            glDeleteShader(shader);
        }
    }
    return program;
}

void bindLightingBlocks(GLuint program) {
    const struct {
        const char* name;
        int binding;
    } blocks[] = {{"phGlobal", kGlobalBlockBinding}, {"phLightArray", kLightArrayBlockBinding}};
    for (const auto& block : blocks) {
        const GLuint index = glGetUniformBlockIndex(program, block.name);
        // GL gives this index for a name that is not an active block, as when the shader does not
        // use it; binding it would raise a GL error.
        if (index != GL_INVALID_INDEX) {
            glUniformBlockBinding(program, index, static_cast<GLuint>(block.binding));
        }
    }
}
