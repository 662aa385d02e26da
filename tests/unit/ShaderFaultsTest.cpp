// What the error view is made of, without OpenGL: the faults that the reader records with the
// line and the word they are about, the columns of a driver that counts them after its
// preprocessor, finding a name in a shader's blocks, and the view's text for each kind of
// fault: the first fault with its place and a caret, the further messages, consequences.

#include <gtest/gtest.h>

#include "OutputCapture.h"
#include "TempFolder.h"
#include "shader_source/ShaderFaults.h"
#include "shader_source/ShaderSource.h"

#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name) {
    return std::string(PHONG_FIXTURE_DIR) + "/shader/" + name;
}

// Reads the file into a registry of its own and returns the faults recorded on the way.
std::vector<ShaderFault> readerFaults(const std::string& path) {
    // Recorded faults are kept outside the registry, so a new registry alone is not a fresh start:
    // what earlier tests recorded must be taken away first.
    takeShaderFaults();
    ShaderRegistry registry;
    // Loading also prints its messages on standard error; they are captured and dropped, because
    // only the recorded faults matter here.
    captureStderr([&] { registry.load(path); });
    return takeShaderFaults();
}

struct ReaderCase {
    const char* file;
    uint64_t line;     // the line the fault is about
    const char* word;  // the word on that line that it is about
    const char* says;  // a part of its plain words
};

// The suite needs no state of its own; the class only gives TEST_P its name and the type of its
// parameter.
class ReaderFault : public ::testing::TestWithParam<ReaderCase> {};

// A complete fault that the view tests copy and alter. Its parts must agree: in the source line,
// four blanks, "return", a blank and "clamp(" take 17 characters, so `colr' begins at column 18.
// The caret expectations depend on that.
ShaderFault compileFault() {
    ShaderFault fault;
    fault.kind = ShaderFaultKind::Compile;
    fault.text = "`colr' undeclared";
    fault.fileName = "Lumora.glsl";
    fault.line = 317;
    fault.column = 18;
    fault.sourceLine = "    return clamp(colr, 0.0, 1.0);";
    fault.block = "calcPhongLighting";
    fault.shader = "vertex shader";
    fault.program = "Gouraud";
    return fault;
}

// The plain situation, in which the program was started in its own folder and the shader file is
// there. The test of the missing file changes single fields of it.
ErrorViewPlaces places() {
    ErrorViewPlaces where;
    where.workingFolder = "/home/learner/build";
    where.programFolder = "/home/learner/build";
    where.programName = "phong-demo";
    where.programFolderHasFile = true;
    return where;
}

}  // namespace

TEST_P(ReaderFault, IsRecordedWithTheLineAndTheWordItIsAbout) {
    const ReaderCase& c = GetParam();
    const std::vector<ShaderFault> faults = readerFaults(fixture(c.file));
    // This stops the test unless there is exactly one fault, which both guards the index below and
    // shows that reading ends at the first error.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].kind, ShaderFaultKind::Reader);
    EXPECT_EQ(faults[0].fileName, fixture(c.file));
    EXPECT_EQ(faults[0].line, c.line);
    EXPECT_EQ(faults[0].word, c.word);
    EXPECT_NE(faults[0].text.find(c.says), std::string::npos) << faults[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    , ReaderFault,
    ::testing::Values(
        ReaderCase{"begin-inside.glsl", 7, "#beginglsl", "the block open opened on line 3"},
        ReaderCase{"end-outside.glsl", 12, "#endglsl", "outside any block"},
        // The end of the file is no line to show: the block left open is.
        ReaderCase{"missing-end.glsl", 5, "#beginglsl", "the block open opened on line 5"},
        ReaderCase{"duplicate.glsl", 7, "a", "the first is on line 1"},
        ReaderCase{"type-fragment-capitals.glsl", 1, "FRAGMENT", "`FRAGMENT'"},
        ReaderCase{"begin-alone.glsl", 1, "#beginglsl", "Unknown block type `'"},
        ReaderCase{"comments-only.glsl", 0, "", "no line begins with #beginglsl"}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "begin-inside.glsl" becomes "begin_inside". Names must also be unique, so a file can
        // appear only once in the table.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        return name;
    });

TEST(ShaderFileFault, TellsAMissingFileFromOneThatCannotBeRead) {
    TempFolder folder("phong-faults");
    ASSERT_TRUE(folder.ok());
    // Nothing was written to the new folder, so the path leads nowhere. The folder's own path,
    // used next, does exist but is no regular file, which has to give another kind of fault.
    std::vector<ShaderFault> faults = readerFaults(folder.file("Lumora.glsl"));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].kind, ShaderFaultKind::MissingFile);

    faults = readerFaults(folder.path());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].kind, ShaderFaultKind::File);
    EXPECT_EQ(faults[0].text, "It is a directory, and only a regular file is read.");
}

TEST(ShaderFaultList, NamesOnlyTheFaultsRecordedSinceAPointAndEmptiesWhenTaken) {
    takeShaderFaults();
    recordShaderFault(ShaderFault());
    // The mark is the count so far, here 1, and so the index of the first fault recorded after it.
    // Naming from the mark on leaves fault 0 without a program.
    const size_t mark = shaderFaultCount();
    ShaderFault named;
    named.program = "Phong";
    recordShaderFault(named);
    recordShaderFault(ShaderFault());
    // Program and shader are filled in separately, and only where empty: fault 1 keeps its program
    // "Phong" and still receives the shader, while fault 2 receives both.
    nameShaderFaults(mark, "Gouraud", "vertex shader");
    const std::vector<ShaderFault> faults = takeShaderFaults();
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].program, "");
    EXPECT_EQ(faults[1].program, "Phong") << "a fault that names its program keeps it";
    EXPECT_EQ(faults[1].shader, "vertex shader");
    EXPECT_EQ(faults[2].program, "Gouraud");
    EXPECT_EQ(shaderFaultCount(), 0u);
}

TEST(FileColumn, CountsEachRunOfBlanksAndCommentsAsOneColumnAsTheDriversPreprocessorDoes) {
    // Columns count from 1, and 0 means that there is none, which maps to 0.
    struct Case {
        const char* line;
        uint64_t driverColumn;
        uint64_t fileColumn;
    };
    // In the first case the driver sees the four leading blanks as column 1, "return" as 2 to 7, a
    // blank as 8 and "clamp(" as 9 to 14, so `colr' is at 15; in the file it is at 18. In the
    // fourth, the comment and the blanks on both sides of it are one run, 9 characters in the file
    // but one column for the driver, which moves `colr' to 26.
    const Case cases[] = {
        {"    return clamp(colr, 0.0, 1.0);", 15, 18},
        {"\treturn clamp(colr, 0.0, 1.0);", 15, 15},
        {"    return  clamp( colr ,  0.0, 1.0);", 16, 20},
        {"    return /* c */ clamp(colr, 0.0, 1.0);", 15, 26},
        {"return x;", 1, 1},
        {"return x; // a comment", 8, 8},
        {"    x", 1, 1},  // the run of blanks itself, where it begins
        {"x;", 9, 3},     // past the end
        {"anything", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileColumn(c.line, c.driverColumn), c.fileColumn)
            << c.line << " at " << c.driverColumn;
    }
}

TEST(FindWord, FindsTheFirstWholeWordInBlockOrderWithItsFileLineAndColumn) {
    const std::vector<BlockText> blocks = {
        {"vertex", "uniform mat4 modelviewMatrixes;\nuniform mat4 modelviewMatrix;\n", 42},
        {"lighting", "uniform mat4 modelviewMatrix;\n", 190},
    };
    const WordPlace place = findWord("modelviewMatrix", blocks);
    ASSERT_TRUE(place.found);
    EXPECT_EQ(place.line, 43u) << "a longer name holds the word only as a part";
    // "uniform mat4 " takes 13 characters, so the name begins at column 14, counted from 1.
    EXPECT_EQ(place.column, 14u);
    EXPECT_EQ(place.sourceLine, "uniform mat4 modelviewMatrix;");
    EXPECT_EQ(place.block, "vertex");

    EXPECT_EQ(findWord("mat4", blocks).line, 42u);
    EXPECT_FALSE(findWord("projectionMatrix", blocks).found);
    EXPECT_FALSE(findWord("", blocks).found);
    EXPECT_FALSE(findWord("viewMatrix", blocks).found) << "only as the end of a longer name";
}

// The text must hold both marks: a name that is never closed gives an empty string, the same as no
// quotes at all. findWord in turn finds nothing for an empty word.
TEST(QuotedName, IsTheFirstNameBetweenAGraveAccentAndAnApostrophe) {
    EXPECT_EQ(quotedName("error: `colr' undeclared"), "colr");
    EXPECT_EQ(quotedName("error: fragment shader input `litColour' has no matching output"),
              "litColour");
    EXPECT_EQ(quotedName("error: `a' and `b'"), "a");
    EXPECT_EQ(quotedName("error: unterminated `name"), "");
    EXPECT_EQ(quotedName("no quotes"), "");
}

TEST(ErrorView, ShowsTheFirstFaultInPlainWordsWithItsPlaceTheSourceLineAndACaret) {
    const ErrorViewText view =
        errorViewText({compileFault()}, PictureShaders::LastGood, "", places());
    EXPECT_EQ(view.headline,
              "This version of the shader file is not in use: the picture is drawn with the "
              "shaders of the last good load.");
    // The caret line repeats the width of the line number as blanks, then the bar and a blank, so
    // 17 more blanks put the caret under column 18.
    EXPECT_EQ(view.firstFault,
              "A shader does not compile (the vertex shader of the Gouraud program):\n"
              "  `colr' undeclared\n"
              "/home/learner/build/Lumora.glsl, line 317, column 18, in code block "
              "calcPhongLighting\n"
              "  317 |     return clamp(colr, 0.0, 1.0);\n"
              "      |                  ^\n");
    EXPECT_TRUE(view.further.empty());
}

TEST(ErrorView, PutsTheCaretUnderTheColumnWhateverTheLineHolds) {
    struct Case {
        const char* sourceLine;
        uint64_t column;
        const char* caretLine;
    };
    // The literal with the control character is written in two pieces because a hexadecimal escape
    // takes every hex digit that follows, and `b' is one. For "ab" a column of 9 is brought back
    // to 3, just after the last character.
    const Case cases[] = {
        // A tab is shown as one blank, so the caret stays under its character.
        {"\tx = y;", 6, "     |      ^\n"},
        // A control character is shown as one character too.
        {"a\x01"
         "b",
         3, "     |   ^\n"},
        // A column past the end of the line is put at its end.
        {"ab", 9, "     |   ^\n"},
    };
    for (const Case& c : cases) {
        ShaderFault fault = compileFault();
        // The two digits of 12 set the five blanks before the bar in the expected caret lines.
        fault.line = 12;
        fault.sourceLine = c.sourceLine;
        fault.column = c.column;
        const std::string text =
            errorViewText({fault}, PictureShaders::None, "", places()).firstFault;
        // The text ends in a line feed, so the search starts one character before it and finds the
        // end of the line above. What follows is the last line alone, the caret's.
        EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), c.caretLine) << text;
    }
}

TEST(ErrorView, FoldsTheFurtherMessagesBelowAndMarksConsequences) {
    ShaderFault reader;
    reader.kind = ShaderFaultKind::Reader;
    reader.text = "An #endglsl outside any block: no #beginglsl opens a block before it.";
    reader.fileName = "Lumora.glsl";
    reader.line = 101;
    reader.column = 1;
    reader.sourceLine = "#endglsl";
    ShaderFault block;
    block.kind = ShaderFaultKind::Block;
    block.text = "The file has no block named calcPhongLighting.";
    block.shader = "vertex shader";
    block.program = "Gouraud";
    ShaderFault link;
    link.kind = ShaderFaultKind::Link;
    link.text = "The program cannot be linked: one of its shaders was not built.";
    link.program = "Gouraud";
    // The link fault is marked as a consequence when it is recorded. The block fault is not: the
    // view itself treats it as one when a reader fault stands beside it.
    link.consequence = true;

    // A consequence recorded first does not make the first fault.
    const ErrorViewText view =
        errorViewText({link, reader, block}, PictureShaders::None, "", places());
    EXPECT_EQ(view.firstFault.substr(0, view.firstFault.find('\n')),
              "The shader file's blocks are not well formed:");
    // The further messages keep the order of recording, so the link fault comes first although the
    // reader fault, recorded after it, was chosen as the first fault.
    EXPECT_EQ(view.further,
              (std::vector<std::string>{
                  "Consequence: the Gouraud program: The program cannot be linked: one of its "
                  "shaders was not built.",
                  // A block is missing because the file was not read.
                  "Consequence: the vertex shader of the Gouraud program: The file has no "
                  "block named calcPhongLighting."}));

    // Without a fault of the file, a missing block is a fault of its own.
    const ErrorViewText alone = errorViewText({block, link}, PictureShaders::None, "", places());
    EXPECT_EQ(alone.firstFault,
              "A shader cannot be put together from the file's blocks (the vertex shader of "
              "the Gouraud program):\n"
              "  The file has no block named calcPhongLighting.\n");
    EXPECT_NE(alone.whole().find("Further messages (1):\n  Consequence: "), std::string::npos);
}

TEST(ErrorView, SaysWhereTheMissingFileWasLookedForAndHowToStartTheProgram) {
    ShaderFault missing;
    missing.kind = ShaderFaultKind::MissingFile;
    missing.fileName = "Lumora.glsl";
    // The working folder now differs from the program's folder, which still holds the file, so the
    // view can give the exact command to start it there.
    ErrorViewPlaces elsewhere = places();
    elsewhere.workingFolder = "/home/learner/repository";
    const std::string besideProgram =
        errorViewText({missing}, PictureShaders::None, "", elsewhere).firstFault;
    EXPECT_EQ(besideProgram,
              "There is no Lumora.glsl in the working folder /home/learner/repository.\n"
              "The program reads its shaders from the folder it is started in, and reads no "
              "other file in its place.\n"
              "The program's own folder holds one: start it there,\n"
              "  cd /home/learner/build && ./phong-demo\n");

    // With no file beside the program either, there is no folder to name, and the command shows a
    // placeholder instead.
    elsewhere.programFolderHasFile = false;
    const std::string nowhere =
        errorViewText({missing}, PictureShaders::None, "", elsewhere).firstFault;
    EXPECT_NE(nowhere.find("in the working folder /home/learner/repository."), std::string::npos);
    EXPECT_NE(nowhere.find("cd BUILD-FOLDER && ./phong-demo"), std::string::npos) << nowhere;
}

TEST(ErrorView, SaysWhatThePictureIsDrawnWith) {
    // The fault is the same throughout; only the state of the picture's shaders changes the
    // headline. The third argument names the one program that was built and appears only in the
    // headline for Partly.
    const ShaderFault fault = compileFault();
    EXPECT_EQ(errorViewText({fault}, PictureShaders::None, "", places()).headline,
              "No shaders could be built: the scene is drawn with none.");
    EXPECT_EQ(errorViewText({fault}, PictureShaders::Partly, "Phong", places()).headline,
              "Only the Phong program could be built; while the other is selected (P), nothing "
              "is drawn.");
    EXPECT_EQ(errorViewText({fault}, PictureShaders::Faulty, "", places()).headline,
              "The shaders of this file are in use as they are, with the faults below: the "
              "picture may be wrong or black.");
}

TEST(ErrorView, WholeTextHoldsEveryPartInTheOrderShown) {
    // The same place in another shader and program is still a message of its own and is not merged
    // with the first.
    ShaderFault second = compileFault();
    second.program = "Phong";
    second.shader = "fragment shader";
    const ErrorViewText view =
        errorViewText({compileFault(), second}, PictureShaders::LastGood, "", places());
    const std::string whole = view.whole();
    // Finding the headline at 0 means that the text begins with it. The last comparison runs to
    // the end of the text, so nothing may follow the further messages, each of which is folded to
    // one line with its place in brackets.
    EXPECT_EQ(whole.find(view.headline), 0u);
    EXPECT_NE(whole.find(view.firstFault), std::string::npos);
    EXPECT_EQ(whole.substr(whole.find("Further messages")),
              "Further messages (1):\n"
              "  The fragment shader of the Phong program: `colr' undeclared "
              "(/home/learner/build/Lumora.glsl, line 317, column 18, in code block "
              "calcPhongLighting)\n");
}
