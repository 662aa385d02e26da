// Reading the shader source file into a registry of code blocks, without OpenGL: what each
// file registers, what it prints on standard error and with which line number, which files are
// refused, and how the blocks' texts name their lines in the file for the driver.

#include <gtest/gtest.h>

#include "OutputCapture.h"
#include "shader/GlShaderMgr.h"
#include "shader/ShaderSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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

std::vector<Block> blocksOf(const std::vector<ShdrInfo>& registry) {
    std::vector<Block> blocks;
    for (const ShdrInfo& info : registry) {
        blocks.push_back({info.blockName, info.typeIndex, info.sourceText});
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

template <typename Action>
LoadResult captured(Action action) {
    LoadResult result;
    result.err = captureStderr([&] { result.ok = action(); });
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
         "GlShaderMgr::LoadShaderSource: Failed to open shader source file {file}.\n"
         "     No such file or directory.\n",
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
    LoadResult load(const std::string& path) {
        return captured([&] { return registry.load(path); });
    }
    LoadResult read(const std::string& text, const std::string& name = "text") {
        std::istringstream in(text);
        return captured([&] { return registry.read(in, name); });
    }
    std::vector<Block> registryBlocks() const {
        for (const ShdrInfo& info : registry.blocks()) {
            EXPECT_EQ(info.shaderHandle, 0u);
        }
        return blocksOf(registry.blocks());
    }

    ShaderRegistry registry;
};

}  // namespace

TEST_F(ShaderSource, EachFileRegistersItsBlocksAndReportsItsFirstError) {
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.file);
        registry.clear();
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
        registry.clear();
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
// text, and the file's bytes, NUL included, reach names and texts unchanged. Messages show
// them escaped.
TEST_F(ShaderSource, NamesAndTextsKeepEveryOtherByte) {
    const std::string name("a\0b", 3);
    const std::string text = "#beginglsl codeblock " + name + "\r\n" +
                             std::string("x\0y\r z\r\r\n", 9) +
                             "#endglsl\r\n#beginglsl codeblock " + name + " \r\n";
    const LoadResult result = read(text, "bytes");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, withFileName(duplicated("a\\x00b") + errorLine(4), "bytes"));
    EXPECT_EQ(registryBlocks(), (std::vector<Block>{{name, 3, std::string("x\0y\r z\r\n", 8)}}));

    registry.clear();
    const LoadResult atEnd = read("#beginglsl codeblock c\nlast\r");
    EXPECT_EQ(atEnd.err, withFileName(kEof + errorLine(3), "text"));
    EXPECT_EQ(registryBlocks(), (std::vector<Block>{{"c", 3, "last\r\n"}}));
}

// No byte of the file can reach the terminal as a control sequence: every control character
// and every byte outside ASCII of a name, a type or a file name is printed as \xHH.
TEST_F(ShaderSource, ControlCharactersOfNamesAndTypesArePrintedEscaped) {
    const struct {
        const char* what;
        std::string text;
        std::string fileName;
        std::string err;
    } cases[] = {
        {"clear screen in a type", "#beginglsl \x1b[2J x\n", "f",
         invalidType("\\x1b[2j") + "     Error on line 1 of f.\n"},
        {"title and bell in a name",
         "#beginglsl codeblock a\x1b]0;owned\x07\n#endglsl\n"
         "#beginglsl codeblock a\x1b]0;owned\x07\n",
         "f", duplicated("a\\x1b]0;owned\\x07") + "     Error on line 3 of f.\n"},
        {"delete and bytes above ASCII",
         "#beginglsl codeblock \x7f\x9b\xc3\xa9\n#endglsl\n#beginglsl codeblock "
         "\x7f\x9b\xc3\xa9\n",
         "f", duplicated("\\x7f\\x9b\\xc3\\xa9") + "     Error on line 3 of f.\n"},
        {"escape in the file name", "", "f\x1b[2J",
         kNoBegin + std::string("     Error on line 1 of f\\x1b[2J.\n")},
        {"a backslash stays", "#beginglsl codeblock a\\b\n#endglsl\n#beginglsl codeblock a\\b\n",
         "f", duplicated("a\\b") + "     Error on line 3 of f.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registry.clear();
        EXPECT_EQ(read(c.text, c.fileName).err, c.err);
    }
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
    EXPECT_EQ(registry.find("second2"), 3u);
    EXPECT_EQ(registry.find("Second2"), ShaderRegistry::kNotFound);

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
    ASSERT_EQ(registry.blocks().size(), 1u);
    EXPECT_EQ(registry.blocks()[0].sourceText, longLine + "\n");
}

namespace {

// A folder of its own for the files a case makes, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        char folderTemplate[] = "/tmp/phong-source-XXXXXX";
        if (mkdtemp(folderTemplate) != nullptr) {
            path = folderTemplate;
        }
    }
    ~ScratchFolder() {
        if (!path.empty()) {
            std::system(("rm -rf '" + path + "'").c_str());
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path;
};

// A file of the given size that takes no room on disk: every byte reads as zero.
bool makeSparseFile(const std::string& path, uint64_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool sized = fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return sized;
}

// Runs the action with the rights of an ordinary user when the tests run as root, who may
// read any file.
template <typename Action>
void asOrdinaryUser(Action action) {
    const bool root = geteuid() == 0;
    if (root && seteuid(65534) != 0) {
        ADD_FAILURE() << "cannot drop root rights";
        return;
    }
    action();
    if (root && seteuid(0) != 0) {
        ADD_FAILURE() << "cannot take root rights back";
    }
}

}  // namespace

// Only a regular file of at most 64 MiB is read. Whatever else the name leads to is refused at
// once, without blocking and without reading it, with the designed message and then a line
// that says why.
TEST_F(ShaderSource, AnythingButABoundedRegularFileIsRefusedWithItsReason) {
    const struct {
        const char* what;
        std::function<bool(const std::string& path)> make;  // false: the case cannot be made
        std::string reason;
        bool asUser = false;
    } cases[] = {
        {"missing", [](const std::string&) { return true; }, "No such file or directory."},
        {"no permission",
         [](const std::string& path) {
             std::ofstream(path) << "#beginglsl codeblock c\n#endglsl\n";
             return chmod(path.c_str(), 0) == 0;
         },
         "Permission denied.", true},
        {"below a regular file",
         [](const std::string& path) {
             std::ofstream(path) << "x";
             return true;
         },
         "Not a directory."},
        {"a link to itself",
         [](const std::string& path) { return symlink(path.c_str(), path.c_str()) == 0; },
         "Too many levels of symbolic links."},
        {"directory", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; },
         "It is a directory, and only a regular file is read."},
        {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; },
         "It is a FIFO, and only a regular file is read."},
        {"link to an endless device",
         [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
         "It is a character device, and only a regular file is read."},
        {"link to a device of random bytes",
         [](const std::string& path) { return symlink("/dev/urandom", path.c_str()) == 0; },
         "It is a character device, and only a regular file is read."},
        {"one byte over 64 MiB",
         [](const std::string& path) { return makeSparseFile(path, kMaxShaderFileBytes + 1); },
         "The file holds more than 67108864 bytes (64 MiB), the most a shader file may hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string made = folder.path + "/Lumora.glsl";
        ASSERT_TRUE(c.make(made));
        const std::string path =
            std::string(c.what) == "below a regular file" ? made + "/x" : made;
        LoadResult result;
        if (c.asUser) {
            asOrdinaryUser([&] { result = load(path); });
        } else {
            result = load(path);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.err, "GlShaderMgr::LoadShaderSource: Failed to open shader source file " +
                                  path + ".\n     " + c.reason + "\n");
        EXPECT_TRUE(registry.blocks().empty());
    }
}

// At the bound the file is still read: 64 MiB of zero bytes are one line without a directive.
TEST_F(ShaderSource, AFileOfExactly64MiBIsRead) {
    ScratchFolder folder;
    const std::string path = folder.path + "/Lumora.glsl";
    ASSERT_TRUE(makeSparseFile(path, kMaxShaderFileBytes));
    const LoadResult result = load(path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, withFileName(kNoBegin + errorLine(2), path));
}

namespace {

std::vector<std::string> handedTexts(const ShaderRegistry& registry,
                                     const std::vector<std::string>& names) {
    std::vector<const ShdrInfo*> blocks;
    for (const std::string& name : names) {
        const size_t at = registry.find(name);
        if (at == ShaderRegistry::kNotFound) {
            ADD_FAILURE() << "no block " << name;
            return {};
        }
        blocks.push_back(&registry.blocks()[at]);
    }
    return textsWithFileLines(blocks);
}

}  // namespace

// The driver counts a shader's lines as the file's: before each block's text stands
// "#line LINE SOURCE", after the #version line where a text opens with one. Before GLSL 3.30
// (ES 3.00) "#line L" names the next line L + 1, from then on L.
TEST_F(ShaderSource, EachBlockTellsTheDriverWhereItsLinesAreInTheFile) {
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> names;
        std::vector<std::string> handed;
    } cases[] = {
        {"version line first, then a code block",
         "// lines 1 and 2 lie outside blocks\n\n"
         "#beginglsl vertexshader vs\n#version 330 core\nvoid main() {}\n#endglsl\n"
         "#beginglsl codeblock c\nfloat f();\n#endglsl\n",
         {"vs", "c"},
         {"#version 330 core\n#line 5 0\nvoid main() {}\n", "#line 8 0\nfloat f();\n"}},
        {"comments before the version line",
         "#beginglsl vertexshader vs\n// about it\n/* more\n*/\n#version 450 core\nx\n#endglsl\n",
         {"vs"},
         {"// about it\n/* more\n*/\n#version 450 core\n#line 6 0\nx\n"}},
        {"blanks inside the version line, ES profile",
         "#beginglsl vertexshader vs\n  #  version 300 es\nx\n#endglsl\n",
         {"vs"},
         {"  #  version 300 es\n#line 3 0\nx\n"}},
        {"an old version counts from the next line",
         "#beginglsl vertexshader vs\n#version 150\nx\n#endglsl\n"
         "#beginglsl codeblock c\ny\n#endglsl\n",
         {"vs", "c"},
         {"#version 150\n#line 2 0\nx\n", "#line 5 0\ny\n"}},
        {"no version line at all is the oldest version",
         "#beginglsl vertexshader vs\nx\n#endglsl\n",
         {"vs"},
         {"#line 1 0\nx\n"}},
        {"a word that only begins with version",
         "#beginglsl vertexshader vs\n#versionx 330\n#endglsl\n",
         {"vs"},
         {"#line 1 0\n#versionx 330\n"}},
        {"comments alone and an empty block get nothing, so #version may follow",
         "#beginglsl codeblock notes\n// only\n\n/* comments */\n#endglsl\n"
         "#beginglsl codeblock empty\n#endglsl\n"
         "#beginglsl vertexshader vs\n#version 330 core\nx\n#endglsl\n",
         {"notes", "empty", "vs"},
         {"// only\n\n/* comments */\n", "", "#version 330 core\n#line 10 0\nx\n"}},
        {"a block of nothing but a version line",
         "#beginglsl vertexshader vs\n#version 330 core\n#endglsl\n",
         {"vs"},
         {"#version 330 core\n#line 3 0\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registry.clear();
        ASSERT_EQ(read(c.file).err, "");
        EXPECT_EQ(handedTexts(registry, c.names), c.handed);
    }

    // A second file read into the same registry is source 1.
    registry.clear();
    ASSERT_TRUE(load(fixture("example.glsl")).ok);
    ASSERT_TRUE(load(fixture("second.glsl")).ok);
    EXPECT_EQ(handedTexts(registry, {"vertexShader_PhongPhong", "second1"}),
              (std::vector<std::string>{
                  "#version 330 core\n#line 8 0\nvoid main() { gl_Position = vec4(0.0); }\n",
                  "#line 2 1\none\n"}));
}

// A reload replaces the manager's registry wholesale, and only after the new file has read
// without error: a failed read keeps every block and every cached shader of the old one.
TEST(ShaderReload, ReplacesTheWholeRegistryOnlyAfterAGoodRead) {
    ShaderRegistry cached;
    ASSERT_EQ(captureStderr([&] { cached.load(fixture("example.glsl")); }), "");
    cached.blocks()[1].shaderHandle = 7;
    GlShaderMgr::SwapRegistry(cached);
    const std::vector<Block> example = blocksOf(GlShaderMgr::registry());
    ShaderRegistry previous;

    for (const char* broken : {"no-such-file.glsl", "begin-inside.glsl", "empty.glsl"}) {
        SCOPED_TRACE(broken);
        bool reloaded = true;
        EXPECT_NE(captureStderr([&] {
                      reloaded = GlShaderMgr::ReloadShaderSource(fixture(broken), previous);
                  }),
                  "");
        EXPECT_FALSE(reloaded);
        EXPECT_EQ(blocksOf(GlShaderMgr::registry()), example);
        EXPECT_EQ(GlShaderMgr::registry()[1].shaderHandle, 7u);
    }

    // The same file again: the same blocks, as source 0, and no shader of the old file cached.
    bool reloaded = false;
    EXPECT_EQ(captureStderr([&] {
                  reloaded = GlShaderMgr::ReloadShaderSource(fixture("example.glsl"), previous);
              }),
              "");
    EXPECT_TRUE(reloaded);
    for (const ShdrInfo& info : GlShaderMgr::registry()) {
        EXPECT_EQ(info.shaderHandle, 0u);
        EXPECT_EQ(info.sourceNumber, 0);
    }

    // Another file: none of the old blocks survives.
    EXPECT_EQ(captureStderr([&] {
                  reloaded = GlShaderMgr::ReloadShaderSource(fixture("second.glsl"), previous);
              }),
              "");
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(blocksOf(GlShaderMgr::registry()),
              (std::vector<Block>{{"second1", 3, "one\n"}, {"second2", 1, "two\n"}}));
    EXPECT_EQ(GlShaderMgr::FindShdrInfo("calcPhongLighting"), GlShaderMgr::kNotFound);
    GlShaderMgr::ClearRegistry();
}
