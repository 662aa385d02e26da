#include "HostileShaderFiles.h"

#include <gtest/gtest.h>

#include "ConsoleMessages.h"
#include "DemoProcess.h"
#include "app/App.h"
#include "shader_reload/ShaderPrograms.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <set>

ExpectedErrors& ExpectedErrors::text(const std::string& literal) {
    pieces.push_back({literal, false});
    return *this;
}

ExpectedErrors& ExpectedErrors::driverLog(const std::string& holding) {
    pieces.push_back({holding, true});
    return *this;
}

ExpectedErrors& ExpectedErrors::endOfRead() {
    readPieces = pieces.size();
    return *this;
}

ExpectedErrors ExpectedErrors::readPart() const {
    ExpectedErrors part;
    part.pieces.assign(pieces.begin(), pieces.begin() + (readFails() ? readPieces : 0));
    return part;
}

bool ExpectedErrors::matches(const std::string& stderrText) const {
    size_t position = 0;
    const Piece* log = nullptr;  // the log that stands before the next literal, if any
    for (const Piece& piece : pieces) {
        if (piece.isLog) {
            log = &piece;
            continue;
        }
        const size_t found =
            log != nullptr ? stderrText.find(piece.literal, position)
            : stderrText.compare(position, piece.literal.size(), piece.literal) == 0
                ? position
                : std::string::npos;
        if (found == std::string::npos ||
            (log != nullptr && stderrText.substr(position, found - position).find(log->literal) ==
                                   std::string::npos)) {
            return false;
        }
        position = found + piece.literal.size();
        log = nullptr;
    }
    return log != nullptr ? stderrText.find(log->literal, position) != std::string::npos
                          : position == stderrText.size();
}

std::string ExpectedErrors::describe() const {
    std::string text;
    for (const Piece& piece : pieces) {
        text += piece.isLog ? "<driver log holding '" + piece.literal + "'>" : piece.literal;
    }
    return text.empty() ? "<nothing>" : text;
}

void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

namespace {

// The block lists of the two programs as the program's set-up joins them, vertex shader first.
using BlockList = std::vector<std::string>;
BlockList blockList(int count, const char* const* names) {
    return BlockList(names, names + count);
}
const std::vector<std::vector<BlockList>> kPrograms = {
    {blockList(kGouraudBlocks.numVertexBlocks, kGouraudBlocks.vertexBlocks),
     blockList(kGouraudBlocks.numFragmentBlocks, kGouraudBlocks.fragmentBlocks)},
    {blockList(kPhongBlocks.numVertexBlocks, kPhongBlocks.vertexBlocks),
     blockList(kPhongBlocks.numFragmentBlocks, kPhongBlocks.fragmentBlocks)},
};
// Its blocks by their part: the main block of each shader and the two shared code blocks.
const std::string kGouraudVertex = kPrograms[0][0][0];
const std::string kGouraudFragment = kPrograms[0][1][0];
const std::string kPhongVertex = kPrograms[1][0][0];
const std::string kPhongFragment = kPrograms[1][1][0];
const std::string kLighting = kPrograms[0][0][1];
const std::string kTexture = kPrograms[0][1][1];

std::string escapeForRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The loader's message for a fault on a line, as the set-up's call of the loader prints it.
std::string loaderError(const std::string& message, long line) {
    return "GlShaderMgr::LoadShaderSource: " + message + "\n     Error on line " +
           std::to_string(line) + " of Lumora.glsl.\n";
}

// What a failed compilation of a shader from these blocks prints, in its log and then in the
// lines that give the log's places in the file.
struct CompileFailure {
    std::string logHolds;
    std::string placesHold;
};
using FailureOf = std::function<CompileFailure(const BlockList& blocks)>;

// What building both programs prints when the blocks in `missing` are not registered and the
// blocks in `broken` do not compile; layoutMessage says whether the first program that links
// finds a layout that does not fit; failure says what each failed compilation prints.
ExpectedErrors& expectBuild(ExpectedErrors& expected, const std::set<std::string>& missing,
                            const std::set<std::string>& broken = {}, bool layoutMessage = false,
                            const FailureOf& failure = nullptr) {
    bool layoutLearnt = false;
    for (const std::vector<BlockList>& program : kPrograms) {
        bool linked = true;
        for (const BlockList& blocks : program) {
            bool compiled = true;
            std::string listed;
            for (const std::string& name : blocks) {
                listed += (listed.empty() ? "" : ", ") + name;
                if (compiled && missing.count(name) != 0) {
                    expected.text("GlShaderMgr::CompileShader: No shader with name '" + name +
                                  "'.\n");
                    compiled = false;
                }
            }
            if (compiled) {
                for (const std::string& name : blocks) {
                    compiled = compiled && broken.count(name) == 0;
                }
                if (!compiled) {
                    const CompileFailure printed = failure ? failure(blocks) : CompileFailure();
                    expected.text(kCompileFailedMessage)
                        .driverLog(printed.logHolds)
                        .text("\n   Above errors from compiling: " + listed + ".\n")
                        .driverLog(printed.placesHold);
                }
            }
            linked = linked && compiled;
        }
        if (!linked) {
            expected.text(kNotReadyToLinkMessage).text(kMissingBlockMessage);
        } else if (!layoutLearnt) {
            layoutLearnt = true;
            if (layoutMessage) {
                expected.text(kLayoutMessage);
            }
        }
    }
    return expected;
}

const std::set<std::string> kEveryBlock = {kGouraudVertex, kGouraudFragment, kPhongVertex,
                                           kPhongFragment, kLighting,        kTexture};

// Where a block's lines are in a file: [begin directive, end directive].
struct BlockSpan {
    size_t begin = std::string::npos;
    size_t end = std::string::npos;  // one past the end directive's line feed
    size_t endDirective = std::string::npos;
};

BlockSpan findBlock(const std::string& file, const std::string& name) {
    BlockSpan span;
    const std::regex begin("(^|\\n)[ \\t]*#beginglsl[ \\t]+\\w+[ \\t]+" + escapeForRegex(name) +
                           "[ \\t\\r]*\\n");
    std::smatch match;
    if (!std::regex_search(file, match, begin)) {
        return span;
    }
    span.begin = match.position(0) + match.length(1);
    span.endDirective = file.find("#endglsl", span.begin);
    if (span.endDirective != std::string::npos) {
        span.endDirective = file.rfind('\n', span.endDirective) + 1;
        const size_t lineEnd = file.find('\n', span.endDirective);
        span.end = lineEnd == std::string::npos ? file.size() : lineEnd + 1;
    }
    return span;
}

// The number of lines of a block's text.
long linesOfBlock(const std::string& file, const std::string& name) {
    const BlockSpan span = findBlock(file, name);
    if (span.endDirective == std::string::npos) {
        ADD_FAILURE() << "the file has no block " << name;
        return 0;
    }
    const size_t text = file.find('\n', span.begin) + 1;
    return static_cast<long>(std::count(file.begin() + static_cast<long>(text),
                                        file.begin() + static_cast<long>(span.endDirective),
                                        '\n'));
}

std::string withoutBlock(std::string file, const std::string& name) {
    const BlockSpan span = findBlock(file, name);
    if (span.end == std::string::npos) {
        ADD_FAILURE() << "the shipped file has no block " << name;
        return file;
    }
    return file.erase(span.begin, span.end - span.begin);
}

// Adds a line at the end of a block's text.
std::string withLineInBlock(std::string file, const std::string& name, const std::string& line) {
    const BlockSpan span = findBlock(file, name);
    if (span.end == std::string::npos) {
        ADD_FAILURE() << "the shipped file has no block " << name;
        return file;
    }
    return file.insert(span.endDirective, line + "\n");
}

// Replaces every match; the change must happen, or the case tests nothing.
std::string edited(const std::string& file, const std::string& pattern,
                   const std::string& replacement) {
    const std::regex expression(pattern);
    if (!std::regex_search(file, expression)) {
        ADD_FAILURE() << "the shipped file has nothing that matches " << pattern;
    }
    return std::regex_replace(file, expression, replacement);
}

// Bytes of every value but '#', so that no line can be a directive. Garbage meant for the
// compiler keeps to the bytes 1 to 127 without '/' and '\\': the driver reads a source only up to
// its first zero byte or byte above 127, and a stray comment opener or line continuation could
// hide the rest of the block from it.
std::string binaryGarbage(size_t size, unsigned seed, bool forCompiler = false) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        do {
            byte = static_cast<char>(random() & (forCompiler ? 0x7F : 0xFF));
        } while (byte == '#' || (forCompiler && (byte == '\0' || byte == '/' || byte == '\\')));
    }
    return bytes;
}

const std::string kNoGlsl = "this is no GLSL at all";

long linesIn(const std::string& text) {
    long lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines + (!text.empty() && text.back() != '\n');
}

// A "Lumora.glsl" that is refused unread, for the reason given (none: the designed line alone).
ExpectedErrors refusedFile(const std::string& reason = "") {
    ExpectedErrors expected;
    expected.text(
        "GlShaderMgr::LoadShaderSource: Failed to open shader source file Lumora.glsl.\n" +
        (reason.empty() ? "" : "     " + reason + "\n"));
    return expectBuild(expected.endOfRead(), kEveryBlock);
}

// Comment lines of at least the given size in all.
std::string commentLines(size_t bytes) {
    std::string lines;
    for (int i = 0; lines.size() < bytes; ++i) {
        lines += "// comment line " + std::to_string(i) + " around the blocks\n";
    }
    return lines;
}

}  // namespace

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> cases = {
        {"Missing", [] { return std::nullopt; }, [] { return refusedFile(); }},
        // Only a regular file is read: nothing else may block the program or never end. Each
        // refusal says why on the line after the designed message.
        {"Fifo", [] { return std::nullopt; },
         [] { return refusedFile("It is a FIFO, and only a regular file is read."); }, true,
         [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"LinkToAnEndlessDevice", [] { return std::nullopt; },
         [] { return refusedFile("It is a character device, and only a regular file is read."); },
         true, [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
        {"LinkToRandomBytes", [] { return std::nullopt; },
         [] { return refusedFile("It is a character device, and only a regular file is read."); },
         true, [](const std::string& path) { return symlink("/dev/urandom", path.c_str()) == 0; }},
        {"Directory", [] { return std::nullopt; },
         [] { return refusedFile("It is a directory, and only a regular file is read."); }, true,
         [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
        // A file of any size is read as a stream that keeps only the blocks.
        {"SixtyFiveMebibytesOfCommentsAroundTheBlocks",
         [] {
             const std::string comments = commentLines(size_t{65} << 19);
             return comments + shippedShaderFile() + comments;
         },
         [] { return ExpectedErrors(); }, false},
        // A regular file whose every read fails, the program's own memory from address 0, ends
        // at once as an empty file does.
        {"LinkToAFileWhoseReadsFail", [] { return std::nullopt; },
         [] {
             ExpectedErrors expected;
             expected.text(loaderError("File contained no #beginglsl line!", 1)).endOfRead();
             return expectBuild(expected, kEveryBlock);
         },
         true,
         [](const std::string& path) { return symlink("/proc/self/mem", path.c_str()) == 0; }},
        // No byte of the file reaches the terminal as a control sequence.
        {"EscapeSequencesInNames",
         [] { return shippedShaderFile() + "#beginglsl \x1b[2J\x1b]0;owned\x07 x\n#endglsl\n"; },
         [] {
             ExpectedErrors expected;
             expected
                 .text(
                     "GlShaderMgr::AllocateShdrInfo: Invalid shader type name "
                     "`\\x1b[2j\\x1b]0;owned\\x07'.\n")
                 .text("     Error on line " + std::to_string(linesIn(shippedShaderFile()) + 1) +
                       " of Lumora.glsl.\n")
                 .endOfRead();
             return expectBuild(expected, {});
         },
         false},
        // Printable UTF-8 is printed as it is.
        {"PrintableLettersInNames",
         [] { return shippedShaderFile() + "#beginglsl F\xc3\xa4rg x\n#endglsl\n"; },
         [] {
             ExpectedErrors expected;
             expected
                 .text("GlShaderMgr::AllocateShdrInfo: Invalid shader type name `f\xc3\xa4rg'.\n")
                 .text("     Error on line " + std::to_string(linesIn(shippedShaderFile()) + 1) +
                       " of Lumora.glsl.\n")
                 .endOfRead();
             return expectBuild(expected, {});
         },
         false},
        {"Empty", [] { return std::string(); },
         [] {
             ExpectedErrors expected;
             expected.text(loaderError("File contained no #beginglsl line!", 1)).endOfRead();
             return expectBuild(expected, kEveryBlock);
         }},
        {"BinaryGarbage", [] { return binaryGarbage(1 << 16, 7); },
         [] {
             ExpectedErrors expected;
             expected
                 .text(loaderError("File contained no #beginglsl line!",
                                   linesIn(binaryGarbage(1 << 16, 7)) + 1))
                 .endOfRead();
             return expectBuild(expected, kEveryBlock);
         }},
        {"BinaryGarbageInEveryBlock",
         [] {
             std::string file = shippedShaderFile();
             for (const std::string& name : kEveryBlock) {
                 file = withLineInBlock(file, name, binaryGarbage(4096, 11, true));
             }
             return file;
         },
         [] {
             ExpectedErrors expected;
             return expectBuild(expected, {}, kEveryBlock);
         }},
        {"LineOf20MegabytesAlone", [] { return std::string(20 << 20, 'x'); },
         [] {
             ExpectedErrors expected;
             expected.text(loaderError("File contained no #beginglsl line!", 2)).endOfRead();
             return expectBuild(expected, kEveryBlock);
         }},
        {"LineOf20MegabytesBeforeTheBlocks",
         [] { return "// " + std::string(20 << 20, 'x') + "\n" + shippedShaderFile(); },
         [] { return ExpectedErrors(); }, false},
        {"CommentLineOf20MegabytesInABlock",
         [] {
             return withLineInBlock(shippedShaderFile(), kTexture,
                                    "// " + std::string(20 << 20, 'y'));
         },
         [] { return ExpectedErrors(); }, false},
        {"TwoHundredThousandBlocks",
         [] {
             std::string file = shippedShaderFile();
             for (int i = 0; i < 200000; ++i) {
                 file += "#beginglsl codeblock extra" + std::to_string(i) + "\n// " +
                         std::to_string(i) + "\n#endglsl\n";
             }
             return file;
         },
         [] { return ExpectedErrors(); }, false},
        {"TwoHundredThousandBlocksTheLastOneRepeated",
         [] {
             std::string file = shippedShaderFile();
             for (int i = 0; i < 200000; ++i) {
                 file += "#beginglsl codeblock extra" + std::to_string(i) + "\n#endglsl\n";
             }
             return file + "#beginglsl codeblock extra0\n#endglsl\n";
         },
         [] {
             ExpectedErrors expected;
             expected
                 .text(
                     "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name "
                     "`extra0'.\n")
                 .text("     Error on line " +
                       std::to_string(linesIn(shippedShaderFile()) + 400001) +
                       " of Lumora.glsl.\n")
                 .endOfRead();
             return expectBuild(expected, {});
         },
         false},
        {"FourLights",
         [] {
             return edited(shippedShaderFile(), R"((Lights\s*\[\s*|kMaxLights\s*=\s*)8\b)",
                           "$014");
         },
         [] {
             ExpectedErrors expected;
             return expectBuild(expected, {}, {}, true);
         },
         false},
        // A light array that does not begin its block: its members lie beyond one element.
        {"LightArrayAfterOtherMembers",
         [] {
             return edited(shippedShaderFile(), R"((\n[ \t]*)(\w+[ \t]+Lights[ \t]*\[))",
                           "$01vec4 Padding[20];$01$02");
         },
         [] {
             ExpectedErrors expected;
             return expectBuild(expected, {}, {}, true);
         },
         false},
        // A member the program writes is not declared (and its uses read a constant instead): the
        // layout is reported and that member is skipped.
        {"LightMemberMissing",
         [] {
             const std::string file =
                 edited(shippedShaderFile(), R"(\n[ \t]*bool[ \t]+IsDirectional;[^\n]*)", "");
             return edited(file, R"(\w+(\[\w+\])?\.IsDirectional\b)", "false");
         },
         [] {
             ExpectedErrors expected;
             return expectBuild(expected, {}, {}, true);
         },
         false},
        {"GlobalMemberMissing",
         [] {
             const std::string file =
                 edited(shippedShaderFile(), R"(\n[ \t]*bool[ \t]+UseHalfwayVector;[^\n]*)", "");
             return edited(file, R"((\w+\.)?\bUseHalfwayVector\b)", "false");
         },
         [] {
             ExpectedErrors expected;
             return expectBuild(expected, {}, {}, true);
         },
         false},
        // A plain uniform of a member's name is no member of the block: the block's member
        // under another name would never be written.
        {"GlobalMemberDeclaredOutsideItsBlock",
         [] {
             const std::string file = edited(shippedShaderFile(), R"(\bint([ \t]+)NumLights;)",
                                             "int$01NumLightsInBlock;");
             return edited(file, R"(\n(const int kMaxLights))", "\nuniform int NumLights;\n$01");
         },
         [] {
             ExpectedErrors expected;
             return expectBuild(expected, {}, {}, true);
         },
         false},
        // The Phong program alone has one more member first in phGlobal: the one buffer laid out
        // for the Gouraud program cannot serve it.
        {"PhongProgramLaidOutOtherwise",
         [] {
             const std::string file = edited(shippedShaderFile(),
                                             R"((#beginglsl[ \t]+fragmentshader[ \t]+)"
                                             R"(fragmentShader_PhongPhong\n#version[^\n]*\n))",
                                             "$01#define EXTRA_GLOBAL_MEMBER\n");
             return edited(file, R"((uniform phGlobal \{\n))",
                           "$01#ifdef EXTRA_GLOBAL_MEMBER\n    vec4 Extra;\n#endif\n");
         },
         [] {
             ExpectedErrors expected;
             expected.text(kLayoutMessage);
             return expected;
         },
         false},
        // The integer the program writes is read as a float: still valid GLSL, wrong values.
        {"NumLightsDeclaredAsFloat",
         [] { return edited(shippedShaderFile(), R"(\bint([ \t]+NumLights;))", "float$01"); },
         [] { return ExpectedErrors(); }, false},
        // A flag declared as an integer no longer fits the code that tests it.
        {"IsEnabledDeclaredAsInt",
         [] { return edited(shippedShaderFile(), R"(\bbool([ \t]+IsEnabled;))", "int$01"); },
         [] {
             ExpectedErrors expected;
             return expectBuild(expected, {}, {kLighting});
         }},
    };

    for (const std::string& name : kEveryBlock) {
        cases.push_back({"Without_" + name,
                         [name] { return withoutBlock(shippedShaderFile(), name); },
                         [name] {
                             ExpectedErrors expected;
                             return expectBuild(expected, {name});
                         }});
        // The driver's log names the faulty line as it counts the joined blocks,
        // "0:LINE(COLUMN)"; the lines after it name the line of the file.
        cases.push_back(
            {"SyntaxErrorIn_" + name,
             [name] { return withLineInBlock(shippedShaderFile(), name, kNoGlsl); },
             [name] {
                 const std::string file = withLineInBlock(shippedShaderFile(), name, kNoGlsl);
                 const long fileLine = linesIn(file.substr(0, file.find(kNoGlsl))) + 1;
                 ExpectedErrors expected;
                 return expectBuild(expected, {}, {name}, false, [=](const BlockList& blocks) {
                     // The planted line ends its block's text.
                     long joinedLine = 0;
                     for (size_t i = 0; i < blocks.size() && (i == 0 || blocks[i - 1] != name);
                          ++i) {
                         joinedLine += linesOfBlock(file, blocks[i]);
                     }
                     return CompileFailure{
                         "0:" + std::to_string(joinedLine) + "(",
                         "Lumora.glsl:" + std::to_string(fileLine) + ": error: "};
                 });
             }});
    }
    return cases;
}
