/*
 * Builds OpenGL programs for the lighting tests and reads back what the lighting module stored for
 * them. Fixture programs are compiled from text files, while the project's own pair goes through
 * the shader manager. Build problems are recorded as non-fatal test failures, so the helpers still
 * return and the calling test decides whether to go on. The readers at the end combine a member's
 * offset in the Gouraud program, the start of the bound range and the bytes of the shared buffer,
 * so they need the set-up to have run first.
 */
#include "LightingTestPrograms.h"

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "OutputCapture.h"
#include "draw_state/DrawState.h"
#include "lighting/phLighting.h"
#include "shader/GlShaderMgr.h"
#include "shader_reload/ShaderPrograms.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The shader manager's own checks tell whether a stage compiled and a program linked, and
// print the driver's log, which the failure shows.
GLuint compileStage(GLenum type, const std::string& prelude, const std::string& source,
                    const std::string& fileName) {
    const GLuint shader = glCreateShader(type);
    // OpenGL joins the two strings in order. The prelude comes first because the #version line
    // must precede all other code.
    const char* texts[2] = {prelude.c_str(), source.c_str()};
    glShaderSource(shader, 2, texts, nullptr);
    glCompileShader(shader);
    GLuint compiled = 0;
    const std::string log =
        captureStderr([&] { compiled = GlShaderMgr::check_compile_status(shader); });
    if (compiled == 0) {
        ADD_FAILURE() << fileName << " does not compile:\n" << log;
    }
    return shader;
}

std::string readFixture(const std::string& fileName) {
    std::ifstream file(std::string(PHONG_FIXTURE_DIR) + "/lighting/" + fileName);
    if (!file) {
        ADD_FAILURE() << "no fixture " << fileName;
    }
    // After a missing file this yields an empty text, so the build goes on and fails later as
    // well.
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

GLuint buildFixtureProgram(const std::string& fileName) {
    // The fixture's declarations come before the shared stages, since GLSL needs a name declared
    // before its use. Both stages compile this same text and differ only in the prelude.
    const std::string source = readFixture(fileName) + readFixture("stages.glsl");
    const GLuint vertex = compileStage(
        GL_VERTEX_SHADER, "#version 330 core\n#define VERTEX_STAGE\n", source, fileName);
    const GLuint fragment =
        compileStage(GL_FRAGMENT_SHADER, "#version 330 core\n", source, fileName);
    const GLuint shaders[2] = {vertex, fragment};
    GLuint program = 0;
    const std::string log =
        captureStderr([&] { program = GlShaderMgr::LinkShaderProgram(2, shaders); });
    // Flagged only while attached: they go with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program == 0) {
        ADD_FAILURE() << fileName << " does not link:\n" << log;
    }
    return program;
}

void buildLumoraPrograms(GLuint* gouraud, GLuint* phong) {
    // Loading comes first, as the two builds below are given only their code blocks. The checks
    // are not fatal, so both handles are written in any case.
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
    // An unknown name gives this index without an error, but passing it on to the next query would
    // raise one. A plain uniform outside any block passes here and gets -1 from OpenGL itself.
    if (index == GL_INVALID_INDEX) {
        return -1;
    }
    GLint offset = -1;
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
    return offset;
}

namespace {

GLint bindingStart(GLuint bindingPoint) {
    GLint start = -1;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_START, bindingPoint, &start);
    return start;
}

// A word of a uniform block member as the shared buffer holds it now, located by asking the
// Gouraud program for the member's offset and the binding point for the block's start.
uint32_t blockWord(GLuint bindingPoint, const std::string& member) {
    const GLint offset = uniformOffset(gouraudProgram, member.c_str());
    EXPECT_GE(offset, 0) << member;
    const std::vector<unsigned char> bytes = bufferBytes(phUniformBuffer);
    const size_t at = static_cast<size_t>(bindingStart(bindingPoint) + offset);
    uint32_t word = 0;
    // The offset is tested first because -1 with a start of 0 becomes the largest size_t, and
    // adding 4 wraps round to 3, which would pass the size check. A word that cannot be read stays
    // 0.
    if (offset >= 0 && at + sizeof word <= bytes.size()) {
        std::memcpy(&word, bytes.data() + at, sizeof word);
    }
    return word;
}

}  // namespace

bool sharedGlobalFlag(const std::string& member) {
    // A GLSL bool fills a whole four-byte word in a block, and any value but zero is true.
    return blockWord(0, member) != 0;
}

bool sharedLightFlag(int light, const std::string& member) {
    return blockWord(1, "Lights[" + std::to_string(light) + "]." + member) != 0;
}

float sharedLightFloat(int light, const std::string& member) {
    const uint32_t word = blockWord(1, "Lights[" + std::to_string(light) + "]." + member);
    float value;
    // Takes over the bits unchanged, where a cast would convert the number: the word 0x3F800000
    // becomes 1.0.
    std::memcpy(&value, &word, sizeof value);
    return value;
}
