// The lesson reader: a lesson's title, text and actions beside a state file's fields, each
// fault refused with its line and field, the lessons of a folder in order, and every shipped
// lesson read without a fault or a warning.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "lesson/Lesson.h"
#include "runstate/Lessons.h"
#include "runstate/RunState.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads in binary so that the line ends reach the parser unchanged. A file that cannot be opened
// gives an empty string here and shows up only in the checks of the test that uses it.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(PHONG_FIXTURE_DIR) + "/lesson/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kHeader = "[lesson]\ntitle = \"T\"\nlook = \"L\"\nwhy = \"W\"\ntry = \"Y\"\n";

}  // namespace

// Follows a lesson the whole way: parseLesson splits the file into texts, actions and the state's
// text, and parseState then reads the state and those of the actions.
TEST(LessonFile, ReadsTheTextTheActionsAndTheStateBesideThem) {
    const std::string text = fixture("small.toml");
    const LessonReading reading = parseLesson(text, lessonLimits());
    ASSERT_TRUE(reading.ok) << reading.fault;
    EXPECT_TRUE(reading.warnings.empty());
    const Lesson& lesson = reading.lesson;
    EXPECT_EQ(lesson.title, "A small lesson");
    EXPECT_EQ(lesson.look, "Look here.");
    // A line feed inside a longer text is kept; only the title is held to one line.
    EXPECT_EQ(lesson.why, "Because\nof this.");
    EXPECT_EQ(lesson.tryThis, "Try that.");
    // Stops before the indexing below if an action is missing.
    ASSERT_EQ(lesson.actions.size(), 3u);
    EXPECT_EQ(lesson.actions[0].label, "Phong");
    EXPECT_EQ(lesson.actions[0].keys, "pH<Left>");
    // An action may have keys, a state or both, and the part it lacks is an empty string. The
    // three actions are one of each kind in that order.
    EXPECT_EQ(lesson.actions[0].stateText, "");
    EXPECT_EQ(lesson.actions[1].keys, "");
    EXPECT_EQ(lesson.actions[2].keys, "s");

    // The state is the file's, read as a state file over a base with the lesson's table left
    // out, and each action's state is read over the state then.
    const DemoState base;
    // kLessonTable names the table that parseState is to pass over. Without it the lesson's own
    // table would be reported as an unknown field, as the next test shows.
    const StateReading state =
        parseState(reading.stateText, base, demoStateLimits(), kLessonTable);
    ASSERT_TRUE(state.ok) << state.fault;
    EXPECT_TRUE(state.warnings.empty());
    EXPECT_TRUE(state.state.fill);
    EXPECT_EQ(state.state.meshRes, 40);
    // The base is the lesson's state, not a default one, so fields that the action does not
    // mention carry over: the mesh resolution is still 40 below. The file's light2 is lights[1],
    // as the array counts from 0.
    const StateReading low =
        parseState(lesson.actions[1].stateText, state.state, demoStateLimits());
    ASSERT_TRUE(low.ok) << low.fault;
    EXPECT_EQ(low.state.lights[1].position.y, 1.5);
    EXPECT_EQ(low.state.lights[1].position.z, 5.0);
    EXPECT_EQ(low.state.meshRes, 40);
    const StateReading both =
        parseState(lesson.actions[2].stateText, state.state, demoStateLimits());
    ASSERT_TRUE(both.ok) << both.fault;
    EXPECT_EQ(both.state.materials[0].exponent, 20.0f);
}

// An unknown field gives a warning and not a refusal, so a lesson can still be opened as a plain
// state file.
TEST(LessonFile, AStateFileReadsTheLessonsTableAsUnknown) {
    // Read as a state file, a lesson's own table is a field the state does not know.
    const StateReading reading = parseState(fixture("small.toml"), DemoState{}, demoStateLimits());
    ASSERT_TRUE(reading.ok) << reading.fault;
    ASSERT_FALSE(reading.warnings.empty());
    EXPECT_EQ(reading.warnings[0], "line 4: unknown field 'lesson' is ignored");
}

// Each row has a fault and expects the exact message. A missing field is reported at the line of
// the table that lacks it, a wrong one at its own line. Lengths are counted in bytes: 80 for the
// title and 2000 for the longer texts, with one more in each refused row. Actions are numbered
// from 1 in messages, so lesson.action[2] is the second.
TEST(LessonFile, RefusesAFaultWithItsLineAndField) {
    const struct {
        std::string text;
        std::string fault;
    } cases[] = {
        {"version = 1\n[switches]\nfill = true\n",
         "line 1: the table [lesson] with the lesson's title and text is missing"},
        {"lesson = 3\n", "line 1: lesson: a table is needed"},
        {"[lesson]\nlook = \"L\"\nwhy = \"W\"\ntry = \"Y\"\n", "line 1: lesson.title is missing"},
        {"[lesson]\ntitle = 3\n", "line 2: lesson.title: a text in quotes is needed"},
        {"[lesson]\ntitle = \"\"\n",
         "line 2: lesson.title: a text of 1 to 80 bytes is needed, not 0"},
        {"[lesson]\ntitle = \"" + std::string(81, 'x') + "\"\n",
         "line 2: lesson.title: a text of 1 to 80 bytes is needed, not 81"},
        {"[lesson]\ntitle = \"two\\nlines\"\n",
         "line 2: lesson.title: one line without control characters is needed"},
        {"[lesson]\ntitle = \"T\"\nlook = \"a bell \\u0007\"\n",
         "line 3: lesson.look: no control characters but line feeds is needed"},
        {"[lesson]\ntitle = \"T\"\nlook = \"L\"\nwhy = \"W\"\ntry = \"" + std::string(2001, 'y') +
             "\"\n",
         "line 5: lesson.try: a text of 1 to 2000 bytes is needed, not 2001"},
        {kHeader + "action = 1\n",
         "line 6: lesson.action: a list of at most 8 actions ([[lesson.action]] tables) is "
         "needed"},
        {kHeader + "action = [1]\n", "line 6: lesson.action[1]: a table is needed"},
        {kHeader + "[[lesson.action]]\nkeys = \"p\"\n",
         "line 6: lesson.action[1].label is missing"},
        {kHeader + "[[lesson.action]]\nlabel = \"Nothing\"\n",
         "line 6: lesson.action[1]: keys or a state to put in place are needed"},
        {kHeader + "[[lesson.action]]\nlabel = \"A\"\nkeys = 4\n",
         "line 8: lesson.action[1].keys: key commands in quotes are needed"},
        {kHeader + "[[lesson.action]]\nlabel = \"A\"\nkeys = \"p\"\n[[lesson.action]]\n"
                   "label = \"B\"\nkeys = \"w<Home>\"\n",
         "line 11: lesson.action[2].keys has the unknown key '<Home>' (known: <Up> <Down> "
         "<Left> <Right> <F5> <F12> <F1>)"},
        {kHeader + "[[lesson.action]]\nlabel = \"A\"\nstate = 1\n",
         "line 8: lesson.action[1].state: a table is needed"},
        // A fault of an action's state names the field's own line in the file.
        {kHeader + "[[lesson.action]]\nlabel = \"A\"\n[lesson.action.state.mesh]\n\n"
                   "resolution = 200\n",
         "line 10: lesson.action[1].state.mesh.resolution: 200 is outside 3 to 80"},
        {kHeader + "[[lesson.action]]\nlabel = \"A\"\n[lesson.action.state.light4]\n"
                   "direction = [0.0, 0.0, 0.0]\n",
         "line 9: lesson.action[1].state.light4.direction: a direction cannot be 0, 0, 0"},
        {kHeader + "[[lesson.action]]\nlabel = \"A\"\n[lesson.action.state.light2]\n"
                   "position = [0.0, 0.0]\n",
         "line 9: lesson.action[1].state.light2.position: a list of three numbers is needed, "
         "not a list of 2"},
        // The state's own faults are refused as a state file's.
        {kHeader + "[mesh]\nresolution = 200\n",
         "line 7: mesh.resolution: 200 is outside 3 to 80"},
        {"version = 2\n" + kHeader,
         "line 1: version: 2 is not a version this program reads (it reads 1)"},
        {"[lesson]\ntitle = \"N\xc2\xb7L\"\n",
         "line 2: characters other than ASCII are allowed in comments only"},
        {"[lesson\n", "line 1: Error while parsing table header: expected ']', saw '\\n'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LessonReading reading = parseLesson(c.text, lessonLimits());
        EXPECT_FALSE(reading.ok);
        // Comparing the whole text fixes the line number and the field's full path, and also which
        // fault is reported when a text has several: with a bad title and no look, the title's is
        // named.
        EXPECT_EQ(reading.fault, c.fault);
    }
}

// Misspelt names are warned of at every level: in the lesson, in an action, in an action's state
// and in the file's own state.
TEST(LessonFile, WarnsOfFieldsThatNoReaderKnows) {
    const LessonReading reading = parseLesson(
        kHeader +
            "titel = \"x\"\n[[lesson.action]]\nlabel = \"A\"\nkeys = \"p\"\nkey = \"q\"\n"
            "[lesson.action.state.switches]\nfil = true\n[switchez]\nfill = true\n",
        lessonLimits());
    ASSERT_TRUE(reading.ok) << reading.fault;
    EXPECT_EQ(reading.warnings,
              (std::vector<std::string>{
                  "line 13: unknown field 'switchez' is ignored",
                  "line 12: lesson.action[1].state: unknown field 'switches.fil' is ignored",
                  "line 10: unknown field 'lesson.action[1].key' is ignored",
                  "line 6: unknown field 'lesson.titel' is ignored"}));
}

// Checks the plot's shape, the type of its numbers and their range against the window, in rows
// that each expect either a plot or a fault.
TEST(LessonFile, APlotIsFourWholePixelsInsideTheLessonsWindow) {
    const std::string small = "[window]\nsize = [400, 300]\n" + kHeader;
    // Entries 0 and 2 are x, held to the width, and 1 and 3 are y, held to the height; plot
    // entries count from 0 in messages, unlike actions. The last pixel is one less than the size:
    // 799 and 599 by default, 399 and 299 in the small window. 9999999999 does not fit in 32 bits,
    // yet the message must show it unchanged.
    const struct {
        std::string text;
        std::string fault;  // empty where the plot is read
        LessonPlot plot;
    } cases[] = {
        // The corners of the window that a lesson without a size opens in, and of its own.
        {kHeader + "plot = [0, 0, 799, 599]\n", "", {true, 0, 0, 799, 599}},
        {kHeader + "plot = [240, 400, 400, 400]\n", "", {true, 240, 400, 400, 400}},
        {small + "plot = [399, 299, 0, 7]\n", "", {true, 399, 299, 0, 7}},
        {kHeader, "", {}},
        {kHeader + "plot = 3\n",
         "line 6: lesson.plot: a list of four whole numbers x1, y1, x2, y2 is needed",
         {}},
        {kHeader + "plot = \"0, 0, 10, 10\"\n",
         "line 6: lesson.plot: a list of four whole numbers x1, y1, x2, y2 is needed",
         {}},
        {kHeader + "plot = [1, 2, 3]\n",
         "line 6: lesson.plot: a list of four whole numbers x1, y1, x2, y2 is needed, not a "
         "list of 3",
         {}},
        {kHeader + "plot = [1, 2, 3, 4, 5]\n",
         "line 6: lesson.plot: a list of four whole numbers x1, y1, x2, y2 is needed, not a "
         "list of 5",
         {}},
        {kHeader + "plot = [1, 2.5, 3, 4]\n",
         "line 6: lesson.plot[1]: a whole number of pixels is needed",
         {}},
        {kHeader + "plot = [1, 2, \"3\", 4]\n",
         "line 6: lesson.plot[2]: a whole number of pixels is needed",
         {}},
        {kHeader + "plot = [800, 0, 0, 0]\n",
         "line 6: lesson.plot[0]: 800 is outside 0 to 799, the window's width",
         {}},
        {kHeader + "plot = [0, 0, 0, 600]\n",
         "line 6: lesson.plot[3]: 600 is outside 0 to 599, the window's height",
         {}},
        {kHeader + "plot = [0, -1, 0, 0]\n",
         "line 6: lesson.plot[1]: -1 is outside 0 to 599, the window's height",
         {}},
        {kHeader + "plot = [0, 0, 9999999999, 0]\n",
         "line 6: lesson.plot[2]: 9999999999 is outside 0 to 799, the window's width",
         {}},
        // The window is the lesson's own, and an end's own line is named.
        {small + "plot = [\n  10,\n  20,\n  500,\n  30,\n]\n",
         "line 11: lesson.plot[2]: 500 is outside 0 to 399, the window's width",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LessonReading reading = parseLesson(c.text, lessonLimits());
        // An empty fault in the row stands for success, so this one line covers both kinds of row.
        EXPECT_EQ(reading.ok, c.fault.empty());
        EXPECT_EQ(reading.fault, c.fault);
        // A refused lesson has no plot to compare, and its row's plot is only a placeholder.
        if (!reading.ok) {
            continue;
        }
        EXPECT_TRUE(reading.warnings.empty());
        // For the row without a plot the expected value is a default LessonPlot, so the field's
        // absence must leave every member at its default.
        const LessonPlot& plot = reading.lesson.plot;
        EXPECT_EQ(plot.shown, c.plot.shown);
        EXPECT_EQ(plot.fromX, c.plot.fromX);
        EXPECT_EQ(plot.fromY, c.plot.fromY);
        EXPECT_EQ(plot.toX, c.plot.toX);
        EXPECT_EQ(plot.toY, c.plot.toY);
    }
}

// The line can come from the lesson's own field or from the state's inspection table. The lesson's
// ends win, but the light chosen in the state stays.
TEST(LessonFile, ALessonsPlotGoesOverTheStatesLineAndKeepsItsLight) {
    // This text opens a table of its own, so it must follow the lesson's plot field; put before
    // it, it would take the field into [inspection].
    const std::string own =
        "[inspection]\nplot = true\nplot_from = [1, 2]\nplot_to = [3, 4]\n"
        "plot_light = 2\n";
    // Takes the steps in the order they depend on: the lesson is read, its state is parsed over
    // the defaults, and the plot is laid over the result. Failures are noted with EXPECT because
    // the ASSERT macros return without a value and cannot be used in a function that returns one.
    const auto stateOf = [](const std::string& text) {
        const LessonReading reading = parseLesson(text, lessonLimits());
        EXPECT_TRUE(reading.ok) << reading.fault;
        StateReading state =
            parseState(reading.stateText, DemoState{}, demoStateLimits(), kLessonTable);
        EXPECT_TRUE(state.ok) << state.fault;
        // Has to come after parseState, which produces the state that is changed here.
        putLessonPlot(reading.lesson, state.state);
        return state.state;
    };
    const DemoState lessons = stateOf(kHeader + "plot = [300, 425, 410, 420]\n" + own);
    EXPECT_TRUE(lessons.plot);
    EXPECT_EQ(lessons.plotFromX, 300);
    EXPECT_EQ(lessons.plotFromY, 425);
    EXPECT_EQ(lessons.plotToX, 410);
    EXPECT_EQ(lessons.plotToY, 420);
    // plot_light = 2 in the file is index 1 in the state. The lesson's plot names no light, so
    // this one must survive it.
    EXPECT_EQ(lessons.plotLight, 1);
    // Without the lesson's field the state's own line stays, and without either no plot shows.
    const DemoState states = stateOf(kHeader + own);
    EXPECT_TRUE(states.plot);
    EXPECT_EQ(states.plotFromX, 1);
    EXPECT_EQ(states.plotToY, 4);
    // With neither source, a lesson must not bring up a plot by itself.
    EXPECT_FALSE(stateOf(kHeader).plot);
}

TEST(LessonFile, ANonAsciiCharacterIsWrittenAsAnEscapeInTheText) {
    const LessonReading reading =
        parseLesson("[lesson]\ntitle = \"N\\u00B7L\"\nlook = \"L\"\nwhy = \"W\"\ntry = \"Y\"\n",
                    lessonLimits());
    ASSERT_TRUE(reading.ok) << reading.fault;
    EXPECT_EQ(reading.lesson.title, "N\xc2\xb7L");
}

// An action's state is written out again and read as a state file: every number comes back
// as it was written, fractions, infinities and the smallest integer included, and a text with
// characters beyond ASCII is written with escapes, which the state's reader takes.
TEST(LessonFile, AnActionsStateReadsBackAsWrittenWhateverItsNumbers) {
    const std::string action = kHeader + "[[lesson.action]]\nlabel = \"A\"\n";
    // The second table is one the state does not know. Its name has an accented letter, a space
    // and quotation marks, and its value nests a list and an inline table, so writing it out again
    // needs both escapes and nesting.
    const LessonReading fractions = parseLesson(
        action +
            "[lesson.action.state.light2]\nposition = [0.1, -0.25, 1e-3]\n"
            "[lesson.action.state.\"caf\\u00E9 \\\"menu\\\"\"]\nlist = [[0.5], { a = 0.75 }]\n",
        lessonLimits());
    ASSERT_TRUE(fractions.ok) << fractions.fault;
    ASSERT_EQ(fractions.lesson.actions.size(), 1u);
    // The lesson window shows the text: it reads as written by hand.
    EXPECT_NE(
        fractions.lesson.actions[0].stateText.find("[light2]\nposition = [0.1, -0.25, 0.001]\n"),
        std::string::npos)
        << fractions.lesson.actions[0].stateText;
    // Reads the text the lesson reader wrote, not the original. The numbers are then compared for
    // exact equality, so writing them with too few digits would fail.
    const StateReading state =
        parseState(fractions.lesson.actions[0].stateText, DemoState{}, demoStateLimits());
    ASSERT_TRUE(state.ok) << state.fault << "\n" << fractions.lesson.actions[0].stateText;
    EXPECT_EQ(state.state.lights[1].position.x, 0.1);
    EXPECT_EQ(state.state.lights[1].position.y, -0.25);
    EXPECT_EQ(state.state.lights[1].position.z, 1e-3);
    // A single warning about the unknown table means that its name and nested value came through
    // as valid text; a badly written name would have made the whole state unreadable.
    ASSERT_EQ(state.warnings.size(), 1u) << fractions.lesson.actions[0].stateText;
    EXPECT_NE(state.warnings[0].find("unknown field"), std::string::npos) << state.warnings[0];

    // None of these is accepted as a position. The last is the smallest 64-bit integer, whose
    // digits without the sign do not fit the same type.
    for (const char* numbers : {"[inf, 1.0, 1.0]", "[1.0, nan, 1.0]", "[-inf, 1.0, 1.0]",
                                "[-9223372036854775808, 1, 1]"}) {
        SCOPED_TRACE(numbers);
        const LessonReading reading = parseLesson(
            action + "[lesson.action.state.light2]\nposition = " + numbers + "\n", lessonLimits());
        EXPECT_FALSE(reading.ok);
        EXPECT_EQ(reading.fault.rfind("line 9: lesson.action[1].state.light2.position", 0), 0u)
            << reading.fault;
    }
}

// The same folder is used twice, first empty and then filled, after a folder that does not exist.
// The two failures have different messages, so a wrong path can be told from an empty folder.
TEST(LessonFolder, TheTomlFilesInTheOrderOfTheirNames) {
    const TempFolder folder("phong-lessons");
    ASSERT_TRUE(folder.ok());
    std::vector<std::string> paths;
    std::string error;
    EXPECT_FALSE(lessonFiles(folder.file("missing"), paths, error));
    EXPECT_EQ(error, "the folder '" + folder.file("missing") + "' cannot be read");
    EXPECT_FALSE(lessonFiles(folder.path(), paths, error));
    EXPECT_EQ(error, "the folder '" + folder.path() + "' holds no lesson (a file NAME.toml)");

    // The names are created out of order, 10 before 02, to show that the result is sorted. Three
    // must be left out: notes.txt for its ending, .hidden.toml for its leading dot and toml for
    // having no name before an ending.
    for (const char* name : {"10-b.toml", "02-a.toml", "notes.txt", ".hidden.toml", "toml"}) {
        folder.write(name, "");
    }
    // A folder whose name ends in .toml is no lesson either. mkdir returns 0 on success, and
    // without that check a failed call would leave this case untested.
    ASSERT_EQ(mkdir(folder.file("03-folder.toml").c_str(), 0700), 0);
    ASSERT_TRUE(lessonFiles(folder.path(), paths, error)) << error;
    EXPECT_EQ(paths,
              (std::vector<std::string>{folder.file("02-a.toml"), folder.file("10-b.toml")}));
}

// Whatever goes wrong, the path comes first in the fault, so a reader of many files can tell which
// one is meant. A parser's fault follows with its line, a failure to open with the system's own
// text.
TEST(LessonFolder, AFileIsRefusedWithItsPath) {
    const TempFolder folder("phong-lessons");
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.write("01-bad.toml", "[lesson]\ntitle = 1\n");
    const LessonReading bad = readLessonFile(path, lessonLimits());
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.fault, path + ": line 2: lesson.title: a text in quotes is needed");
    const LessonReading missing = readLessonFile(folder.file("none.toml"), lessonLimits());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.fault, folder.file("none.toml") + ": No such file or directory");
}

// Guards the lessons in the source tree against changes in the reader and the reader against
// changes in the lessons; a lesson added to the folder is covered without a change here.
TEST(LessonFolder, EveryShippedLessonIsReadWithoutAFaultOrAWarning) {
    std::vector<std::string> paths;
    std::string error;
    // lessonFiles fails for a folder without lessons, so the loop below cannot pass by having
    // nothing to go through.
    ASSERT_TRUE(lessonFiles(std::string(PHONG_SOURCE_DIR) + "/lessons", paths, error)) << error;
    for (const std::string& path : paths) {
        const LessonReading reading = readLessonFile(path, lessonLimits());
        EXPECT_TRUE(reading.ok) << reading.fault;
        // The message is built only when the check fails, which is when there is at least one
        // warning; front() is never called on an empty list.
        EXPECT_TRUE(reading.warnings.empty()) << path << ": " << reading.warnings.front();
        // Stricter than the reader, which accepts a lesson without actions, as kHeader alone
        // shows.
        EXPECT_FALSE(reading.lesson.actions.empty()) << path;
    }
}
