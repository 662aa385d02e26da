#include "LightingTestPrograms.h"

#include <gtest/gtest.h>

#include "OutputCapture.h"
#include "app/App.h"
#include "lighting/phLighting.h"
#include "shader/GlShaderMgr.h"
#include "shader_reload/ShaderPrograms.h"

#include <fstream>
#include <sstream>

namespace {

GLuint compileStage(GLenum type, const std::string& prelude, const std::string& source,
                    const std::string& fileName) {
    const GLuint shader = glCreateShader(type);
    const char* texts[2] = {prelude.c_str(), source.c_str()};
    glShaderSource(shader, 2, texts, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(length > 0 ? length : 1, '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
        ADD_FAILURE() << fileName << " does not compile:\n" << log;
    }
    return shader;
}

std::string readFixture(const std::string& fileName) {
    std::ifstream file(std::string(PHONG_FIXTURE_DIR) + "/lighting/" + fileName);
    if (!file) {
        ADD_FAILURE() << "no fixture " << fileName;
    }
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

GLuint buildFixtureProgram(const std::string& fileName) {
    const std::string source = readFixture(fileName) + readFixture("stages.glsl");
    const GLuint vertex = compileStage(
        GL_VERTEX_SHADER, "#version 330 core\n#define VERTEX_STAGE\n", source, fileName);
    const GLuint fragment =
        compileStage(GL_FRAGMENT_SHADER, "#version 330 core\n", source, fileName);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(length > 0 ? length : 1, '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
        ADD_FAILURE() << fileName << " does not link:\n" << log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void buildLumoraPrograms(GLuint* gouraud, GLuint* phong) {
    EXPECT_TRUE(GlShaderMgr::LoadShaderSource(std::string(PHONG_SOURCE_DIR) + "/shaders/" +
                                              kShaderFileName));
    *gouraud = buildProgram(kGouraudBlocks);
    *phong = buildProgram(kPhongBlocks);
    EXPECT_NE(*gouraud, 0u);
    EXPECT_NE(*phong, 0u);
}

std::string registerProgram(GLuint program, bool* registered) {
    return captureStderr([&] { *registered = phRegisterShaderProgram(program); });
}

GLint uniformOffset(GLuint program, const char* name) {
    GLuint index = GL_INVALID_INDEX;
    glGetUniformIndices(program, 1, &name, &index);
    if (index == GL_INVALID_INDEX) {
        return -1;
    }
    GLint offset = -1;
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
    return offset;
}
