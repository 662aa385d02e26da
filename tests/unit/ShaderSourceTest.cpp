// Reading the shader source file into the registry of code blocks, without OpenGL: what each
// file registers, what it prints on standard error and with which line number.

#include <gtest/gtest.h>

#include "OutputCapture.h"
#include "shader/GlShaderMgr.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Block {
    std::string name;
    int type;
    std::string text;

    bool operator==(const Block& other) const {
        return name == other.name && type == other.type && text == other.text;
    }
};

void PrintTo(const Block& block, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(block.name) << ", " << block.type << ", "
        << ::testing::PrintToString(block.text) << "}";
}

std::vector<Block> registryBlocks() {
    std::vector<Block> blocks;
    for (const ShdrInfo& info : GlShaderMgr::registry()) {
        blocks.push_back({info.blockName, info.typeIndex, info.sourceText});
        EXPECT_EQ(info.shaderHandle, 0u);
    }
    return blocks;
}

std::string fixture(const std::string& name) {
    return std::string(PHONG_FIXTURE_DIR) + "/shader/" + name;
}

// The message texts name the file; {file} stands for it in the expectations.
std::string withFileName(std::string text, const std::string& fileName) {
    const std::string placeholder = "{file}";
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + fileName.size())) {
        text.replace(at, placeholder.size(), fileName);
    }
    return text;
}

struct LoadResult {
    bool ok = false;
    std::string err;
};

LoadResult load(const std::string& path) {
    LoadResult result;
    result.err = captureStderr([&] { result.ok = GlShaderMgr::LoadShaderSource(path); });
    return result;
}

LoadResult read(const std::string& text, const std::string& name = "text") {
    std::istringstream in(text);
    LoadResult result;
    result.err = captureStderr([&] { result.ok = GlShaderMgr::ReadShaderSource(in, name); });
    return result;
}

const char* const kNoBegin = "GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!\n";
const char* const kEof =
    "GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.\n";

std::string errorLine(int line) {
    return "     Error on line " + std::to_string(line) + " of {file}.\n";
}

std::string invalidType(const std::string& name) {
    return "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `" + name + "'.\n";
}

std::string duplicated(const std::string& name) {
    return "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `" + name + "'.\n";
}

std::string linesFrom(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

struct FileCase {
    const char* file;
    bool ok;
    std::string err;
    std::vector<Block> blocks;
};

const std::vector<FileCase>& fileCases() {
    static const std::vector<FileCase> cases = {
        {"empty.glsl", false, kNoBegin + errorLine(1), {}},
        {"comments-only.glsl", false, kNoBegin + errorLine(6), {}},
        {"example.glsl",
         true,
         "",
         {{"calcPhongLighting", 3, "vec3 light() { return vec3(1.0); }\n"},
          {"vertexShader_PhongPhong", 0,
           "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n"}}},
        {"type-names.glsl",
         true,
         "",
         {{"vs", 0, "void main() {}\n"}, {"common", 3, ""}, {"fs", 1, ""}, {"gs", 2, ""}}},
        {"type-vertex.glsl", false, invalidType("vertex") + errorLine(2), {}},
        {"type-fragment-capitals.glsl", false, invalidType("fragment") + errorLine(1), {}},
        {"begin-alone.glsl", false, invalidType("") + errorLine(1), {}},
        {"spacing.glsl", true, "", {{"common", 3, "  text\n"}}},
        {"directive-prefix.glsl",
         true,
         "",
         {{"c", 3,
           "#BEGINGLSL codeblock d\n#ENDGLSL\nx #beginglsl codeblock e\n  text #endglsl\n"},
          {"tabs", 3, ""}}},
        {"other-blanks.glsl", true, "", {{"vf", 3, "\vtext\n"}}},
        {"texts.glsl",
         true,
         "",
         {{"withComment", 3,
           "  // two leading blanks, then an empty line\n\n\ttrailing blanks  \n"},
          {"nothing", 3, ""}}},
        {"duplicate.glsl",
         false,
         duplicated("a") + errorLine(7),
         {{"a", 3, ""}, {"A", 3, "upper\n"}}},
        {"no-name-twice.glsl", false, duplicated("") + errorLine(4), {{"", 3, "first\n"}}},
        {"begin-inside.glsl",
         false,
         "GlShaderMgr::LoadShaderSource: Unexpected #beginglsl while reading source code.\n" +
             errorLine(7),
         {{"done", 3, ""}, {"open", 3, linesFrom(4, 6)}}},
        {"missing-end.glsl",
         false,
         kEof + errorLine(41),
         {{"closed", 3, "x\n"}, {"open", 0, linesFrom(6, 40)}}},
        {"end-outside.glsl",
         false,
         "GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n" + errorLine(12),
         {{"a", 3, ""}}},
        {"bad-type-and-duplicate.glsl",
         false,
         invalidType("nonsense") + errorLine(3),
         {{"a", 3, ""}}},
        {"no-final-line-feed.glsl",
         true,
         "",
         {{"last", 3, "no line feed follows the end directive\n"}}},
        {"eof-inside-without-line-feed.glsl",
         false,
         kEof + errorLine(3),
         {{"unterminated", 3, "the last line has no line feed\n"}}},
        {"no-such-file.glsl",
         false,
         "GlShaderMgr::LoadShaderSource: Failed to open shader source file {file}.\n",
         {}},
    };
    return cases;
}

// A copy of a fixture with every line feed preceded by a carriage return.
std::string crlfCopy(const std::string& source, const std::string& folder) {
    const std::string copy = folder + "/" + source.substr(source.rfind('/') + 1);
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return copy;  // a missing fixture stays missing
    }
    std::ostringstream lf;
    lf << in.rdbuf();
    std::string crlf;
    for (char c : lf.str()) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    std::ofstream(copy, std::ios::binary) << crlf;
    return copy;
}

class ShaderSource : public ::testing::Test {
protected:
    void SetUp() override { GlShaderMgr::ClearRegistry(); }
    void TearDown() override { GlShaderMgr::ClearRegistry(); }
};

}  // namespace

TEST_F(ShaderSource, EachFileRegistersItsBlocksAndReportsItsFirstError) {
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.file);
        GlShaderMgr::ClearRegistry();
        const std::string path = fixture(c.file);
        const LoadResult result = load(path);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.err, withFileName(c.err, path));
        EXPECT_EQ(registryBlocks(), c.blocks);
    }
}

TEST_F(ShaderSource, CarriageReturnLineFeedFilesReadTheSameAsLineFeedFiles) {
    char folder[] = "/tmp/phong-crlf-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.file);
        GlShaderMgr::ClearRegistry();
        const std::string path = crlfCopy(fixture(c.file), folder);
        const LoadResult result = load(path);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.err, withFileName(c.err, path));
        EXPECT_EQ(registryBlocks(), c.blocks);
        unlink(path.c_str());
    }
    rmdir(folder);
}

// Only a carriage return directly before a line feed ends a line; any other is a byte of the
// text, and the file's bytes, NUL included, reach names, texts and messages unchanged.
TEST_F(ShaderSource, NamesTextsAndMessagesKeepEveryOtherByte) {
    const std::string name("a\0b", 3);
    const std::string text = "#beginglsl codeblock " + name + "\r\n" +
                             std::string("x\0y\r z\r\r\n", 9) +
                             "#endglsl\r\n#beginglsl codeblock " + name + " \r\n";
    const LoadResult result = read(text, "bytes");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, withFileName(duplicated(name) + errorLine(4), "bytes"));
    EXPECT_EQ(registryBlocks(), (std::vector<Block>{{name, 3, std::string("x\0y\r z\r\n", 8)}}));

    GlShaderMgr::ClearRegistry();
    const LoadResult atEnd = read("#beginglsl codeblock c\nlast\r");
    EXPECT_EQ(atEnd.err, withFileName(kEof + errorLine(3), "text"));
    EXPECT_EQ(registryBlocks(), (std::vector<Block>{{"c", 3, "last\r\n"}}));
}

TEST_F(ShaderSource, LaterFilesJoinTheSameRegistryUnderTheSameNameRule) {
    ASSERT_TRUE(load(fixture("example.glsl")).ok);
    const LoadResult second = load(fixture("second.glsl"));
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.err, "");
    const std::vector<Block> four = {
        {"calcPhongLighting", 3, "vec3 light() { return vec3(1.0); }\n"},
        {"vertexShader_PhongPhong", 0,
         "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n"},
        {"second1", 3, "one\n"},
        {"second2", 1, "two\n"}};
    EXPECT_EQ(registryBlocks(), four);
    EXPECT_EQ(GlShaderMgr::FindShdrInfo("second2"), 3u);
    EXPECT_EQ(GlShaderMgr::FindShdrInfo("Second2"), GlShaderMgr::kNotFound);

    const std::string again = fixture("example.glsl");
    const LoadResult repeated = load(again);
    EXPECT_FALSE(repeated.ok);
    EXPECT_EQ(repeated.err, withFileName(duplicated("calcPhongLighting") + errorLine(2), again));
    EXPECT_EQ(registryBlocks(), four);

    // A file without blocks fails even though the registry already holds some.
    const LoadResult none = read("// nothing here\n");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.err, withFileName(kNoBegin + errorLine(2), "text"));
}

TEST_F(ShaderSource, ALineOfMegabytesIsKeptWhole) {
    const std::string longLine(4 << 20, 'v');
    const LoadResult result =
        read("#beginglsl codeblock long\n" + longLine + "\r\n#endglsl\n" + longLine);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(GlShaderMgr::registry().size(), 1u);
    EXPECT_EQ(GlShaderMgr::registry()[0].sourceText, longLine + "\n");
}
