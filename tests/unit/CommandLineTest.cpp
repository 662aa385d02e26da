// The command line's rules: what each option accepts, the keys it reads, and every refusal
// with its one-line message naming the fault and the usage.

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "commandline/CommandLine.h"
#include "lighting/phLightingModel.h"

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Puts a bare fault into the whole refusal message, so the tables below list only the middle part.
// The usage comes from usageLine() itself, which lets its wording change without touching a row,
// while the program's name and the "; " between the parts are fixed here.
std::string refusal(const std::string& fault) {
    return "phong-demo: " + fault + "; " + usageLine();
}

}  // namespace

// Pins the value each option has when it is not given. The other tests lean on these defaults: a
// row that sets one option expects the rest to be as they are here.
TEST(CommandLine, NoArgumentIsTheDesignedProgram) {
    const ParsedCommandLine parsed = parseCommandLine(Arguments{});
    ASSERT_TRUE(parsed.ok);
    EXPECT_FALSE(parsed.options.help);
    EXPECT_FALSE(parsed.options.listLessons);
    // 0 means that no lesson was asked for. It cannot be confused with a typed value, since
    // --lesson accepts 1 to 99 and refuses 0.
    EXPECT_EQ(parsed.options.lesson, 0);
    EXPECT_TRUE(parsed.options.keys.empty());
    // As with the lesson, 0 frames can only mean that the option was absent, because --frames
    // refuses anything below 1.
    EXPECT_EQ(parsed.options.frames, 0);
    EXPECT_EQ(parsed.options.screenshot, "");
    EXPECT_EQ(parsed.options.windowWidth, 800);
    EXPECT_EQ(parsed.options.windowHeight, 600);
    // A state file's window size and view apply.
    EXPECT_FALSE(parsed.options.sizeGiven);
    EXPECT_FALSE(parsed.options.viewGiven);
}

// Gives four options at once in an order other than the usage line's, then takes single options to
// the ends of their ranges.
TEST(CommandLine, AcceptsEachOptionInAnyOrder) {
    // The list holds the arguments alone, without the program's name; only the overload that takes
    // a count and an array expects that name first.
    const ParsedCommandLine parsed =
        parseCommandLine(Arguments{"--size", "1024x512", "--screenshot", "out dir/shot.png",
                                   "--frames", "30", "--keys", "wp"});
    // Stops the test here if the line is refused, as the options checked below mean something only
    // after a successful reading. The fault is printed to show why.
    ASSERT_TRUE(parsed.ok) << parsed.fault;
    EXPECT_EQ(parsed.options.windowWidth, 1024);
    EXPECT_EQ(parsed.options.windowHeight, 512);
    EXPECT_TRUE(parsed.options.sizeGiven);
    // Even the default size, given, wins over a state file's.
    EXPECT_TRUE(parseCommandLine(Arguments{"--size", "800x600"}).options.sizeGiven);
    // viewGiven does for --view what sizeGiven does for --size: it records that the option was
    // typed, whichever view it names.
    EXPECT_TRUE(parseCommandLine(Arguments{"--view", "lit"}).options.viewGiven);
    // The space in the path survives because each element is one whole argument, already split by
    // the shell; the parser must not split it again.
    EXPECT_EQ(parsed.options.screenshot, "out dir/shot.png");
    EXPECT_EQ(parsed.options.frames, 30);
    // The second member of a KeyPress says whether Shift is held, so lower-case letters give
    // false.
    EXPECT_EQ(parsed.options.keys,
              (std::vector<KeyPress>{{GLFW_KEY_W, false}, {GLFW_KEY_P, false}}));

    // Each row gives one option with one value, and the columns it does not set repeat the
    // defaults, 0 frames and 800 by 600. "007" is read as decimal 7; 2147483647 is the largest
    // 32-bit int; 1x1 and 16384x16384 are the smallest and largest sizes, with 0 and 16385 among
    // the refusals below.
    const struct {
        Arguments arguments;
        int frames, width, height;
    } values[] = {
        {{"--frames", "1"}, 1, 800, 600},
        {{"--frames", "007"}, 7, 800, 600},
        {{"--frames", "2147483647"}, 2147483647, 800, 600},
        {{"--size", "1x1"}, 0, 1, 1},
        {{"--size", "16384x16384"}, 0, 16384, 16384},
        {{"--size", "600x800"}, 0, 600, 800},
    };
    // arguments[1], the option's value, labels a failure, so every row needs an option followed by
    // a value.
    for (const auto& c : values) {
        const ParsedCommandLine one = parseCommandLine(c.arguments);
        ASSERT_TRUE(one.ok) << c.arguments[1] << ": " << one.fault;
        EXPECT_EQ(one.options.frames, c.frames) << c.arguments[1];
        EXPECT_EQ(one.options.windowWidth, c.width) << c.arguments[1];
        EXPECT_EQ(one.options.windowHeight, c.height) << c.arguments[1];
    }
}

// The two key lists are kept apart: keys holds what --keys gave, splitKeys what --split gave, and
// neither is appended to the other here. The last row shows that --split works without --keys and
// leaves keys empty.
TEST(CommandLine, SplitTakesKeysOfItsOwnAfterThoseOfKeys) {
    const struct {
        Arguments arguments;
        std::vector<KeyPress> keys;
        std::vector<KeyPress> splitKeys;
    } cases[] = {
        {{"--keys", "rw", "--split", "p"},
         {{GLFW_KEY_R, false}, {GLFW_KEY_W, false}},
         {{GLFW_KEY_P, false}}},
        // The order on the command line does not matter: the right side's keys come last.
        {{"--split", "S<Left>", "--keys", "w"},
         {{GLFW_KEY_W, false}},
         {{GLFW_KEY_S, true}, {GLFW_KEY_LEFT, false}}},
        {{"--split", "e"}, {}, {{GLFW_KEY_E, false}}},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        ASSERT_TRUE(parsed.ok) << parsed.fault;
        // The flag comes from --split being present, apart from the keys it carries, and --keys
        // alone must not set it.
        EXPECT_TRUE(parsed.options.split);
        EXPECT_EQ(parsed.options.keys, c.keys);
        EXPECT_EQ(parsed.options.splitKeys, c.splitKeys);
    }
    EXPECT_FALSE(parseCommandLine(Arguments{"--keys", "p"}).options.split);

    // 255 and 1 are the ends of the accepted range. 0 is refused when typed, so in the options it
    // can stand for no difference asked for.
    const ParsedCommandLine difference =
        parseCommandLine(Arguments{"--split", "p", "--difference", "255"});
    ASSERT_TRUE(difference.ok) << difference.fault;
    EXPECT_EQ(difference.options.difference, 255);
    // The parser takes --difference without --split; it does not make one option require the
    // other.
    EXPECT_EQ(parseCommandLine(Arguments{"--difference", "1"}).options.difference, 1);
    EXPECT_EQ(parseCommandLine(Arguments{"--split", "p"}).options.difference, 0);
}

// A lesson can be combined with keys and probes, while the list of lessons stands alone; the
// refusals below cover the list with another argument and a lesson beside a state file.
TEST(CommandLine, LessonByNumberAndTheListAlone) {
    const ParsedCommandLine lesson =
        parseCommandLine(Arguments{"--lesson", "07", "--keys", "H", "--probe", "1,2"});
    ASSERT_TRUE(lesson.ok) << lesson.fault;
    // "07" is 7, so a lesson can be typed with the leading zero that names like 02-a.toml carry.
    EXPECT_EQ(lesson.options.lesson, 7);
    // An upper-case letter is the same key as its lower-case form with Shift held, hence H gives
    // GLFW_KEY_H and true.
    EXPECT_EQ(lesson.options.keys, (std::vector<KeyPress>{{GLFW_KEY_H, true}}));
    EXPECT_EQ(parseCommandLine(Arguments{"--lesson", "99"}).options.lesson, 99);
    const ParsedCommandLine list = parseCommandLine(Arguments{"--list-lessons"});
    ASSERT_TRUE(list.ok) << list.fault;
    EXPECT_TRUE(list.options.listLessons);
    // Asking for the list must not look like choosing a lesson, so the number stays at its "none"
    // value.
    EXPECT_EQ(list.options.lesson, 0);
}

// Compares the opening usage block exactly, line breaks and indentation included, and the rest of
// the help only by what it must mention. A new option therefore needs its place in the block here
// as well as in the program.
TEST(CommandLine, HelpAlone) {
    const ParsedCommandLine parsed = parseCommandLine(Arguments{"--help"});
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.options.help);
    const std::string help = helpText();
    // rfind with position 0 tries a match only at the very start, so the result 0 means that the
    // help begins with this block; a match further down would not count.
    EXPECT_EQ(help.rfind("usage: phong-demo [--state FILE | --lesson N] [--keys KEYS] "
                         "[--split KEYS]\n                  [--difference N] [--frames N] "
                         "[--screenshot FILE]\n                  [--save-state FILE] [--size WxH] "
                         "[--probe X,Y]...\n                  [--plot X1,Y1,X2,Y2]... "
                         "[--view NAME[:LIGHT]]\n                  [--arrows] [--cone] "
                         "[--model FILE]\n       phong-demo --list-lessons\n"
                         "       phong-demo --help\n",
                         0),
              0u);
    // "<Up>" does not occur in the usage block above, so finding it shows that the help also
    // explains how named keys are written.
    for (const char* option :
         {"--keys", "--frames", "--screenshot", "--size", "<Up>", "--probe", "--plot", "--view",
          "--arrows", "--cone", "--state", "--save-state", "--split", "--difference", "--model",
          "--lesson", "--list-lessons"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // Every view by its name, each on a line of its own with what it shows.
    for (const phViewInfo& view : phViews) {
        // The space before the name and the two after it pick out the entry in the list of views.
        // A word such as "light" inside a sentence is followed by one space at most and does not
        // match.
        const size_t at = help.find(std::string(" ") + view.name + "  ");
        ASSERT_NE(at, std::string::npos) << view.name;
        // The search for the label starts at the view's name and must end before that line does. A
        // missing label gives npos, the largest size_t, which is never less than the line's end,
        // so it fails too.
        EXPECT_LT(help.find(view.label, at), help.find('\n', at)) << view.name;
    }
    // The text ends with a line feed, so the shell's prompt starts on a line of its own.
    EXPECT_EQ(help.back(), '\n');
}

// Checks the inspection options first when absent, then all together with --probe and --plot
// repeated, and at last each view by name with and without a light.
TEST(CommandLine, InspectionOptionsAreOffUnlessGivenAndProbeMayBeRepeated) {
    const ParsedCommandLine none = parseCommandLine(Arguments{});
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(none.options.probes.empty());
    EXPECT_TRUE(none.options.plots.empty());
    // options.view is an index into phViews, not a phView value, so it is looked up in the table
    // before it is compared.
    EXPECT_EQ(phViews[none.options.view].view, phView::LitColour);
    // -1 stands for no particular light. Lights are numbered from 1 on the command line and from 0
    // in the options, which leaves 0 taken by the first light.
    EXPECT_EQ(none.options.viewLight, -1);
    EXPECT_FALSE(none.options.arrows);
    EXPECT_FALSE(none.options.cone);

    // 65535 is the largest coordinate accepted, and "00" reads as 0. The probes are mixed with
    // other options to show that they need not stand side by side.
    const ParsedCommandLine parsed = parseCommandLine(
        Arguments{"--probe", "10,20", "--arrows", "--view", "ndotl:2", "--probe", "0,0", "--cone",
                  "--probe", "65535,00", "--plot", "1,2,30,4", "--plot", "65535,0,0,65535"});
    ASSERT_TRUE(parsed.ok) << parsed.fault;
    // Repeated probes are kept in the order typed, as are the plots, whose four numbers become two
    // ends: 1,2,30,4 runs from (1, 2) to (30, 4).
    EXPECT_EQ(parsed.options.probes, (std::vector<PixelPosition>{{10, 20}, {0, 0}, {65535, 0}}));
    EXPECT_EQ(parsed.options.plots,
              (std::vector<PixelLine>{{{1, 2}, {30, 4}}, {{65535, 0}, {0, 65535}}}));
    EXPECT_EQ(phViews[parsed.options.view].view, phView::NdotL);
    // "ndotl:2" names the second light, index 1.
    EXPECT_EQ(parsed.options.viewLight, 1);
    EXPECT_TRUE(parsed.options.arrows);
    EXPECT_TRUE(parsed.options.cone);

    // Goes through the program's own table, so a view added there is tested without a change here:
    // its name must lead back to the same view.
    for (const phViewInfo& view : phViews) {
        const ParsedCommandLine named = parseCommandLine(Arguments{"--view", view.name});
        ASSERT_TRUE(named.ok) << view.name << ": " << named.fault;
        EXPECT_EQ(phViews[named.options.view].view, view.view);
        EXPECT_EQ(named.options.viewLight, -1) << view.name;
        // Every view accepts a light after its name, the highest being 4, which is stored as index
        // 3.
        const ParsedCommandLine lit =
            parseCommandLine(Arguments{"--view", std::string(view.name) + ":4"});
        ASSERT_TRUE(lit.ok) << view.name << ": " << lit.fault;
        EXPECT_EQ(lit.options.viewLight, 3);
    }
}

TEST(CommandLine, KeysAsTypedShiftForUpperCaseArrowsAndFunctionKeysByName) {
    // Runs letters, digits and named keys together without separators. A name is matched whole
    // between its brackets: <F12> is one key, not F1 followed by a 2.
    const ParsedCommandLine parsed =
        parseCommandLine(Arguments{"--keys", "aZ09<Up><Down><Left><Right>Mm<F1><F5><F12>"});
    ASSERT_TRUE(parsed.ok) << parsed.fault;
    // The keys must come out in the order typed, one entry for each character or bracketed name.
    // Digits and named keys come without Shift; of the letters, only Z and the first M have it.
    const std::vector<KeyPress> expected = {
        {GLFW_KEY_A, false},    {GLFW_KEY_Z, true},      {GLFW_KEY_0, false},
        {GLFW_KEY_9, false},    {GLFW_KEY_UP, false},    {GLFW_KEY_DOWN, false},
        {GLFW_KEY_LEFT, false}, {GLFW_KEY_RIGHT, false}, {GLFW_KEY_M, true},
        {GLFW_KEY_M, false},    {GLFW_KEY_F1, false},    {GLFW_KEY_F5, false},
        {GLFW_KEY_F12, false},
    };
    EXPECT_EQ(parsed.options.keys, expected);

    // Every letter and digit maps to its own key.
    const std::string all = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The 62 characters lie in three runs: lower case at 0 to 25, upper case at 26 to 51 and
    // digits at 52 to 61. The loops below index by these offsets, so the size is asserted first.
    const ParsedCommandLine every = parseCommandLine(Arguments{"--keys", all});
    ASSERT_TRUE(every.ok);
    ASSERT_EQ(every.options.keys.size(), all.size());
    for (size_t i = 0; i < 26; ++i) {
        // GLFW numbers its letter keys consecutively, as it does its digit keys. For i = 2, 'c' at
        // index 2 and 'C' at index 28 must both give GLFW_KEY_A + 2, which is GLFW_KEY_C, and
        // differ in Shift alone.
        EXPECT_EQ(every.options.keys[i], (KeyPress{GLFW_KEY_A + static_cast<int>(i), false}));
        EXPECT_EQ(every.options.keys[26 + i], (KeyPress{GLFW_KEY_A + static_cast<int>(i), true}));
    }
    for (size_t i = 0; i < 10; ++i) {
        // The digits end with i = 9: index 61 holds '9', and GLFW_KEY_0 + 9 is GLFW_KEY_9.
        EXPECT_EQ(every.options.keys[52 + i], (KeyPress{GLFW_KEY_0 + static_cast<int>(i), false}));
    }
}

// Some rules show only across rows. An empty value counts as a missing one. A following option
// such as --frames is not taken as a value, yet "-1" is, and is then refused for its range. The
// value is quoted as typed, even when it is too large for any integer type.
TEST(CommandLine, RefusesWithOneLineNamingTheFaultAndTheUsage) {
    // In the fault column "\\x0a" is four visible characters, while "\x9b" in an argument is a
    // single byte. Some literals are cut in two because a \x escape swallows every hex digit after
    // it: without the cut, the 2 of "2J" would become part of the escape.
    const struct {
        Arguments arguments;
        std::string fault;
    } cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"-h"}, "unknown option '-h'"},
        {{"--frames=3"}, "unknown option '--frames=3'"},
        {{"shot.png"}, "unexpected argument 'shot.png'"},
        {{"--frames", "3", "extra"}, "unexpected argument 'extra'"},
        {{"--help", "--frames", "3"}, "--help takes no other argument"},
        {{"--frames", "3", "--help"}, "--help takes no other argument"},
        {{"--list-lessons", "--lesson", "1"}, "--list-lessons takes no other argument"},
        {{"--frames", "1", "--list-lessons"}, "--list-lessons takes no other argument"},
        {{"--lesson"}, "--lesson needs a value"},
        {{"--lesson", "0"}, "--lesson needs a whole number from 1 to 99, not '0'"},
        {{"--lesson", "100"}, "--lesson needs a whole number from 1 to 99, not '100'"},
        {{"--lesson", "1a"}, "--lesson needs a whole number from 1 to 99, not '1a'"},
        {{"--lesson", "1", "--lesson", "2"}, "--lesson is given twice"},
        {{"--lesson", "1", "--state", "a.toml"}, "--lesson and --state cannot both be given"},
        {{"--keys"}, "--keys needs a value"},
        {{"--keys", ""}, "--keys needs a value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--screenshot", "--frames", "3"}, "--screenshot needs a value"},
        {{"--size"}, "--size needs a value"},
        {{"--frames", "2", "--frames", "3"}, "--frames is given twice"},
        {{"--keys", "w", "--keys", "p"}, "--keys is given twice"},
        {{"--state"}, "--state needs a value"},
        {{"--save-state", "--frames", "3"}, "--save-state needs a value"},
        {{"--state", "a.toml", "--state", "b.toml"}, "--state is given twice"},
        {{"--split"}, "--split needs a value"},
        {{"--split", ""}, "--split needs a value"},
        {{"--split", "p", "--split", "w"}, "--split is given twice"},
        {{"--split", "p<Home>"},
         "--split has the unknown key '<Home>' (known: <Up> <Down> <Left> <Right> <F5> <F12> "
         "<F1>)"},
        {{"--split", "p q"}, "--split has ' ', which is not a letter, a digit or an arrow key"},
        {{"--difference"}, "--difference needs a value"},
        {{"--difference", "0"}, "--difference needs a whole number from 1 to 255, not '0'"},
        {{"--difference", "256"}, "--difference needs a whole number from 1 to 255, not '256'"},
        {{"--difference", "x4"}, "--difference needs a whole number from 1 to 255, not 'x4'"},
        {{"--difference", "2", "--difference", "2"}, "--difference is given twice"},
        {{"--frames", "0"}, "--frames needs a whole number from 1 to 2147483647, not '0'"},
        {{"--frames", "-1"}, "--frames needs a whole number from 1 to 2147483647, not '-1'"},
        {{"--frames", "+5"}, "--frames needs a whole number from 1 to 2147483647, not '+5'"},
        {{"--frames", "1.5"}, "--frames needs a whole number from 1 to 2147483647, not '1.5'"},
        {{"--frames", "1e3"}, "--frames needs a whole number from 1 to 2147483647, not '1e3'"},
        {{"--frames", " 5"}, "--frames needs a whole number from 1 to 2147483647, not ' 5'"},
        {{"--frames", "2147483648"},
         "--frames needs a whole number from 1 to 2147483647, not '2147483648'"},
        {{"--frames", "99999999999999999999999"},
         "--frames needs a whole number from 1 to 2147483647, not '99999999999999999999999'"},
        {{"--size", "0x600"}, "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '0x600'"},
        {{"--size", "800x0"}, "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '800x0'"},
        {{"--size", "800"}, "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '800'"},
        {{"--size", "800X600"}, "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '800X600'"},
        {{"--size", "x600"}, "--size needs WIDTHxHEIGHT, each from 1 to 16384, not 'x600'"},
        {{"--size", "800x"}, "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '800x'"},
        {{"--size", "800x600x2"},
         "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '800x600x2'"},
        {{"--size", "-800x600"},
         "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '-800x600'"},
        {{"--size", "16385x600"},
         "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '16385x600'"},
        {{"--keys", "<Home>"},
         "--keys has the unknown key '<Home>' (known: <Up> <Down> <Left> <Right> <F5> <F12> "
         "<F1>)"},
        {{"--keys", "w<up>"},
         "--keys has the unknown key '<up>' (known: <Up> <Down> <Left> <Right> <F5> <F12> <F1>)"},
        {{"--keys", "<>"},
         "--keys has the unknown key '<>' (known: <Up> <Down> <Left> <Right> <F5> <F12> <F1>)"},
        {{"--keys", "<f1>"},
         "--keys has the unknown key '<f1>' (known: <Up> <Down> <Left> <Right> <F5> <F12> <F1>)"},
        {{"--keys", "w<Up"}, "--keys has '<Up' without a closing '>'"},
        {{"--keys", "w p"}, "--keys has ' ', which is not a letter, a digit or an arrow key"},
        {{"--keys", ">"}, "--keys has '>', which is not a letter, a digit or an arrow key"},
        // A character beyond ASCII is named whole, and printable UTF-8 is shown as it is.
        {{"--keys", "w\xc3\xa9p"},
         "--keys has '\xc3\xa9', which is not a letter, a digit or an arrow key"},
        {{"--keys", "\xf0\x9f\x8c\x88"},
         "--keys has '\xf0\x9f\x8c\x88', which is not a letter, a digit or an arrow key"},
        {{"--f\xc3\xa4rg"}, "unknown option '--f\xc3\xa4rg'"},
        {{"--frames", "\xe2\x91\xa2"},
         "--frames needs a whole number from 1 to 2147483647, not '\xe2\x91\xa2'"},
        // Control characters and bytes that are not valid UTF-8 are shown escaped, so the
        // message stays one line and cannot drive the terminal.
        {{"--keys", "w\n"}, "--keys has '\\x0a', which is not a letter, a digit or an arrow key"},
        {{"--bad\noption\r"}, "unknown option '--bad\\x0aoption\\x0d'"},
        {{"--keys", "\x9b"}, "--keys has '\\x9b', which is not a letter, a digit or an arrow key"},
        {{"--keys", "\xc3"}, "--keys has '\\xc3', which is not a letter, a digit or an arrow key"},
        {{"--\xc2\x9b"
          "2J"},
         "unknown option '--\\xc2\\x9b2J'"},
        {{"--size",
          "800\xff"
          "600"},
         "--size needs WIDTHxHEIGHT, each from 1 to 16384, not '800\\xff600'"},
        {{"--probe"}, "--probe needs a value"},
        {{"--probe", "12"}, "--probe needs X,Y, each a whole number from 0 to 65535, not '12'"},
        {{"--probe", "1,"}, "--probe needs X,Y, each a whole number from 0 to 65535, not '1,'"},
        {{"--probe", ",1"}, "--probe needs X,Y, each a whole number from 0 to 65535, not ',1'"},
        {{"--probe", "-1,5"},
         "--probe needs X,Y, each a whole number from 0 to 65535, not '-1,5'"},
        {{"--probe", "1,2,3"},
         "--probe needs X,Y, each a whole number from 0 to 65535, not '1,2,3'"},
        {{"--probe", "1 ,2"},
         "--probe needs X,Y, each a whole number from 0 to 65535, not '1 ,2'"},
        {{"--probe", "65536,0"},
         "--probe needs X,Y, each a whole number from 0 to 65535, not '65536,0'"},
        {{"--plot"}, "--plot needs a value"},
        {{"--plot", "1,2,3"},
         "--plot needs X1,Y1,X2,Y2, each a whole number from 0 to 65535, not '1,2,3'"},
        {{"--plot", "1,2,3,4,5"},
         "--plot needs X1,Y1,X2,Y2, each a whole number from 0 to 65535, not '1,2,3,4,5'"},
        {{"--plot", "1,2,,4"},
         "--plot needs X1,Y1,X2,Y2, each a whole number from 0 to 65535, not '1,2,,4'"},
        {{"--plot", "1,2,3,-4"},
         "--plot needs X1,Y1,X2,Y2, each a whole number from 0 to 65535, not '1,2,3,-4'"},
        {{"--plot", "1,2,65536,4"},
         "--plot needs X1,Y1,X2,Y2, each a whole number from 0 to 65535, not '1,2,65536,4'"},
        {{"--view"}, "--view needs a value"},
        {{"--view", "Lit"},
         "--view needs one of lit normal ndotl specular-cosine spot attenuation light fresnel, "
         "with :1 to :4 for a light, not 'Lit'"},
        {{"--view", "spot:0"},
         "--view needs one of lit normal ndotl specular-cosine spot attenuation light fresnel, "
         "with :1 to :4 for a light, not 'spot:0'"},
        {{"--view", "spot:5"},
         "--view needs one of lit normal ndotl specular-cosine spot attenuation light fresnel, "
         "with :1 to :4 for a light, not 'spot:5'"},
        {{"--view", "spot:"},
         "--view needs one of lit normal ndotl specular-cosine spot attenuation light fresnel, "
         "with :1 to :4 for a light, not 'spot:'"},
        {{"--view", "lit", "--view", "spot"}, "--view is given twice"},
        {{"--arrows", "--arrows"}, "--arrows is given twice"},
        {{"--cone", "--frames", "2", "--cone"}, "--cone is given twice"},
        {{"--arrows", "yes"}, "unexpected argument 'yes'"},
    };
    for (const auto& c : cases) {
        // Each argument is shown in its own brackets, so spaces and empty values can be seen in a
        // failure: "--keys" with an empty value reads " [--keys] []".
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += " [" + argument + "]";
        }
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        // These checks do not stop the loop, so one run reports every row that fails.
        EXPECT_FALSE(parsed.ok) << shown;
        // Comparing the whole message also fixes which fault is named when several could be:
        // "--help --frames 3" is refused for --help, whichever comes first.
        EXPECT_EQ(parsed.fault, refusal(c.fault)) << shown;
        // Holds for the usage part as well as the fault, and for arguments that themselves contain
        // a line feed, such as "w\n", which must arrive escaped.
        EXPECT_EQ(parsed.fault.find('\n'), std::string::npos) << shown;
    }
}

// The overload for main's count and array has to pass over the first entry, the program's name,
// which would otherwise be refused as an unexpected argument.
TEST(CommandLine, ReadsMainsArguments) {
    const char* const argv[] = {"phong-demo", "--keys", "<Left>", "--frames", "2"};
    const ParsedCommandLine parsed = parseCommandLine(5, argv);
    ASSERT_TRUE(parsed.ok) << parsed.fault;
    EXPECT_EQ(parsed.options.keys, (std::vector<KeyPress>{{GLFW_KEY_LEFT, false}}));
    EXPECT_EQ(parsed.options.frames, 2);
    // A count of 1 covers the program's name alone and is the same as giving no argument, which is
    // accepted.
    EXPECT_TRUE(parseCommandLine(1, argv).ok);
}
