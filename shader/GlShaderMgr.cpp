#include "shader/GlShaderMgr.h"

#include "shader_source/ConsoleText.h"

#include <string_view>

const GLenum GlShaderMgr::shaderTypesGl[kNumShaderTypes - 1] = {
    GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER};

ShaderRegistry GlShaderMgr::theRegistry;

bool GlShaderMgr::LoadShaderSource(const std::string& fileName) {
    return theRegistry.load(fileName);
}

bool GlShaderMgr::ReadShaderSource(std::istream& in, const std::string& fileName) {
    return theRegistry.read(in, fileName);
}

size_t GlShaderMgr::FindShdrInfo(const std::string& blockName) {
    return theRegistry.find(blockName);
}

bool GlShaderMgr::ReloadShaderSource(const std::string& fileName, ShaderRegistry& previous) {
    ShaderRegistry fresh;
    if (!fresh.load(fileName)) {
        return false;
    }
    theRegistry.swap(fresh);
    previous.swap(fresh);
    return true;
}

void GlShaderMgr::ClearRegistry() {
    theRegistry.clear();
}

// The info log of a shader or a program (both kinds of query share their signatures), up to
// its first zero byte. A driver that reports no length, or a negative one, gives an empty log.
static std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter,
                           PFNGLGETSHADERINFOLOGPROC getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<GLchar> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        getLog(object, length, nullptr, log.data());
    }
    log.back() = '\0';
    return std::string(log.data());
}

GLuint GlShaderMgr::CompileShader(int numBlocks, const char* const blockNames[]) {
    const int count = numBlocks > 0 ? numBlocks : 0;
    int shaderType = -1;
    std::vector<const ShdrInfo*> blocks;
    size_t firstBlock = kNotFound;
    for (int i = 0; i < count; ++i) {
        const char* name = blockNames != nullptr ? blockNames[i] : nullptr;
        if (name == nullptr || name[0] == '\0') {
            writeShaderMessageLine("GlShaderMgr::CompileShader: Null shader name not permitted.");
            return 0;
        }
        const size_t position = FindShdrInfo(name);
        if (position == kNotFound) {
            writeShaderMessageLine("GlShaderMgr::CompileShader: No shader with name '" +
                                   escapedForConsole(name) + "'.");
            return 0;
        }
        const ShdrInfo& info = registry()[position];
        if (info.typeIndex != kCodeBlockType) {
            if (shaderType >= 0) {
                writeShaderMessageLine(
                    "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: "
                    "should be exactly one!");
                return 0;
            }
            shaderType = info.typeIndex;
        }
        if (i == 0) {
            firstBlock = position;
        }
        blocks.push_back(&info);
    }

    if (shaderType < 0) {
        if (count == 1) {
            writeShaderMessageLine("GlShaderMgr::CompileShader: Cannot compile code block '" +
                                   escapedForConsole(blockNames[0]) + "' by itself!");
        } else {
            writeShaderMessageLine(
                "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
                "compile!");
        }
        return 0;
    }
    if (count == 1 && blocks[0]->shaderHandle != 0) {
        return blocks[0]->shaderHandle;
    }

    // The texts go to the driver as they are, in list order, with nothing between them.
    std::vector<const GLchar*> texts;
    std::vector<GLint> lengths;
    for (const ShdrInfo* block : blocks) {
        texts.push_back(block->sourceText.data());
        lengths.push_back(static_cast<GLint>(block->sourceText.size()));
    }
    const GLuint shader = glCreateShader(shaderTypesGl[shaderType]);
    glShaderSource(shader, count, texts.data(), lengths.data());
    glCompileShader(shader);
    if (check_compile_status(shader) == 0) {
        std::string names;
        for (int i = 0; i < count; ++i) {
            names += i == 0 ? "" : ", ";
            names += escapedForConsole(blockNames[i]);
        }
        writeShaderMessage("   Above errors from compiling: " + names + ".\n");
        if (glIsShader(shader)) {
            // The log counts lines in the joined texts; its messages follow again with their
            // place in the file, for editors and terminals to jump to.
            const std::string log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
            for (const FilePosition& position : filePositionsInLog(log, blocks)) {
                writeShaderMessageLine(positionLine(position));
            }
            // Nothing can use a shader that failed: a file that fails at every reload would
            // otherwise leave one behind each time.
            glDeleteShader(shader);
        }
        return 0;
    }
    if (count == 1) {
        theRegistry.blocks()[firstBlock].shaderHandle = shader;
    }
    return shader;
}

GLuint GlShaderMgr::check_compile_status(GLuint shader) {
    if (!glIsShader(shader)) {
        writeShaderMessage(
            "GlShaderMgr compilation: Not a shader! Possibly an allocation error.\n");
        return 0;
    }
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        return shader;
    }
    writeShaderMessage("GlShaderMgr compilation::Shader compilation failed!\n" +
                       infoLog(shader, glGetShaderiv, glGetShaderInfoLog) + "\n");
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
            writeShaderMessage(
                "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n");
            return false;
        }
        GLint type = 0;
        glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        for (GLint seen : seenTypes) {
            if (seen == type) {
                writeShaderMessage(
                    "GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same "
                    "type!\n");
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
        writeShaderMessage(
            "GlShaderMgr linking: Not a shader program! Possibly an allocation error.\n");
        return 0;
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        return program;
    }
    writeShaderMessage("GlShaderMgr linking: Shader program link failed!\n" +
                       infoLog(program, glGetProgramiv, glGetProgramInfoLog) + "\n");
    // Deleting the program detaches its shaders and leaves them to whoever holds them.
    glDeleteProgram(program);
    return 0;
}
