#include "shader/GlShaderMgr.h"

#include <cstdio>
#include <fstream>
#include <string_view>

const char* const GlShaderMgr::shaderTypeNames[kNumShaderTypes] = {
    "vertexshader", "fragmentshader", "geometryshader", "codeblock"};
const GLenum GlShaderMgr::shaderTypesGl[kNumShaderTypes - 1] = {
    GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER};

std::vector<ShdrInfo> GlShaderMgr::shdrInfoList;
std::unordered_map<std::string, size_t> GlShaderMgr::shdrInfoIndex;

namespace {

// Writes one whole message line and flushes, so that it keeps its place among the driver's
// logs and the other messages on the same stream. Bytes are written as they are: names from
// the file may hold anything, NUL bytes included.
void printLine(std::string_view text) {
    fwrite(text.data(), 1, text.size(), stderr);
    fputc('\n', stderr);
    fflush(stderr);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next run of non-blank characters at or after pos; empty at the end of the line.
std::string_view nextToken(std::string_view line, size_t& pos) {
    while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
    }
    const size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) {
        ++pos;
    }
    return line.substr(start, pos - start);
}

bool startsWith(std::string_view token, std::string_view prefix) {
    return token.substr(0, prefix.size()) == prefix;
}

// Lower case by the C locale's rule: only A to Z change, every other byte stays as it is.
std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Reads one line without its line end. A carriage return counts as part of the line end only
// when a line feed follows it, so a file reads the same with either convention. False when no
// line is left.
bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    const bool endedByLineFeed = !in.eof();
    if (endedByLineFeed && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

}  // namespace

bool GlShaderMgr::LoadShaderSource(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        printLine("GlShaderMgr::LoadShaderSource: Failed to open shader source file " + fileName +
                  ".");
        return false;
    }
    return ReadShaderSource(in, fileName);
}

bool GlShaderMgr::ReadShaderSource(std::istream& in, const std::string& fileName) {
    const size_t recordsAtStart = shdrInfoList.size();
    uint64_t lineNumber = 1;
    bool insideBlock = false;

    // Prints the message (none when AllocateShdrInfo has printed its own) and where it happened.
    auto fail = [&](std::string_view message) {
        if (!message.empty()) {
            printLine(message);
        }
        printLine("     Error on line " + std::to_string(lineNumber) + " of " + fileName + ".");
        return false;
    };

    std::string line;
    for (; readLine(in, line); ++lineNumber) {
        size_t pos = 0;
        const std::string_view first = nextToken(line, pos);
        if (startsWith(first, "#beginglsl")) {
            if (insideBlock) {
                return fail(
                    "GlShaderMgr::LoadShaderSource: Unexpected #beginglsl while reading source "
                    "code.");
            }
            insideBlock = true;
            const std::string_view typeName = nextToken(line, pos);
            const std::string_view blockName = nextToken(line, pos);
            if (!AllocateShdrInfo(std::string(typeName), std::string(blockName))) {
                return fail("");
            }
        } else if (startsWith(first, "#endglsl")) {
            if (!insideBlock) {
                return fail("GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.");
            }
            insideBlock = false;
        } else if (insideBlock) {
            std::string& text = shdrInfoList.back().sourceText;
            text += line;
            text += '\n';
        }
    }

    if (insideBlock) {
        return fail(
            "GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.");
    }
    if (shdrInfoList.size() == recordsAtStart) {
        return fail("GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!");
    }
    return true;
}

bool GlShaderMgr::AllocateShdrInfo(const std::string& typeName, const std::string& blockName) {
    const std::string lowerTypeName = toLowerAscii(typeName);
    int typeIndex = -1;
    for (int i = 0; i < kNumShaderTypes; ++i) {
        if (lowerTypeName == shaderTypeNames[i]) {
            typeIndex = i;
            break;
        }
    }
    if (typeIndex < 0) {
        printLine("GlShaderMgr::AllocateShdrInfo: Invalid shader type name `" + lowerTypeName +
                  "'.");
        return false;
    }
    if (FindShdrInfo(blockName) != kNotFound) {
        printLine("GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `" +
                  blockName + "'.");
        return false;
    }
    shdrInfoIndex.emplace(blockName, shdrInfoList.size());
    shdrInfoList.push_back(ShdrInfo{typeIndex, blockName, std::string(), 0});
    return true;
}

size_t GlShaderMgr::FindShdrInfo(const std::string& blockName) {
    const auto found = shdrInfoIndex.find(blockName);
    return found == shdrInfoIndex.end() ? kNotFound : found->second;
}

void GlShaderMgr::ClearRegistry() {
    shdrInfoList.clear();
    shdrInfoIndex.clear();
}

GLuint GlShaderMgr::CompileShader(int numBlocks, const char* const blockNames[]) {
    const int count = numBlocks > 0 ? numBlocks : 0;
    int shaderType = -1;
    std::vector<const GLchar*> texts;
    std::vector<GLint> lengths;
    size_t firstBlock = kNotFound;
    for (int i = 0; i < count; ++i) {
        const char* name = blockNames != nullptr ? blockNames[i] : nullptr;
        if (name == nullptr || name[0] == '\0') {
            printLine("GlShaderMgr::CompileShader: Null shader name not permitted.");
            return 0;
        }
        const size_t position = FindShdrInfo(name);
        if (position == kNotFound) {
            printLine(std::string("GlShaderMgr::CompileShader: No shader with name '") + name +
                      "'.");
            return 0;
        }
        const ShdrInfo& info = shdrInfoList[position];
        if (info.typeIndex != kCodeBlockType) {
            if (shaderType >= 0) {
                printLine(
                    "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: "
                    "should be exactly one!");
                return 0;
            }
            shaderType = info.typeIndex;
        }
        if (i == 0) {
            firstBlock = position;
        }
        texts.push_back(info.sourceText.data());
        lengths.push_back(static_cast<GLint>(info.sourceText.size()));
    }

    if (shaderType < 0) {
        if (count == 1) {
            printLine(std::string("GlShaderMgr::CompileShader: Cannot compile code block '") +
                      blockNames[0] + "' by itself!");
        } else {
            printLine(
                "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
                "compile!");
        }
        return 0;
    }
    if (count == 1 && shdrInfoList[firstBlock].shaderHandle != 0) {
        return shdrInfoList[firstBlock].shaderHandle;
    }

    const GLuint shader = glCreateShader(shaderTypesGl[shaderType]);
    glShaderSource(shader, count, texts.data(), lengths.data());
    glCompileShader(shader);
    if (check_compile_status(shader) == 0) {
        std::string names;
        for (int i = 0; i < count; ++i) {
            names += i == 0 ? "" : ", ";
            names += blockNames[i];
        }
        fprintf(stderr, "   Above errors from compiling: %s.\n", names.c_str());
        fflush(stderr);
        return 0;
    }
    if (count == 1) {
        shdrInfoList[firstBlock].shaderHandle = shader;
    }
    return shader;
}

// The info log of a shader or a program (both kinds of query share their signatures), with a
// terminating zero after the queried length. A driver that reports no length, or a negative
// one, gets a buffer that holds just the zero, and nothing is fetched into it.
static std::vector<GLchar> infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter,
                                   PFNGLGETSHADERINFOLOGPROC getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<GLchar> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        getLog(object, length, nullptr, log.data());
    }
    log.back() = '\0';
    return log;
}

GLuint GlShaderMgr::check_compile_status(GLuint shader) {
    if (!glIsShader(shader)) {
        fprintf(stderr, "GlShaderMgr compilation: Not a shader! Possibly an allocation error.\n");
        fflush(stderr);
        return 0;
    }
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        return shader;
    }
    const std::vector<GLchar> log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    fprintf(stderr, "GlShaderMgr compilation::Shader compilation failed!\n%s\n", log.data());
    fflush(stderr);
    return 0;
}

bool GlShaderMgr::check_ok_to_link(int numShaders, const GLuint shaders[]) {
    std::vector<GLint> seenTypes;
    for (int i = 0; i < numShaders; ++i) {
        const GLuint shader = shaders != nullptr ? shaders[i] : 0;
        GLint compiled = GL_FALSE;
        if (glIsShader(shader)) {
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        }
        if (compiled != GL_TRUE) {
            fprintf(stderr,
                    "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n");
            fflush(stderr);
            return false;
        }
        GLint type = 0;
        glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        for (GLint seen : seenTypes) {
            if (seen == type) {
                fprintf(stderr,
                        "GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same "
                        "type!\n");
                fflush(stderr);
                return false;
            }
        }
        seenTypes.push_back(type);
    }
    return true;
}

GLuint GlShaderMgr::LinkShaderProgram(int numShaders, const GLuint shaders[]) {
    if (!check_ok_to_link(numShaders, shaders)) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    for (int i = 0; i < numShaders; ++i) {
        glAttachShader(program, shaders[i]);
    }
    glLinkProgram(program);
    if (!glIsProgram(program)) {
        fprintf(stderr,
                "GlShaderMgr linking: Not a shader program! Possibly an allocation error.\n");
        fflush(stderr);
        return 0;
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        return program;
    }
    const std::vector<GLchar> log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    fprintf(stderr, "GlShaderMgr linking: Shader program link failed!\n%s\n", log.data());
    fflush(stderr);
    return 0;
}
