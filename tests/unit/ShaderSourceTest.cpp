// Reading the shader source file into a registry of code blocks, without OpenGL: what each
// file registers, what it prints on standard error and with which line number, which files are
// refused, how a file of any size is read as a stream, how a read error ends it, and how the
// lines of a driver's log are mapped back to the lines of the file.

#include <gtest/gtest.h>

#include "OutputCapture.h"
#include "ShaderRegistryScope.h"
#include "TempFolder.h"
#include "shader/GlShaderMgr.h"
#include "shader_source/LogPositions.h"
#include "shader_source/ShaderSource.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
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

// No byte of the file can reach the terminal as a control sequence: the control characters and
// the bytes that are not valid UTF-8 of a name, a type or a file name are printed as \xHH.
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
        {"delete, a lone byte above ASCII and a printable letter",
         "#beginglsl codeblock \x7f\x9b\xc3\xa9\n#endglsl\n#beginglsl codeblock "
         "\x7f\x9b\xc3\xa9\n",
         "f", duplicated("\\x7f\\x9b\xc3\xa9") + "     Error on line 3 of f.\n"},
        {"escape in the file name", "", "f\x1b[2J",
         kNoBegin + std::string("     Error on line 1 of f\\x1b[2J.\n")},
        {"a printable name and file name", "#beginglsl F\xc3\xa4rg x\n", "f\xc3\xa4rg.glsl",
         invalidType("f\xc3\xa4rg") + "     Error on line 1 of f\xc3\xa4rg.glsl.\n"},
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

// What cannot be opened prints the designed line alone. Whatever else the name leads to but a
// regular file is refused at once, without blocking and without reading it, with the designed
// line and then a line that says why.
TEST_F(ShaderSource, WhatIsNoRegularFileIsRefusedUnread) {
    const struct {
        const char* what;
        std::function<bool(const std::string& path)> make;  // false: the case cannot be made
        std::string reason;                                 // empty: the designed line alone
        bool asUser = false;
    } cases[] = {
        {"missing", [](const std::string&) { return true; }, ""},
        {"no permission",
         [](const std::string& path) {
             std::ofstream(path) << "#beginglsl codeblock c\n#endglsl\n";
             return chmod(path.c_str(), 0) == 0;
         },
         "", true},
        {"below a regular file",
         [](const std::string& path) {
             std::ofstream(path) << "x";
             return true;
         },
         ""},
        {"a link to itself",
         [](const std::string& path) { return symlink(path.c_str(), path.c_str()) == 0; }, ""},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("phong-source");
        ASSERT_TRUE(folder.ok());
        const std::string made = folder.file("Lumora.glsl");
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
                                  path + ".\n" +
                                  (c.reason.empty() ? "" : "     " + c.reason + "\n"));
        EXPECT_TRUE(registry.blocks().empty());
    }
}

namespace {

// The peak of the process's resident memory, in KiB, from the kernel's accounting.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Starts the peak afresh at what the process holds now; false where the kernel does not allow.
bool resetPeakResident() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5\n";
    clear.flush();
    return clear.good() && peakResidentKiB() > 0;
}

}  // namespace

// There is no limit on the size of a regular file: it is read as a stream, and memory follows
// what is kept, not the size of the file. 65 MiB of comments around the blocks of a file keep
// only the blocks; 65 MiB without one line feed are one line.
TEST_F(ShaderSource, AFileOfAnySizeIsReadAsAStream) {
    TempFolder folder("phong-source");
    ASSERT_TRUE(folder.ok());
    const std::string comments = [] {
        std::string lines;
        for (int i = 0; lines.size() < (size_t{65} << 19); ++i) {
            lines += "// comment line " + std::to_string(i) + " around the blocks\n";
        }
        return lines;
    }();
    std::ifstream example(fixture("example.glsl"), std::ios::binary);
    std::ostringstream blocks;
    blocks << example.rdbuf();
    const std::string path = folder.write("Lumora.glsl", comments + blocks.str() + comments);
    const auto commentLines =
        static_cast<uint64_t>(std::count(comments.begin(), comments.end(), '\n'));

    const bool measured = resetPeakResident();
    const long before = peakResidentKiB();
    const LoadResult result = load(path);
    const long grown = peakResidentKiB() - before;
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(registry.blocks().size(), 2u);
    EXPECT_EQ(registry.blocks()[1].sourceText,
              "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n");
    EXPECT_EQ(registry.blocks()[1].firstLine, commentLines + 7);
    if (measured) {
        EXPECT_LT(grown, 8 << 10) << "KiB more resident while reading a file of 65 MiB";
    }

    registry.clear();
    const std::string zeros = folder.file("zeros.glsl");
    ASSERT_TRUE(makeSparseFile(zeros, (uint64_t{65} << 20) + 1));
    const LoadResult oneLine = load(zeros);
    EXPECT_FALSE(oneLine.ok);
    EXPECT_EQ(oneLine.err, withFileName(kNoBegin + errorLine(2), zeros));
    if (!measured) {
        GTEST_SKIP() << "the peak of resident memory cannot be measured here";
    }
}

namespace {

// A stream whose source fails after handing out its first bytes, as a disk can part-way
// through a file. Like a file stream, it tells the failure as the end of its bytes.
class FailingAfter : public std::streambuf {
public:
    explicit FailingAfter(std::string firstBytes) : bytes(std::move(firstBytes)) {
        setg(&bytes[0], &bytes[0], &bytes[0] + bytes.size());
    }
    bool failed = false;

protected:
    int_type underflow() override {
        failed = true;
        return traits_type::eof();
    }

private:
    std::string bytes;
};

}  // namespace

// A read error part-way through ends the file there, as its end would: the blocks read so far
// stay, with the lines read so far, and the end-of-file rules say what is printed.
TEST_F(ShaderSource, AReadErrorEndsTheFileWhereItHappens) {
    const struct {
        const char* what;
        std::string readBeforeTheError;
        bool ok;
        std::string err;
        std::vector<Block> blocks;
    } cases[] = {
        {"inside a block, in the middle of a line",
         "#beginglsl codeblock done\nx\n#endglsl\n#beginglsl codeblock open\ny\nhalf a li",
         false,
         kEof + errorLine(7),
         {{"done", 3, "x\n"}, {"open", 3, "y\nhalf a li\n"}}},
        {"after a whole block",
         "#beginglsl codeblock done\nx\n#endglsl\n// and so",
         true,
         "",
         {{"done", 3, "x\n"}}},
        {"before any block", "// the first lines\n// and", false, kNoBegin + errorLine(3), {}},
        {"at once", "", false, kNoBegin + errorLine(1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registry.clear();
        FailingAfter source(c.readBeforeTheError);
        std::istream in(&source);
        const LoadResult result = captured([&] { return registry.read(in, "failing"); });
        EXPECT_TRUE(source.failed);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.err, withFileName(c.err, "failing"));
        EXPECT_EQ(registryBlocks(), c.blocks);
    }

    // A regular file whose every read fails (the process's own memory at address 0).
    registry.clear();
    const LoadResult memory = load("/proc/self/mem");
    EXPECT_FALSE(memory.ok);
    EXPECT_EQ(memory.err, withFileName(kNoBegin + errorLine(1), "/proc/self/mem"));
}

// However the bytes arrive, one at a time or a few at once, each file reads as it does whole.
TEST_F(ShaderSource, PiecesOfAnySizeReadAsTheWholeFile) {
    for (const FileCase& c : fileCases()) {
        std::ifstream file(fixture(c.file), std::ios::binary);
        if (!file) {
            continue;  // the missing file
        }
        std::ostringstream whole;
        whole << file.rdbuf();
        const std::string text = whole.str();
        for (const size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{7}}) {
            SCOPED_TRACE(std::string(c.file) + " in pieces of " + std::to_string(size));
            registry.clear();
            size_t at = 0;
            const LoadResult result = captured([&] {
                return registry.read(
                    [&]() -> std::string_view {
                        const std::string_view piece = std::string_view(text).substr(at, size);
                        at += piece.size();
                        return piece;
                    },
                    "pieces");
            });
            EXPECT_EQ(result.ok, c.ok);
            EXPECT_EQ(result.err, withFileName(c.err, "pieces"));
            EXPECT_EQ(registryBlocks(), c.blocks);
        }
    }
}

namespace {

struct Position {
    std::string fileName;
    uint64_t line;
    uint64_t column;
    std::string message;
    std::string sourceLine;

    bool operator==(const Position& other) const {
        return fileName == other.fileName && line == other.line && column == other.column &&
               message == other.message && sourceLine == other.sourceLine;
    }
};

void PrintTo(const Position& p, std::ostream* os) {
    *os << p.fileName << ":" << p.line << ":" << p.column << " "
        << ::testing::PrintToString(p.message) << " " << ::testing::PrintToString(p.sourceLine);
}

const char* const kMainFile =
    "// outside any block\n"              // 1
    "#beginglsl vertexshader vs\n"        // 2
    "#version 330 core\n"                 // 3
    "void main() {\n"                     // 4
    "#endglsl\n"                          // 5
    "\n"                                  // 6
    "#beginglsl codeblock empty\n"        // 7
    "#endglsl\n"                          // 8
    "#beginglsl codeblock c\r\n"          // 9
    "float f() {\r\n"                     // 10
    "  return 1.0;\n"                     // 11
    "}\n"                                 // 12
    "#endglsl\n"                          // 13
    "#beginglsl codeblock numbered\n"     // 14
    "  #  line 20\n"                      // 15
    "#endglsl\n"                          // 16
    "#beginglsl codeblock notNumbered\n"  // 17
    "#lines 20\n"                         // 18
    "#endglsl\n";                         // 19
const char* const kLibraryFile =
    "#beginglsl codeblock lib\n"  // 1
    "vec3 g();\n"                 // 2
    "#endglsl";                   // 3

}  // namespace

// The driver counts lines in the joined texts of a shader's blocks; each log line that names a
// position maps to the file and line that hold it, whichever block and file that is.
TEST_F(ShaderSource, LogPositionsMapToTheLinesOfTheFile) {
    ASSERT_EQ(read(kMainFile, "a.glsl").err, "");
    ASSERT_EQ(read(kLibraryFile, "lib.glsl").err, "");
    const std::vector<std::string> three = {"vs", "empty", "c"};
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::string log;
        std::vector<Position> positions;
    } cases[] = {
        {"the first block",
         three,
         "0:1(10): error: a\n",
         {{"a.glsl", 3, 10, "error: a", "#version 330 core"}}},
        {"a block after an empty one, a log without a last line feed",
         three,
         "0:3(1): error: b",
         {{"a.glsl", 10, 1, "error: b", "float f() {"}}},
        {"several lines in log order",
         three,
         "0:5(2): warning: w\n0:4(3): error: e\n",
         {{"a.glsl", 12, 2, "warning: w", "}"}, {"a.glsl", 11, 3, "error: e", "  return 1.0;"}}},
        {"the end of the source is the last block's end directive",
         three,
         "0:6(1): error: syntax error, unexpected end of file\n",
         {{"a.glsl", 13, 1, "error: syntax error, unexpected end of file", ""}}},
        {"outside the source", three, "0:7(1): error: beyond\n0:0(1): error: before\n", {}},
        {"lines that name no position",
         three,
         "error: linking failed\n  0:1(1): indented\n0:x(1): error: x\n0:3: error: no column\n"
         "0:3(4) error: no colon\n0:99999999999999999999(1): error: too long\n",
         {}},
        {"the reference compiler's form",
         three,
         "ERROR: 0:2: 'main' : syntax error \nWARNING: 0:3: 'f' : unused\n"
         "ERROR: 1 compilation errors.  No code generated.\n",
         {{"a.glsl", 4, 0, "error: 'main' : syntax error ", "void main() {"},
          {"a.glsl", 10, 0, "warning: 'f' : unused", "float f() {"}}},
        {"a form without a column",
         three,
         "0(4) : error C0000: syntax error\n",
         {{"a.glsl", 11, 0, "error C0000: syntax error", "  return 1.0;"}}},
        {"a log with carriage returns",
         three,
         "0:1(1): error: a\r\n",
         {{"a.glsl", 3, 1, "error: a", "#version 330 core"}}},
        {"blocks of two files",
         {"vs", "lib"},
         "0:3(5): error: in lib\n0:4(1): error: end\n",
         {{"lib.glsl", 2, 5, "error: in lib", "vec3 g();"}, {"lib.glsl", 3, 1, "error: end", ""}}},
        {"the list's order, not the file's",
         {"c", "vs"},
         "0:1(1): error: x\n0:4(1): error: y\n",
         {{"a.glsl", 10, 1, "error: x", "float f() {"},
          {"a.glsl", 3, 1, "error: y", "#version 330 core"}}},
        {"a block that numbers its lines itself", {"vs", "numbered"}, "0:1(1): error: x\n", {}},
        {"a directive that only begins with line",
         {"vs", "notNumbered"},
         "0:3(1): error: x\n",
         {{"a.glsl", 18, 1, "error: x", "#lines 20"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const ShdrInfo*> blocks;
        for (const std::string& name : c.names) {
            ASSERT_NE(registry.find(name), ShaderRegistry::kNotFound) << name;
            blocks.push_back(&registry.blocks()[registry.find(name)]);
        }
        std::vector<Position> found;
        for (const FilePosition& p : filePositionsInLog(c.log, blocks)) {
            found.push_back({p.fileName, p.line, p.column, p.message, p.sourceLine});
        }
        EXPECT_EQ(found, c.positions);
    }

    // A block that no file brought has no place in one.
    ShdrInfo byHand;
    byHand.sourceText = "x\n";
    EXPECT_TRUE(filePositionsInLog("0:1(1): error: x\n", {&byHand}).empty());
}

TEST(ShaderLogPosition, IsPrintedAsEditorsJumpToIt) {
    FilePosition position;
    position.fileName = "Lumora.glsl";
    position.line = 190;
    position.column = 12;
    position.message = "error: syntax error";
    EXPECT_EQ(positionLine(position), "Lumora.glsl:190: error: syntax error");
    position.fileName = "a\x1b[2J.glsl";
    position.message = "error: `f\xc3\xa4rg' \x9b";
    EXPECT_EQ(positionLine(position), "a\\x1b[2J.glsl:190: error: `f\xc3\xa4rg' \\x9b");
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
        ASSERT_NE(info.fileName, nullptr);
        EXPECT_EQ(*info.fileName, fixture("example.glsl"));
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
    emptyShaderRegistry();
}
