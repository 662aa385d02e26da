// Compiling shaders from code blocks and linking programs in a real context: the demo's own
// shader file, every refusal with its message, and the cache of single-block shaders.

#include <gtest/gtest.h>

#include "ConsoleMessages.h"
#include "GlTestContext.h"
#include "OutputCapture.h"
#include "ShaderRegistryScope.h"
#include "app/App.h"
#include "lighting/phLighting.h"
#include "shader/GlShaderMgr.h"
#include "shader_reload/ShaderPrograms.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the shader manager against the OpenGL context in two settings. The DemoShaderFile tests
// load the shipped file and build both demo programs before each test, then ask OpenGL about the
// linked result. The ShaderBlocks tests read small blocks from a string, so that lists can be put
// together to succeed or to fail at a chosen step. In both, requests run inside a stderr capture,
// because the printed text is part of what is compared. The created names go to the fixture's
// registry member, and pending OpenGL errors are drained first, so a later drain reports on the
// current test.
const std::string kLumora = std::string(PHONG_SOURCE_DIR) + "/shaders/Lumora.glsl";

// Both names start at 0, which OpenGL does not hand out for a program, so a fixture that has built
// nothing cannot pass the non-zero checks.
struct Programs {
    GLuint gouraud = 0;
    GLuint phong = 0;
};

// The two programs from the block lists of the program's set-up, in its order.
Programs buildDemoPrograms() {
    // Braces evaluate their elements from left to right, so the Gouraud program is built before
    // the Phong one; as arguments of an ordinary call the order would be open.
    return {buildProgram(kGouraudBlocks), buildProgram(kPhongBlocks)};
}

class DemoShaderFile : public ::testing::Test {
protected:
    void SetUp() override {
        drainGlErrors();
        // Loading and building share one capture, so a message from either step breaks the
        // expectation of silence. That expectation is not fatal, so the test bodies still run
        // after it fails.
        const std::string err = captureStderr([&] {
            loaded = GlShaderMgr::LoadShaderSource(kLumora);
            programs = buildDemoPrograms();
        });
        EXPECT_EQ(err, "");
        registry.deleteAtEnd(programs.gouraud);
        registry.deleteAtEnd(programs.phong);
    }

    ShaderRegistryScope registry;
    // Kept as a member because the load happens in SetUp, while the test that is about loading
    // states the expectation itself.
    bool loaded = false;
    Programs programs;
};

}  // namespace

TEST_F(DemoShaderFile, LoadsCompilesAndLinksBothProgramsSilently) {
    EXPECT_TRUE(loaded);
    EXPECT_NE(programs.gouraud, 0u);
    EXPECT_NE(programs.phong, 0u);
    EXPECT_NE(programs.gouraud, programs.phong);
    EXPECT_EQ(drainGlErrors(), 0);
    // The first block of a list is a shader that opens with the version line; the others are
    // code blocks.
    for (const ProgramBlockLists* lists : {&kGouraudBlocks, &kPhongBlocks}) {
        const std::vector<std::vector<const char*>> shaders = {
            {lists->vertexBlocks, lists->vertexBlocks + lists->numVertexBlocks},
            {lists->fragmentBlocks, lists->fragmentBlocks + lists->numFragmentBlocks}};
        for (const std::vector<const char*>& names : shaders) {
            for (size_t k = 0; k < names.size(); ++k) {
                const size_t at = GlShaderMgr::FindShdrInfo(names[k]);
                // Fatal on purpose: kNotFound must not be used as an index into the registry on
                // the next line.
                ASSERT_NE(at, GlShaderMgr::kNotFound) << names[k];
                const auto& block = GlShaderMgr::registry()[at];
                if (k == 0) {
                    // rfind with position 0 can only match at the very start, so it works as a
                    // "starts with": 0 on a match, npos otherwise.
                    EXPECT_EQ(block.sourceText.rfind("#version 330 core\n", 0), 0u)
                        << names[k] << " must open its shader with the version line";
                } else {
                    EXPECT_EQ(block.typeIndex, GlShaderMgr::kCodeBlockType) << names[k];
                }
            }
        }
    }
}

// The lighting module writes one buffer for both programs at the offsets it reads from the
// first one, so both programs must agree on every member and the light array must consist of
// exactly eight elements.
TEST_F(DemoShaderFile, BothProgramsShareOneUniformBlockLayout) {
    // The members the lighting module writes, and the last member of the last light.
    const std::vector<const char*> globalNames(phGlobalMemberNames,
                                               phGlobalMemberNames + phGlobalMemberCount);
    std::vector<const char*> lightNames(phLightMemberNames,
                                        phLightMemberNames + phLightMemberCount);
    // Lands behind the module's own names. The index arithmetic further down counts on it having
    // index 15, so a change in the number of light members must be carried over there.
    lightNames.push_back("Lights[7].QuadraticAttenuation");

    // Holds all that is compared between the programs. If a block is missing, the offset vectors
    // stay empty.
    struct Layout {
        GLint globalSize = 0;
        GLint lightSize = 0;
        std::vector<GLint> globalOffsets;
        std::vector<GLint> lightOffsets;
    };
    auto layoutOf = [](GLuint program, const std::vector<const char*>& names) {
        // Prefilled so that a name still counts as not found if the query fails and writes
        // nothing.
        std::vector<GLuint> indices(names.size(), GL_INVALID_INDEX);
        glGetUniformIndices(program, static_cast<GLsizei>(names.size()), names.data(),
                            indices.data());
        // Offsets inside a uniform block are not negative, so -1 marks a member that could not be
        // asked for.
        std::vector<GLint> offsets(names.size(), -1);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_NE(indices[i], GL_INVALID_INDEX) << names[i] << " is not active";
            if (indices[i] != GL_INVALID_INDEX) {
                // Asked one index at a time: a single invalid index in a batch makes OpenGL reject
                // the whole call, and the offsets of the good members would be lost too.
                glGetActiveUniformsiv(program, 1, &indices[i], GL_UNIFORM_OFFSET, &offsets[i]);
            }
        }
        return offsets;
    };
    auto layout = [&](GLuint program) {
        Layout result;
        const GLuint global = glGetUniformBlockIndex(program, "phGlobal");
        const GLuint lights = glGetUniformBlockIndex(program, "phLightArray");
        EXPECT_NE(global, GL_INVALID_INDEX);
        EXPECT_NE(lights, GL_INVALID_INDEX);
        // The queries below would raise an OpenGL error for an invalid index. The early return
        // leaves the offsets empty, and the size assertion further down then stops the test before
        // it indexes them.
        if (global == GL_INVALID_INDEX || lights == GL_INVALID_INDEX) {
            return result;
        }
        glGetActiveUniformBlockiv(program, global, GL_UNIFORM_BLOCK_DATA_SIZE, &result.globalSize);
        glGetActiveUniformBlockiv(program, lights, GL_UNIFORM_BLOCK_DATA_SIZE, &result.lightSize);
        result.globalOffsets = layoutOf(program, globalNames);
        result.lightOffsets = layoutOf(program, lightNames);
        return result;
    };

    const Layout gouraud = layout(programs.gouraud);
    const Layout phong = layout(programs.phong);
    EXPECT_EQ(gouraud.globalSize, phong.globalSize);
    EXPECT_EQ(gouraud.lightSize, phong.lightSize);
    EXPECT_EQ(gouraud.globalOffsets, phong.globalOffsets);
    EXPECT_EQ(gouraud.lightOffsets, phong.lightOffsets);

    ASSERT_EQ(gouraud.lightOffsets.size(), lightNames.size());
    // Index 14 is taken as the first member of light 1 and index 0 as the same member of light 0,
    // so their distance is the size of one array element with its padding.
    const GLint stride = gouraud.lightOffsets[14] - gouraud.lightOffsets[0];
    EXPECT_EQ(gouraud.lightOffsets[0], 0) << "element 0 must start the block";
    EXPECT_GT(stride, 0);
    // Eight strides must fill the block exactly: an array of four, or another member behind the
    // array, would give a different size.
    EXPECT_EQ(stride * 8, gouraud.lightSize);
    // Index 15 is the last member of light 7 and index 13 the same member of light 0, so they must
    // lie seven strides apart.
    EXPECT_EQ(gouraud.lightOffsets[15], 7 * stride + gouraud.lightOffsets[13]);
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(DemoShaderFile, BothProgramsHaveTheMatricesTheTextureSwitchAndTheFixedInputs) {
    for (GLuint program : {programs.gouraud, programs.phong}) {
        for (const char* uniform : {"projectionMatrix", "modelviewMatrix", "applyTexture"}) {
            // The location is -1 for a uniform that is not declared and also for one the linker
            // dropped as unused, so this asks for uniforms that are really in use.
            EXPECT_GE(glGetUniformLocation(program, uniform), 0) << uniform;
        }
        // Every generic attribute the program sets, at its fixed location and of its type.
        const GLenum expected[9] = {GL_FLOAT_VEC3, GL_FLOAT_VEC3, GL_FLOAT_VEC2,
                                    GL_FLOAT_VEC3, GL_FLOAT_VEC3, GL_FLOAT_VEC3,
                                    GL_FLOAT_VEC3, GL_FLOAT,      GL_FLOAT};
        // Zero is none of the expected types, so a location without an active attribute fails the
        // comparison below.
        GLenum found[9] = {};
        GLint count = 0;
        glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
        for (GLint i = 0; i < count; ++i) {
            char name[128];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                              name);
            const GLint location = glGetAttribLocation(program, name);
            // Built-in inputs such as gl_VertexID can be listed as active but have location -1,
            // and the check keeps them from indexing the array. Attributes beyond location 8 are
            // passed over as well.
            if (location >= 0 && location < 9) {
                found[location] = type;
            }
        }
        for (int location = 0; location < 9; ++location) {
            EXPECT_EQ(found[location], expected[location])
                << "program " << program << ", location " << location;
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

namespace {

// Small blocks for the refusals and the cache, loaded from text instead of a file.
const char* const kBlocks =
    "#beginglsl vertexshader vs\n"
    "#version 330 core\n"
    "vec4 origin();\n"
    "void main() { gl_Position = origin(); }\n"
    "#endglsl\n"
    "#beginglsl vertexshader vs2\n"
    "#version 330 core\n"
    "void main() { gl_Position = vec4(1.0); }\n"
    "#endglsl\n"
    "#beginglsl fragmentshader fs\n"
    "#version 330 core\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0); }\n"
    "#endglsl\n"
    "#beginglsl codeblock origin\n"
    "vec4 origin() { return vec4(0.0, 0.0, 0.0, 1.0); }\n"
    "#endglsl\n"
    "#beginglsl codeblock other\n"
    "float other() { return 1.0; }\n"
    "#endglsl\n"
    "#beginglsl codeblock empty\n"
    "#endglsl\n"
    "#beginglsl vertexshader broken\n"
    "#version 330 core\n"
    "void main() { gl_Position = vec4(1.0) }\n"
    "#endglsl\n"
    "#beginglsl codeblock header\n"
    "#version 330 core\n"
    "vec4 origin() { return vec4(0.0); }\n"
    "#endglsl\n"
    "#beginglsl vertexshader body\n"
    "void main() { gl_Position = origin(); }\n"
    "#endglsl\n"
    "#beginglsl vertexshader unresolved\n"
    "#version 330 core\n"
    "vec4 nowhere();\n"
    "void main() { gl_Position = nowhere(); }\n"
    "#endglsl\n"
    "#beginglsl vertexshader usesMissing\n"
    "#version 330 core\n"
    "vec4 helper();\n"
    "void main() { gl_Position = helper() + vec4(missingA); }\n"
    "#endglsl\n"
    "// between blocks\n"
    "\n"
    "#beginglsl codeblock helperMissing\n"
    "vec4 helper() {\n"
    "    return vec4(missingB);\n"
    "}\n"
    "#endglsl\n"
    "#beginglsl codeblock otherMissing\n"
    "float other() { return missingC; }\n"
    "#endglsl\n";

// The line of kBlocks that holds the text.
int lineOf(const std::string& text) {
    const std::string blocks = kBlocks;
    return static_cast<int>(std::count(blocks.begin(), blocks.begin() + blocks.find(text), '\n')) +
           1;
}

class ShaderBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        drainGlErrors();
        // The "t" passed along with the stream is the name under which places are later printed,
        // as in "t:25: ...".
        std::istringstream in(kBlocks);
        // The inner assertion only leaves the lambda, but a fatal failure during SetUp still keeps
        // the test body from running.
        ASSERT_EQ(captureStderr([&] { ASSERT_TRUE(GlShaderMgr::ReadShaderSource(in, "t")); }), "");
    }

    // Compiles the list and returns what was printed; the shader lands in *shader.
    std::string compile(std::vector<const char*> names, GLuint* shader = nullptr) {
        GLuint result = 0;
        const std::string err = captureStderr([&] {
            result = GlShaderMgr::CompileShader(static_cast<int>(names.size()), names.data());
        });
        // Handed over whatever the outcome: 0 after a refusal, and the same name again when a
        // cached block is asked for twice.
        registry.deleteAtEnd(result);
        if (shader != nullptr) {
            *shader = result;
        }
        return err;
    }

    // The counterpart of compile() for linking: the return value is the printed text, and the
    // program, or 0 after a refusal, goes to *program when a pointer is given.
    std::string link(std::vector<GLuint> shaders, GLuint* program = nullptr) {
        GLuint result = 0;
        const std::string err = captureStderr([&] {
            result =
                GlShaderMgr::LinkShaderProgram(static_cast<int>(shaders.size()), shaders.data());
        });
        registry.deleteAtEnd(result);
        if (program != nullptr) {
            *program = result;
        }
        return err;
    }

    // For shaders that a test needs as material: any output or a zero name is recorded as a
    // failure, but the test goes on with whatever came back.
    GLuint compiled(std::vector<const char*> names) {
        GLuint shader = 0;
        EXPECT_EQ(compile(names, &shader), "");
        EXPECT_NE(shader, 0u);
        return shader;
    }

    // GoogleTest builds a new fixture object for each test, so the tests do not share this scope.
    ShaderRegistryScope registry;
};

}  // namespace

// The mixed lists fix which reason wins. The entries are judged from left to right and the first
// fault is reported: {"nope", ""} names the unknown shader, and {"vs", "vs2", "nope"} stops at the
// second typed block before it reaches the unknown name. A missing type can only be reported once
// the whole list has passed.
TEST_F(ShaderBlocks, RefusedRequestsPrintTheirReasonAndCreateNothing) {
    const struct {
        std::vector<const char*> names;
        const char* message;
    } cases[] = {
        {{""}, "GlShaderMgr::CompileShader: Null shader name not permitted.\n"},
        {{"vs", nullptr}, "GlShaderMgr::CompileShader: Null shader name not permitted.\n"},
        {{"origin", ""}, "GlShaderMgr::CompileShader: Null shader name not permitted.\n"},
        {{"nope"}, "GlShaderMgr::CompileShader: No shader with name 'nope'.\n"},
        {{"VS"}, "GlShaderMgr::CompileShader: No shader with name 'VS'.\n"},
        {{"nope", ""}, "GlShaderMgr::CompileShader: No shader with name 'nope'.\n"},
        {{"vs", "fs"},
         "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: should be "
         "exactly one!\n"},
        {{"vs", "vs"},
         "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: should be "
         "exactly one!\n"},
        {{"vs", "vs2", "nope"},
         "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: should be "
         "exactly one!\n"},
        {{"origin"},
         "GlShaderMgr::CompileShader: Cannot compile code block 'origin' by itself!\n"},
        {{"origin", "other"},
         "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
         "compile!\n"},
        {{},
         "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
         "compile!\n"},
    };
    for (const auto& c : cases) {
        // Starts at 1 so that the 0 expected below must have been written by the call.
        GLuint shader = 1;
        EXPECT_EQ(compile(c.names, &shader), c.message) << c.message;
        EXPECT_EQ(shader, 0u);
    }
    GLuint shader = 1;
    // Called directly because compile() takes its count from a vector and cannot pass a negative
    // one. It must be answered like an empty list, with no array to read from.
    EXPECT_EQ(captureStderr([&] { shader = GlShaderMgr::CompileShader(-3, nullptr); }),
              "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
              "compile!\n");
    EXPECT_EQ(shader, 0u);
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(ShaderBlocks, ASyntaxErrorPrintsTheDriverLogAndTheBlockNames) {
    GLuint shader = 1;
    // The two code blocks add no error of their own; they are there to show that the message lists
    // all names in order, even that of a block without text.
    const std::string err = compile({"broken", "origin", "empty"}, &shader);
    EXPECT_EQ(shader, 0u);
    const std::regex expected(
        "GlShaderMgr compilation::Shader compilation failed!\n"
        "[\\s\\S]*\\S[\\s\\S]*\n"
        "   Above errors from compiling: broken, origin, empty\\.\n"
        "(t:" +
        std::to_string(lineOf("void main() { gl_Position = vec4(1.0) }")) + ": .*\n)+");
    EXPECT_TRUE(std::regex_match(err, expected)) << err;
}

// The driver's log counts lines in the joined texts of the list, and is printed as it is; then
// each of its lines that names a position is printed again with the line of the file, wherever
// in the list and in the file its block stands.
TEST_F(ShaderBlocks, ACompileErrorIsPrintedAgainWithItsPlaceInTheFile) {
    const int lineA = lineOf("vec4(missingA)");
    const int lineB = lineOf("vec4(missingB)");
    const int lineC = lineOf("missingC;");
    const struct {
        std::vector<const char*> names;
        std::map<int, int> fileLineOfJoinedLine;  // for each line with an error
    } cases[] = {
        {{"usesMissing", "helperMissing", "otherMissing"}, {{3, lineA}, {5, lineB}, {7, lineC}}},
        {{"usesMissing", "otherMissing", "helperMissing"}, {{3, lineA}, {4, lineC}, {6, lineB}}},
        {{"usesMissing", "origin", "helperMissing"}, {{3, lineA}, {6, lineB}}},
    };
    // Fits log lines such as "0:5(14): error: ...": the first group is the joined line, 5 here,
    // and the second is the message. A driver that writes positions in another form needs another
    // pattern.
    const std::regex logLine(R"(\d+:(\d+)\(\d+\): (.*))");
    for (const auto& c : cases) {
        std::string listed;
        for (const char* name : c.names) {
            listed += (listed.empty() ? "" : ", ") + std::string(name);
        }
        SCOPED_TRACE(listed);
        GLuint shader = 1;
        const std::string err = compile(c.names, &shader);
        EXPECT_EQ(shader, 0u);
        ASSERT_EQ(err.rfind(kCompileFailedMessage, 0), 0u) << err;
        // Serves both as an expectation and as the border between the driver's log in front and
        // the repeated lines behind.
        const std::string above = "\n   Above errors from compiling: " + listed + ".\n";
        const size_t aboveAt = err.find(above);
        ASSERT_NE(aboveAt, std::string::npos) << err;
        // Cuts out the raw log between the opening message and the border. The border's leading
        // newline is not part of it, and getline still delivers a last line without one.
        const std::string log = err.substr(std::string(kCompileFailedMessage).size(),
                                           aboveAt - std::string(kCompileFailedMessage).size());
        for (const auto& [joined, fileLine] : c.fileLineOfJoinedLine) {
            EXPECT_NE(log.find("0:" + std::to_string(joined) + "("), std::string::npos)
                << "the log names no error on line " << joined << ":\n"
                << log;
        }
        std::string places;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            // Log lines without a position have no place in the file, so they are not expected a
            // second time.
            if (!std::regex_match(line, match, logLine)) {
                continue;
            }
            const auto found = c.fileLineOfJoinedLine.find(std::stoi(match[1]));
            // An error on a joined line that the case does not list fails here, so the table has
            // to name all lines with errors.
            ASSERT_NE(found, c.fileLineOfJoinedLine.end()) << line;
            places += "t:" + std::to_string(found->second) + ": " + match[2].str() + "\n";
        }
        // The expected text was built from the log itself, so a repeated line that is missing,
        // extra, out of order or differently worded shows up here.
        EXPECT_EQ(err.substr(aboveAt + above.size()), places);
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(ShaderBlocks, BlocksAreJoinedInListOrderWithNothingMovedOrInserted) {
    // The version line must open the source: it does only while "header" stays first.
    EXPECT_NE(compiled({"header", "body"}), 0u);
    GLuint shader = 1;
    // With "body" first, the version line comes after code, which GLSL does not accept. A manager
    // that moved the version line to the front would make this list compile.
    EXPECT_NE(compile({"body", "header"}, &shader), "");
    EXPECT_EQ(shader, 0u);
    // A block without text adds a string of length zero and changes nothing.
    EXPECT_NE(compiled({"empty", "header", "empty", "body", "empty"}), 0u);
}

// The registry entry holds one handle per block. A block compiled by itself fills its own entry,
// while the result of a list depends on all its blocks and so belongs to no single entry.
TEST_F(ShaderBlocks, ASingleBlockIsCompiledOnceAndListsAreCompiledEveryTime) {
    const GLuint first = compiled({"fs"});
    EXPECT_EQ(compiled({"fs"}), first);
    EXPECT_EQ(GlShaderMgr::registry()[GlShaderMgr::FindShdrInfo("fs")].shaderHandle, first);

    const GLuint pairA = compiled({"vs", "origin"});
    const GLuint pairB = compiled({"vs", "origin"});
    EXPECT_NE(pairA, pairB);
    // Still 0 although "vs" was part of two compiled lists. A handle stored here would be returned
    // for a request for "vs" alone, which is different source text.
    EXPECT_EQ(GlShaderMgr::registry()[GlShaderMgr::FindShdrInfo("vs")].shaderHandle, 0u);
}

TEST_F(ShaderBlocks, AFailedSingleBlockIsCompiledAgainOnTheNextRequest) {
    const std::string first = compile({"broken"});
    EXPECT_NE(first, "");
    // The same text has to come again: a remembered failure would return 0 silently, and someone
    // who asks later would not learn why.
    EXPECT_EQ(compile({"broken"}), first);
    EXPECT_EQ(GlShaderMgr::registry()[GlShaderMgr::FindShdrInfo("broken")].shaderHandle, 0u);
}

TEST_F(ShaderBlocks, CheckCompileStatusRefusesANameThatIsNoShader) {
    GLuint result = 1;
    // OpenGL reserves the name 0, so it is not a shader in any context, and the case needs no
    // object of its own.
    EXPECT_EQ(captureStderr([&] { result = GlShaderMgr::check_compile_status(0); }),
              "GlShaderMgr compilation: Not a shader! Possibly an allocation error.\n");
    EXPECT_EQ(result, 0u);
}

TEST_F(ShaderBlocks, LinkRefusesInvalidShadersAndRepeatedTypes) {
    const GLuint vs = compiled({"vs", "origin"});
    const GLuint vs2 = compiled({"vs2"});
    const GLuint fs = compiled({"fs"});
    // A shader object that exists but did not compile.
    const GLuint failed = glCreateShader(GL_FRAGMENT_SHADER);
    registry.deleteAtEnd(failed);
    // Made with plain OpenGL calls because CompileShader returns 0 for source that does not
    // compile, so it cannot supply an existing object with a failed status.
    const char* text = "not glsl";
    glShaderSource(failed, 1, &text, nullptr);
    glCompileShader(failed);

    const char* const sameType =
        "GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same type!\n";
    // The failed fragment shader is paired with a vertex shader, so only its compile status can be
    // the reason for refusal. In {vs, fs, vs2} the equal types are not neighbours, and {fs, fs}
    // repeats one and the same object.
    const struct {
        std::vector<GLuint> shaders;
        const char* message;
    } cases[] = {
        {{0, fs}, kNotReadyToLinkMessage},
        {{vs, 0}, kNotReadyToLinkMessage},
        {{0, 0}, kNotReadyToLinkMessage},  // printed once: the check stops at the first entry
        {{vs, failed}, kNotReadyToLinkMessage},
        {{vs, vs2}, sameType},
        {{vs, fs, vs2}, sameType},
        {{fs, fs}, sameType},
    };
    for (const auto& c : cases) {
        GLuint program = 1;
        EXPECT_EQ(link(c.shaders, &program), c.message);
        EXPECT_EQ(program, 0u);
    }
    // The refusals must come without OpenGL errors, even for the entries that are 0.
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(ShaderBlocks, ALinkFailurePrintsTheDriverLog) {
    GLuint program = 1;
    // "unresolved" declares nowhere() and calls it, which is enough to compile; only the linker
    // misses the body. Both shaders are compiled before link() starts its capture, so the text
    // holds the output of linking alone.
    const std::string err = link({compiled({"unresolved"}), compiled({"fs"})}, &program);
    EXPECT_EQ(program, 0u);
    const std::regex expected(
        "GlShaderMgr linking: Shader program link failed!\n[\\s\\S]*\\S[\\s\\S]*\n");
    EXPECT_TRUE(std::regex_match(err, expected)) << err;
}

TEST_F(ShaderBlocks, ACachedShaderLinksIntoSeveralPrograms) {
    const GLuint fs = compiled({"fs"});
    GLuint first = 0;
    GLuint second = 0;
    // Asking for "fs" again yields the cached object, so both programs share one fragment shader.
    // The first link must therefore leave its shaders usable, or the second one would be refused.
    EXPECT_EQ(link({compiled({"vs", "origin"}), compiled({"fs"})}, &first), "");
    EXPECT_EQ(link({compiled({"vs2"}), fs}, &second), "");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(drainGlErrors(), 0);
}
