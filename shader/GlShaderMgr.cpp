#include "shader/GlShaderMgr.h"

#include "console_text/ConsoleText.h"
#include "shader_source/LogPositions.h"
#include "shader_source/ShaderFaults.h"

#include <algorithm>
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

namespace {

const char* const kShaderKindNames[] = {"vertex shader", "fragment shader", "geometry shader"};

// A fault of putting a shader together, for the error view.
void recordBlockFault(const std::string& text, const std::string& word) {
    ShaderFault fault;
    fault.kind = ShaderFaultKind::Block;
    fault.text = text;
    fault.word = word;
    recordShaderFault(fault);
}

// The block whose text holds a line of the file.
std::string blockHolding(uint64_t line, const std::vector<const ShdrInfo*>& blocks) {
    for (const ShdrInfo* block : blocks) {
        const uint64_t lines = static_cast<uint64_t>(
            std::count(block->sourceText.begin(), block->sourceText.end(), '\n'));
        if (block->firstLine != 0 && line >= block->firstLine && line < block->firstLine + lines) {
            return block->blockName;
        }
    }
    return "";
}

// The lines of a driver's log, without the blank ones; a log that names no position in the
// file still says what is wrong.
std::vector<std::string> logLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) {
            end = log.size();
        }
        std::string line = log.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            lines.push_back(escapedForConsole(line));
        }
        start = end + 1;
    }
    return lines;
}

// "error: syntax error, ..." says less plainly what "syntax error, ..." says.
std::string withoutSeverity(const std::string& message) {
    for (const char* prefix : {"error: ", "ERROR: ", "warning: "}) {
        if (message.rfind(prefix, 0) == 0) {
            return message.substr(std::string(prefix).size());
        }
    }
    return message;
}

// Each line of a log that names no place in the file as a fault of its own; a log without a
// line still makes one fault.
void recordLogFaults(const std::string& log, ShaderFault fault) {
    std::vector<std::string> lines = logLines(log);
    if (lines.empty()) {
        lines.push_back("The driver gives no reason.");
    }
    for (const std::string& line : lines) {
        fault.text = withoutSeverity(line);
        fault.word = fault.kind == ShaderFaultKind::Link ? std::string(quotedName(line)) : "";
        recordShaderFault(fault);
    }
}

// The compile log's messages as faults, each at its place in the file when the log names one.
void recordCompileFaults(const std::string& log, const std::vector<FilePosition>& positions,
                         const std::vector<const ShdrInfo*>& blocks, const char* shaderKind) {
    for (const FilePosition& position : positions) {
        ShaderFault fault;
        fault.kind = ShaderFaultKind::Compile;
        fault.text = withoutSeverity(escapedForConsole(position.message));
        fault.fileName = position.fileName;
        fault.line = position.line;
        fault.column = fileColumn(position.sourceLine, position.column);
        fault.sourceLine = position.sourceLine;
        fault.block = blockHolding(position.line, blocks);
        fault.shader = shaderKind;
        recordShaderFault(fault);
    }
    if (!positions.empty()) {
        return;
    }
    ShaderFault fault;
    fault.kind = ShaderFaultKind::Compile;
    fault.shader = shaderKind;
    fault.block = blocks.empty() ? "" : blocks.front()->blockName;
    recordLogFaults(log, fault);
}

}  // namespace

GLuint GlShaderMgr::CompileShader(int numBlocks, const char* const blockNames[]) {
    const int count = numBlocks > 0 ? numBlocks : 0;
    int shaderType = -1;
    std::vector<const ShdrInfo*> blocks;
    size_t firstBlock = kNotFound;
    for (int i = 0; i < count; ++i) {
        const char* name = blockNames != nullptr ? blockNames[i] : nullptr;
        if (name == nullptr || name[0] == '\0') {
            writeShaderMessageLine("GlShaderMgr::CompileShader: Null shader name not permitted.");
            recordBlockFault("A shader is to be made of a block without a name.", "");
            return 0;
        }
        const size_t position = FindShdrInfo(name);
        if (position == kNotFound) {
            writeShaderMessageLine("GlShaderMgr::CompileShader: No shader with name '" +
                                   escapedForConsole(name) + "'.");
            recordBlockFault("The file has no block named " + escapedForConsole(name) + ".", "");
            return 0;
        }
        const ShdrInfo& info = registry()[position];
        if (info.typeIndex != kCodeBlockType) {
            if (shaderType >= 0) {
                writeShaderMessageLine(
                    "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: "
                    "should be exactly one!");
                recordBlockFault("The block " + escapedForConsole(name) +
                                     " has a shader type, and so has an earlier block of the "
                                     "same shader: only one may have one, the others are "
                                     "codeblock.",
                                 name);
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
        recordBlockFault(
            "No block of the shader has a shader type: its main block must be a vertexshader or "
            "a fragmentshader, not a codeblock.",
            count > 0 && blockNames != nullptr ? blockNames[0] : "");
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
            const std::vector<FilePosition> positions = filePositionsInLog(log, blocks);
            for (const FilePosition& position : positions) {
                writeShaderMessageLine(positionLine(position));
            }
            recordCompileFaults(log, positions, blocks, kShaderKindNames[shaderType]);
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
            ShaderFault fault;
            fault.kind = ShaderFaultKind::Link;
            fault.text = "The program cannot be linked: one of its shaders was not built.";
            // A shader that is 0 failed before, and that failure was recorded.
            fault.consequence = shader == 0;
            recordShaderFault(fault);
            return false;
        }
        GLint type = 0;
        glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        for (GLint seen : seenTypes) {
            if (seen == type) {
                writeShaderMessage(
                    "GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same "
                    "type!\n");
                ShaderFault fault;
                fault.kind = ShaderFaultKind::Link;
                fault.text = "The program is to be linked from two shaders of the same type.";
                recordShaderFault(fault);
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
    const std::string log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    writeShaderMessage("GlShaderMgr linking: Shader program link failed!\n" + log + "\n");
    ShaderFault fault;
    fault.kind = ShaderFaultKind::Link;
    recordLogFaults(log, fault);
    // Deleting the program detaches its shaders and leaves them to whoever holds them.
    glDeleteProgram(program);
    return 0;
}
