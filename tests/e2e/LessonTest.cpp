// The lessons through the real program: --list-lessons, --lesson N and its faults, and the claim
// of each lesson's text proved with the probe in the state that the lesson, or one of its
// actions, sets. A lesson whose claim stops holding after a change of the scene or the shaders
// fails here; so does a lesson without a claim in the table.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "PngFile.h"
#include "TempFolder.h"
#include "commandline/CommandLine.h"
#include "lesson/Lesson.h"
#include "panel/PlotWindow.h"
#include "runstate/Lessons.h"
#include "runstate/RunState.h"
#include "shader_reload/ShaderPrograms.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// The tests read titles and states from this folder themselves, while the program started by them
// looks for "lessons" in its working folder. Lesson 10's claim links the two.
const std::string kLessons = std::string(PHONG_SOURCE_DIR) + "/lessons";

// One probe report: what covers the pixel, and each value by its name as the report writes it,
// those of a light after its number ("1 NdotL") and those of a Gouraud triangle's vertex after
// theirs ("vertex 2 weight"); a vector's three components or one number.
struct Report {
    // The pixel as the report's heading names it; value() puts it into its failure message.
    int x = 0, y = 0;
    std::string object;
    std::map<std::string, std::vector<double>> values;
    bool marked = false;  // a line says that the shader's value differs from the textbook's

    // A missing name, or a component past what was stored, fails the test but does not stop it.
    // The NAN returned then makes the caller's comparisons false, so they fail too instead of
    // passing on a made-up number. A plain number is stored as one component, so asking it for
    // component 1 is such a failure.
    double value(const std::string& name, size_t component = 0) const {
        const auto found = values.find(name);
        if (found == values.end() || found->second.size() <= component) {
            ADD_FAILURE() << "no value '" << name << "' at " << x << "," << y;
            return NAN;
        }
        return found->second[component];
    }
};

// Reads line by line with two pieces of memory: the report last begun, and in `light` the prefix
// for the names that follow. Under "light 1:" a deeper line "NdotL  0.6" is stored as "1 NdotL"; a
// line indented by two spaces or less drops the prefix again.
std::vector<Report> parseReports(const std::string& out) {
    std::vector<Report> reports;
    std::istringstream in(out);
    std::string line, light;
    while (std::getline(in, line)) {
        int x = 0, y = 0;
        // The scan below takes at most 255 characters, which leaves one for the terminating zero.
        // It stops at the first comma, so the object's name is what stands before that.
        char object[256] = {};
        if (std::sscanf(line.c_str(), "probe %d,%d: %255[^,]", &x, &y, object) == 3) {
            // The values go to the fields by position, so the order here has to follow the order
            // of Report's fields.
            reports.push_back({x, y, object, {}, false});
            light.clear();
            continue;
        }
        // Text before the first heading belongs to no report, and back() below needs one to exist.
        // A line that begins with "probe " but did not scan as a heading is passed over too.
        if (reports.empty() || line.empty() || line.rfind("probe ", 0) == 0) {
            continue;
        }
        Report& report = reports.back();
        // The star stands in the first column. Once noted it becomes a blank, so that indentation
        // and name are read just as on an unmarked line.
        if (line[0] == '*') {
            report.marked = true;
            line[0] = ' ';
        }
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) {
            continue;
        }
        // A light's values stand deeper than the report's own.
        if (start <= 2) {
            light.clear();
        }
        int number = 0;
        // sscanf counts converted numbers and returns 1 whether or not the colon after the number
        // matched. The check of the last character is what tells a bare heading from a line that
        // begins the same way and goes on with a value.
        if (std::sscanf(line.c_str() + start, "light %d:", &number) == 1 && line.back() == ':') {
            light = std::to_string(number) + " ";
            continue;
        }
        // Here the whole line serves as a heading, whatever follows the number. Vertex 2's values
        // then get names such as "vertex 2 weight" until a shallower line or another heading
        // comes.
        if (std::sscanf(line.c_str() + start, "vertex %d:", &number) == 1) {
            light = "vertex " + std::to_string(number) + " ";
            continue;
        }
        // The name ends where two spaces in a row begin the value.
        const size_t gap = line.find("  ", start);
        // A line without two spaces in a row has no value to read, as with a sentence of plain
        // text.
        if (gap == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(start, gap - start);
        const size_t valueAt = line.find_first_not_of(' ', gap);
        if (valueAt == std::string::npos) {
            continue;
        }
        // The vector form is tried first, since a text that begins with a bracket gives no number
        // to the second scan. "(0.5, 0.2, 0.2)" is stored as three components and "0.95" as one. A
        // name that comes twice under the same prefix keeps its later value.
        std::vector<double> numbers(3, 0.0);
        const char* text = line.c_str() + valueAt;
        if (std::sscanf(text, "(%lf, %lf, %lf)", &numbers[0], &numbers[1], &numbers[2]) == 3) {
            report.values[light + name] = numbers;
        } else if (std::sscanf(text, "%lf", &numbers[0]) == 1) {
            report.values[light + name] = {numbers[0]};
        }
    }
    return reports;
}

// One pixel of a plot's table: its place, its object, and each column's value (the running
// shader's, before a slash).
struct PlotPixel {
    int x = 0, y = 0;
    std::string object;
    std::map<std::string, double> values;

    // As with Report's value(), a column that is not there fails the test and lets it go on with
    // NAN.
    double value(const std::string& column) const {
        const auto found = values.find(column);
        if (found == values.end()) {
            ADD_FAILURE() << "no column '" << column << "' at " << x << "," << y;
            return NAN;
        }
        return found->second;
    }
};

// Splits each line at white space and matches words to columns by position. The heading line,
// which begins with "x y", sets the columns; rows after it are read against them until another
// heading comes.
std::vector<PlotPixel> parsePlot(const std::string& out) {
    std::vector<PlotPixel> pixels;
    std::istringstream in(out);
    std::string line;
    std::vector<std::string> columns;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) {
            word.push_back(w);
        }
        // The heading is kept whole, with x and y as its first two words, so that word i of a row
        // belongs to column i without any shift.
        if (word.size() > 2 && word[0] == "x" && word[1] == "y") {
            columns = word;
            continue;
        }
        // A row counts once a heading has been seen and if its first word is made of digits alone;
        // other lines of the program's output are skipped.
        if (columns.empty() || word.size() < 2 ||
            word[0].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        PlotPixel pixel;
        pixel.x = std::atoi(word[0].c_str());
        pixel.y = std::atoi(word[1].c_str());
        // The object's name, of one or more words, follows the columns' values.
        for (size_t i = 2; i < word.size(); ++i) {
            // atof stops at the first character that is no part of a number: "0.52/0.50" gives
            // 0.52, the value before the slash, and "off" gives 0. A word that begins with another
            // character, or stands past the last column, goes to the object's name.
            if (i < columns.size() && (word[i] == "off" || std::isdigit(word[i][0]) != 0)) {
                pixel.values[columns[i]] = std::atof(word[i].c_str());
            } else {
                // The split took the blanks away, so the name's words are joined again with one
                // between them: "floor" and "grid" give "floor grid".
                pixel.object += (pixel.object.empty() ? "" : " ") + word[i];
            }
        }
        pixels.push_back(pixel);
    }
    return pixels;
}

// The largest fall of a value from one sample to the next, either way.
double largestStep(const std::vector<double>& samples) {
    // For 1, 1, 0.04, 0 the result is 0.96, the drop from the second sample to the third. Fewer
    // than two samples give 0. fmax passes over a NAN, but value() has already failed the test
    // where one arises.
    double largest = 0.0;
    for (size_t i = 1; i < samples.size(); ++i) {
        largest = std::fmax(largest, std::fabs(samples[i] - samples[i - 1]));
    }
    return largest;
}

// Pixels of a row or a column, from `from` to `to` by `step`.
std::vector<std::pair<int, int>> row(int y, int fromX, int toX, int step) {
    // The end is included when the steps land on it: from 240 to 400 by 5 gives 33 pixels. The
    // step must be above zero, or the loop does not end.
    std::vector<std::pair<int, int>> pixels;
    for (int x = fromX; x <= toX; x += step) {
        pixels.push_back({x, y});
    }
    return pixels;
}

// From 440 to 482 by 6 gives eight pixels, both ends among them. The step must be above zero here
// as well.
std::vector<std::pair<int, int>> column(int x, int fromY, int toY, int step) {
    std::vector<std::pair<int, int>> pixels;
    for (int y = fromY; y <= toY; y += step) {
        pixels.push_back({x, y});
    }
    return pixels;
}

// How many of the samples are at least half of the largest: the width at half height along the
// line, in samples.
int widthAtHalfHeight(const std::vector<double>& samples) {
    // The samples must not be empty, because the largest one is read at once. For 0.1, 0.4, 1.0,
    // 0.6, 0.2 the half is 0.5 and the count is 2. The count does not ask whether the samples are
    // neighbours, so the line should cross one highlight. If every sample is 0, all of them count.
    const double peak = *std::max_element(samples.begin(), samples.end());
    return static_cast<int>(
        std::count_if(samples.begin(), samples.end(), [&](double v) { return v >= peak / 2.0; }));
}

// The start state of the program, as it saves it before any key.
const DemoState& programStart(const std::string& display) {
    // The program is run for this once in the test process, on the display of the first caller;
    // later calls get the same state whatever display they name. The static object also lets
    // LessonRunner keep a reference to it.
    static const DemoState state = [&] {
        const std::unique_ptr<DemoProcess> demo =
            runDemoToEnd(display, {"--frames", "1", "--save-state", "-"});
        // With "-" the state goes to standard output, where other text may stand before it, so
        // reading starts at the state's own heading. Without that heading find() gives npos and
        // substr() throws.
        const StateReading reading =
            parseState(demo->stdoutText().substr(demo->stdoutText().find("# Phong Demo state")),
                       DemoState{}, demoStateLimits());
        // An ASSERT cannot stand in a function that returns a value, so a fault is recorded here
        // and the state is handed on as far as it was read.
        EXPECT_TRUE(reading.ok) << reading.fault;
        return reading.state;
    }();
    return state;
}

// Runs lessons through the real program and probes their pixels.
class LessonRunner {
public:
    // The folder is held by reference and has to outlive the runner. The first runner made in the
    // process also starts the program once, to learn its start state.
    LessonRunner(const std::string& display, const TempFolder& folder)
        : display(display), folder(folder), start(programStart(display)) {}

    // The probe's reports of the pixels in lesson N, after its action A (from 1; 0 for the
    // lesson's own state) and then the keys.
    std::vector<Report> probe(int lesson, int action, const std::string& keys,
                              const std::vector<std::pair<int, int>>& pixels,
                              const std::string& workDir = PHONG_BUILD_DIR,
                              const Arguments& more = {}) {
        // One run of the program serves the whole list of pixels, with one --probe for each.
        // Callers take the reports by their place in that list, so the order of the pixels matters
        // to them.
        Arguments arguments = startOf(lesson, action);
        arguments.insert(arguments.end(), more.begin(), more.end());
        if (!keys.empty()) {
            arguments.insert(arguments.end(), {"--keys", keys});
        }
        arguments.insert(arguments.end(), {"--frames", "1"});
        for (const auto& pixel : pixels) {
            arguments.push_back("--probe");
            arguments.push_back(std::to_string(pixel.first) + "," + std::to_string(pixel.second));
        }
        const std::unique_ptr<DemoProcess> demo = runDemoToEnd(display, arguments, workDir);
        // Kept for claims about the report's wording, which parseReports does not store.
        last = demo->stdoutText();
        EXPECT_EQ(demo->exitStatus(), 0) << demo->stderrText();
        EXPECT_EQ(demo->stderrText(), "");
        EXPECT_EQ(demo->stdoutText().find("OpenGL ERROR"), std::string::npos);
        std::vector<Report> reports = parseReports(demo->stdoutText());
        // A wrong number of reports is recorded without stopping. Callers that use at(0) throw if
        // none came back.
        EXPECT_EQ(reports.size(), pixels.size());
        return reports;
    }

    // The plot of the line from X1,Y1 to X2,Y2 in lesson N after its action A (0 for none).
    std::vector<PlotPixel> plot(int lesson, int action, const std::string& keys, int x1, int y1,
                                int x2, int y2) {
        // Builds the same starting state as probe(), so that a claim may compare plotted and
        // probed values of one lesson and action.
        Arguments arguments = startOf(lesson, action);
        if (!keys.empty()) {
            arguments.insert(arguments.end(), {"--keys", keys});
        }
        // The two ends go into one argument, as in "300,425,410,425".
        arguments.insert(arguments.end(), {"--frames", "1", "--plot",
                                           std::to_string(x1) + "," + std::to_string(y1) + "," +
                                               std::to_string(x2) + "," + std::to_string(y2)});
        const std::unique_ptr<DemoProcess> demo = runDemoToEnd(display, arguments);
        EXPECT_EQ(demo->exitStatus(), 0) << demo->stderrText();
        EXPECT_EQ(demo->stderrText(), "");
        return parsePlot(demo->stdoutText());
    }

    // One column of a plot, pixel by pixel.
    std::vector<double> plotted(int lesson, int action, const std::string& keys, int x1, int y1,
                                int x2, int y2, const std::string& column) {
        std::vector<double> found;
        // Each call runs the program anew, so a claim that needs two columns of one line is
        // cheaper with a single plot().
        for (const PlotPixel& pixel : plot(lesson, action, keys, x1, y1, x2, y2)) {
            found.push_back(pixel.value(column));
        }
        return found;
    }

    // One value of each report, in order.
    std::vector<double> values(int lesson, int action, const std::string& keys,
                               const std::vector<std::pair<int, int>>& pixels,
                               const std::string& name, size_t component = 0) {
        std::vector<double> found;
        // Also one new run for each call. Values that belong to one state are best asked for with
        // their pixels in one list, as lesson 2 does for the raised light.
        for (const Report& report : probe(lesson, action, keys, pixels)) {
            found.push_back(report.value(name, component));
        }
        return found;
    }

private:
    // --lesson N, or after an action the state it leaves as a state file: the program's start
    // state, the lesson's over it and the action's over that, with the action's keys pressed
    // first, as the lesson window's button does.
    Arguments startOf(int lesson, int action) {
        // Without an action the program applies the lesson itself. With one, the state is built
        // here in up to three layers, each written to a file for the next step. Both numbers count
        // from 1, and at() throws for one that is not there.
        if (action == 0) {
            return {"--lesson", std::to_string(lesson)};
        }
        std::vector<std::string> paths;
        std::string error;
        EXPECT_TRUE(lessonFiles(kLessons, paths, error)) << error;
        const LessonReading reading = readLessonFile(paths.at(lesson - 1), lessonLimits());
        EXPECT_TRUE(reading.ok) << reading.fault;
        const LessonAction& step = reading.lesson.actions.at(action - 1);
        // The lesson's text is laid over the program's start state, so a field it does not name
        // keeps its start value. It is parsed with kLessonTable, because it also holds the
        // lesson's own table; the state texts further down are parsed without that.
        const StateReading lessonState =
            parseState(reading.stateText, start, demoStateLimits(), kLessonTable);
        EXPECT_TRUE(lessonState.ok) << lessonState.fault;
        // The file names are fixed, so each call writes over the files of the call before. That
        // works because a run has ended before the next state is built.
        const std::string lessonFile =
            folder.write("lesson.toml", stateText(lessonState.state, demoStateLimits()));
        // From here on arguments[1] names the file with the newest state; the step for the
        // action's state text relies on it.
        Arguments arguments = {"--state", lessonFile};
        if (!step.keys.empty()) {
            // The keys act on the lesson's state: a state file of that, then the keys.
            const std::string keyedFile = folder.file("keyed.toml");
            // The program itself turns the keys into a state: it starts from the lesson's file,
            // takes the keys and saves the outcome, so no meaning of a key is repeated in the
            // test.
            const std::unique_ptr<DemoProcess> demo =
                runDemoToEnd(display, {"--state", lessonFile, "--keys", step.keys, "--frames", "1",
                                       "--save-state", keyedFile});
            EXPECT_EQ(demo->exitStatus(), 0) << demo->stderrText();
            arguments = {"--state", keyedFile};
        }
        if (!step.stateText.empty()) {
            // Reads the keyed file if keys were pressed, otherwise the lesson's file. Hence the
            // action's fields win over what the keys set; in the other order a key could change a
            // field that the action had just fixed.
            const StateReading before =
                parseState(readWholeFile(arguments[1]), start, demoStateLimits());
            EXPECT_TRUE(before.ok) << before.fault;
            // Parsed over the state before it, so that an action which names one field leaves the
            // others as the lesson and the keys left them.
            const StateReading after = parseState(step.stateText, before.state, demoStateLimits());
            EXPECT_TRUE(after.ok) << after.fault;
            arguments = {"--state",
                         folder.write("action.toml", stateText(after.state, demoStateLimits()))};
        }
        return arguments;
    }

public:
    // Each probe() replaces it, also through values(), while plot() leaves it alone. A claim has
    // to search it before its next probe.
    std::string last;  // the output of the last probe

private:
    // Members are set up in this order, whatever order the constructor lists them in.
    std::string display;
    const TempFolder& folder;
    const DemoState& start;
};

// One row of the table: the lesson's number from 1, the words shown when the proof fails, and the
// proof itself. A lesson may have several rows, as lesson 1 does.
struct Claim {
    int lesson;
    const char* says;
    std::function<void(LessonRunner&)> proof;
};

// What each lesson's text says can be seen, and the probe's proof of it.
const std::vector<Claim>& claims() {
    // The proofs capture nothing and get all they need from the runner, so each can run alone. A
    // row's position is the test's parameter and part of its name; a row put in the middle
    // renumbers those after it.
    static const std::vector<Claim> table = {
        {1, "ambient alone: the floor is one flat colour, Ma times the ambient light",
         [](LessonRunner& run) {
             const std::vector<Report> floor =
                 run.probe(1, 0, "", {{220, 470}, {580, 475}, {320, 372}});
             for (const Report& report : floor) {
                 // Guards the numbers below, which hold for the floor's material alone. An ASSERT
                 // in a proof leaves that proof and not the test that called it.
                 ASSERT_EQ(report.object, "floor grid");
                 // Ma (0.5, 0.2, 0.2) times the global ambient 0.1 and the lights' ambient.
                 EXPECT_NEAR(report.value("computed", 0), 0.5 * (0.1 + 0.1 + 0.05), 1e-4);
                 // Green gets one term of 0.1 more than red. Red comes to 0.5 times 0.25, which is
                 // 0.125, and green to 0.2 times 0.35, which is 0.07.
                 EXPECT_NEAR(report.value("computed", 1), 0.2 * (0.1 + 0.1 + 0.05 + 0.1), 1e-4);
                 // The tolerance is two steps of an 8-bit colour channel, about 0.008, as a drawn
                 // colour cannot be as fine as a computed one.
                 EXPECT_NEAR(report.value("drawn", 0), report.value("computed", 0), 2.0 / 255);
             }
         }},
        {1, "specular alone: the scene is almost black and the floor gets no highlight",
         [](LessonRunner& run) {
             // Twenty pixels along the floor's front, from x 210 to 590, so that a highlight
             // anywhere on that stretch is likely to meet one.
             for (const Report& report : run.probe(1, 4, "", row(470, 210, 590, 20))) {
                 ASSERT_EQ(report.object, "floor grid");
                 // Less than one step of an 8-bit channel. Red stands for the colour here.
                 EXPECT_LT(report.value("computed", 0), 1.0 / 255) << report.x;
             }
         }},
        {2, "N\u00B7L near the low light is more than three times N\u00B7L far from it",
         [](LessonRunner& run) {
             const std::vector<double> near = run.values(2, 0, "", {{220, 470}}, "1 NdotL");
             const std::vector<double> far = run.values(2, 0, "", {{580, 475}}, "1 NdotL");
             // The comparison is strict, so a light that reaches neither point, with 0 on both
             // sides, fails too.
             EXPECT_GT(near[0], 3.0 * far[0]);
             // Raised to its usual height, the light makes the near end less than twice as
             // bright as the far end.
             const std::vector<double> high =
                 run.values(2, 1, "", {{220, 470}, {580, 475}}, "1 NdotL");
             // Both pixels come from one run, in the order asked for: first the near end, then the
             // far end.
             EXPECT_LT(high[0], 2.0 * high[1]);
         }},
        {3, "a larger exponent makes the highlight narrower: four times, half as wide",
         [](LessonRunner& run) {
             // Thirty-three samples, five pixels apart, shared by the three runs so that their
             // widths can be compared. One sample of width therefore stands for five pixels.
             const auto line = row(400, 240, 400, 5);
             const int wide = widthAtHalfHeight(run.values(3, 1, "", line, "1 powOrOne(k, n)"));
             const int middle = widthAtHalfHeight(run.values(3, 2, "", line, "1 powOrOne(k, n)"));
             const int narrow = widthAtHalfHeight(run.values(3, 3, "", line, "1 powOrOne(k, n)"));
             EXPECT_GT(wide, middle);
             EXPECT_GT(middle, narrow);
             // Near its peak the power of a cosine falls off like a bell whose width goes with one
             // over the square root of the exponent, so four times the exponent halves it. Widths
             // are whole samples, hence the margin: from a wide count of 24, the middle one may be
             // 8 to 16.
             EXPECT_NEAR(middle, wide / 2.0, wide / 6.0);
             EXPECT_NEAR(narrow, middle / 2.0, middle / 6.0);
             // The brightest point stays where it is.
             const std::vector<double> peak =
                 run.values(3, 3, "", {{320, 400}}, "1 powOrOne(k, n)");
             // At the narrowest highlight a pixel stays this near to 1 only if it lies almost at
             // the centre, so a shifted peak would show here.
             EXPECT_GT(peak[0], 0.95);
         }},
        {4,
         "N\u00B7H's highlight is half as wide across, as R\u00B7V's at four times the "
         "exponent, and fades more slowly towards the viewer",
         [](LessonRunner& run) {
             // Every width in this claim is counted on this one line, so the counts can be set
             // against each other directly.
             const auto across = row(400, 240, 400, 5);
             const int reflected =
                 widthAtHalfHeight(run.values(4, 0, "", across, "1 powOrOne(k, n)"));
             const int halfway =
                 widthAtHalfHeight(run.values(4, 1, "", across, "1 powOrOne(k, n)"));
             const int reflectedAt400 =
                 widthAtHalfHeight(run.values(4, 3, "", across, "1 powOrOne(k, n)"));
             // If the reflected highlight covers 18 samples, the halfway one has to cover 6 to 12.
             EXPECT_NEAR(halfway, reflected / 2.0, reflected / 6.0);
             // May differ by one sample, which is five pixels on this line.
             EXPECT_NEAR(halfway, reflectedAt400, 1);
             const auto towards = column(320, 440, 482, 6);
             const std::vector<double> r = run.values(4, 0, "", towards, "1 powOrOne(k, n)");
             const std::vector<double> h = run.values(4, 1, "", towards, "1 powOrOne(k, n)");
             // Asked of each of the eight rows and not of an average, so one row where N·H is no
             // brighter fails and is named.
             for (size_t i = 0; i < r.size(); ++i) {
                 EXPECT_GT(h[i], r[i]) << "row " << towards[i].second;
             }
         }},
        {5,
         "without the local viewer V is (0, 0, 1) everywhere; with it V leans to the eye "
         "and the highlight moves right",
         [](LessonRunner& run) {
             // One pixel on each side of the picture's middle. The signs tested below depend on
             // this order, left before right.
             const std::vector<std::pair<int, int>> sides = {{240, 470}, {560, 470}};
             for (const Report& report : run.probe(5, 0, "", sides)) {
                 // Compared exactly, as a constant direction needs no tolerance. The second
                 // component is not looked at.
                 EXPECT_EQ(report.value("V to the viewer", 0), 0.0);
                 EXPECT_EQ(report.value("V to the viewer", 2), 1.0);
             }
             const std::vector<Report> local = run.probe(5, 1, "", sides);
             // The eye is in front of the middle, so V leans right from the left pixel and left
             // from the right one. Opposite signs rule out a V that is merely tilted the same way
             // everywhere.
             EXPECT_GT(local[0].value("V to the viewer", 0), 0.05);
             EXPECT_LT(local[1].value("V to the viewer", 0), -0.05);
             // Gives the place of the first largest sample. The plot has a sample for each pixel,
             // so a place is a distance in pixels from x 240.
             const auto peak = [](const std::vector<double>& samples) {
                 return std::max_element(samples.begin(), samples.end()) - samples.begin();
             };
             // The names speak of the viewer: `far` is the run without the local viewer, `near`
             // the one with it. Both plot the same line.
             const auto far = run.plotted(5, 0, "", 240, 400, 400, 400, "light1.specular.r");
             const auto near = run.plotted(5, 1, "", 240, 400, 400, 400, "light1.specular.r");
             // The highlight has to move by at least ten pixels, and to the right: a move to the
             // left gives a negative difference.
             EXPECT_GE(peak(near) - peak(far), 10);
             // The highlight must also lose some of its peak when the viewer becomes local.
             EXPECT_LT(*std::max_element(near.begin(), near.end()),
                       *std::max_element(far.begin(), far.end()));
         }},
        {6,
         "at mesh 4 Gouraud's pool is off the textbook's by more than 0.1 where Phong is "
         "within 2/255; at mesh 40 Gouraud comes within 0.02",
         [](LessonRunner& run) {
             // A single pixel at the rim of the light's pool, where colours blended from distant
             // vertices are furthest from those computed at the pixel.
             const std::vector<std::pair<int, int>> edge = {{340, 425}};
             const Report gouraud = run.probe(6, 0, "", edge).at(0);
             const Report phong = run.probe(6, 1, "", edge).at(0);
             ASSERT_EQ(phong.object, "floor grid");
             // Takes the largest difference among the three channels, so one channel that is
             // clearly off is enough. Phong's computed colour is the measure for Gouraud's.
             double off = 0.0;
             for (size_t c = 0; c < 3; ++c) {
                 off = std::fmax(
                     off, std::fabs(gouraud.value("computed", c) - phong.value("computed", c)));
                 EXPECT_NEAR(phong.value("drawn", c), phong.value("computed", c), 2.0 / 255);
             }
             EXPECT_GT(off, 0.1);
             const Report fine = run.probe(6, 5, "", edge).at(0);
             // The same action followed by the key "p", which gives the Phong picture of the fine
             // mesh. The two runs then differ in the shading alone.
             const Report finePhong = run.probe(6, 5, "p", edge).at(0);
             for (size_t c = 0; c < 3; ++c) {
                 EXPECT_NEAR(fine.value("computed", c), finePhong.value("computed", c), 0.02);
             }
             // The view of the spot factor: Gouraud's ramps across the pool's edge, blended
             // from the vertices, where Phong's jumps from 0 to above 0.95.
             const std::vector<std::pair<int, int>> rim = {{320, 425}, {330, 425}, {340, 425}};
             for (const Report& blended : run.probe(6, 3, "", rim)) {
                 // Strictly between the two ends at each of the three pixels: a blend of lit and
                 // unlit vertices, with no sharp edge in it.
                 EXPECT_GT(blended.value("computed", 0), 0.05) << blended.x;
                 EXPECT_LT(blended.value("computed", 0), 0.9) << blended.x;
             }
             for (const Report& sharp : run.probe(6, 3, "p", rim)) {
                 const double spot = sharp.value("computed", 0);
                 // Zero is compared exactly, because outside the cone the factor is cut off and
                 // not faded. A value such as 0.5 would mean a soft edge and fails.
                 EXPECT_TRUE(spot == 0.0 || spot > 0.95) << sharp.x << ": " << spot;
             }
             // The probe's vertices and weights make Gouraud's colour: their blend, where the
             // lit colour at the pixel itself is Phong's.
             double weights = 0.0;
             // Vertices count from 1, as in the names that parseReports makes.
             for (int v = 1; v <= 3; ++v) {
                 weights += gouraud.value("vertex " + std::to_string(v) + " weight");
             }
             // The three weights place the pixel inside its triangle and so sum to 1, but for the
             // rounding of printed numbers.
             EXPECT_NEAR(weights, 1.0, 1e-3);
             for (size_t c = 0; c < 3; ++c) {
                 double blend = 0.0;
                 for (int v = 1; v <= 3; ++v) {
                     const std::string vertex = "vertex " + std::to_string(v) + " ";
                     // Each vertex's colour counts by its weight: weights 0.2, 0.3 and 0.5 with
                     // reds 1, 0 and 0.4 give 0.4.
                     blend +=
                         gouraud.value(vertex + "weight") * gouraud.value(vertex + "colour", c);
                 }
                 EXPECT_NEAR(blend, gouraud.value("computed", c), 1e-3);
                 // The Gouraud report holds two colours for the pixel: the blend that is drawn,
                 // and the lighting worked out at the pixel itself, which has to agree with the
                 // Phong run.
                 EXPECT_NEAR(gouraud.value("lit colour (clamped)", c), phong.value("computed", c),
                             1e-3);
             }
         }},
        {7,
         "the spot's rim falls from full to zero between neighbouring pixels; at exponent "
         "50 it is soft and at cosine 0.9 the pool is larger",
         [](LessonRunner& run) {
             // A plot is used and not spaced probes, since the claim is about neighbouring pixels:
             // 111 samples from x 300 to 410.
             const auto hard = run.plotted(7, 0, "", 300, 425, 410, 425, "light4.spot");
             EXPECT_GT(largestStep(hard), 0.9);
             EXPECT_NEAR(*std::max_element(hard.begin(), hard.end()), 1.0, 1e-3);
             const auto soft = run.plotted(7, 1, "", 300, 425, 410, 425, "light4.spot");
             // No two neighbours may differ by 0.1, yet the next check wants a peak above 0.95.
             // Together they tell a soft edge from a spot that has gone dark, which would have
             // small steps too.
             EXPECT_LT(largestStep(soft), 0.1);
             EXPECT_GT(*std::max_element(soft.begin(), soft.end()), 0.95);
             const auto wide = run.plotted(7, 2, "", 300, 425, 410, 425, "light4.spot");
             const auto lit = [](const std::vector<double>& samples) {
                 return std::count_if(samples.begin(), samples.end(),
                                      [](double v) { return v > 0.0; });
             };
             // Counts pixels with any light along the same line. With 60 lit pixels in the hard
             // spot the wider one needs at least 66.
             EXPECT_GT(lit(wide), lit(hard) + 5);
         }},
        {8, "attenuated, att near the light is more than twice att far from it; off, both 1",
         [](LessonRunner& run) {
             // The near corner comes first; att[0] and att[1] below follow this order.
             const std::vector<std::pair<int, int>> corners = {{220, 470}, {580, 475}};
             const std::vector<double> att = run.values(8, 0, "", corners, "1 att");
             EXPECT_GT(att[0], 2.0 * att[1]);
             // Even near the light the factor must have some effect; 1 would mean no attenuation
             // there.
             EXPECT_LT(att[0], 1.0);
             for (const double off : run.values(8, 1, "", corners, "1 att")) {
                 // Exactly 1, since switched off the factor is a constant.
                 EXPECT_EQ(off, 1.0);
             }
         }},
        {9,
         "with Fresnel the water's highlight is many times brighter at grazing light, and "
         "F falls to Ms with the light above",
         [](LessonRunner& run) {
             const std::vector<std::pair<int, int>> ripple = {{500, 410}};
             const Report fresnel = run.probe(9, 0, "", ripple).at(0);
             ASSERT_EQ(fresnel.object, "ripple surface");
             const Report plain = run.probe(9, 1, "", ripple).at(0);
             EXPECT_GT(fresnel.value("1 s specular", 0), 5.0 * plain.value("1 s specular", 0));
             // Keeps the comparison above from being empty: against a plain highlight of 0, any
             // positive value would count as five times brighter.
             EXPECT_GT(plain.value("1 s specular", 0), 0.0);
             // The factor itself is checked at both ends, above 0.3 in grazing light and below 0.1
             // with the light overhead, so the brighter highlight can be put down to F.
             EXPECT_GT(fresnel.value("1 F Schlick-Fresnel", 0), 0.3);
             const Report above = run.probe(9, 2, "", ripple).at(0);
             EXPECT_LT(above.value("1 F Schlick-Fresnel", 0), 0.1);
         }},
        {10,
         "with the shipped shader the probe marks nothing; after a half-Lambert edit it "
         "marks the floor's values",
         [](LessonRunner& run) {
             const std::vector<std::pair<int, int>> floor = {{300, 450}};
             const Report shipped = run.probe(10, 0, "", floor).at(0);
             EXPECT_FALSE(shipped.marked);
             // Searched before the second probe, which replaces run.last.
             EXPECT_NE(run.last.find("(none: the shader and the textbook agree here)"),
                       std::string::npos);
             // The program is started in a folder of its own with the edited shader, so the
             // shipped file stays untouched for other tests.
             const TempFolder work("phong-lesson-edit");
             ASSERT_TRUE(work.ok());
             work.write(kShaderFileName, replaced(shippedShaderFile(), "t.NdotL = dot(N, t.L);",
                                                  "t.NdotL = 0.5 * dot(N, t.L) + 0.5;"));
             // The program looks for its lessons in the folder it runs in, so the real ones are
             // linked there; without the link --lesson 10 would find none.
             ASSERT_EQ(symlink(kLessons.c_str(), work.file("lessons").c_str()), 0);
             const Report edited = run.probe(10, 0, "", floor, work.path()).at(0);
             EXPECT_TRUE(edited.marked);
             // Shows that the report holds the running shader's value and not the textbook's: a
             // shipped value of 0.6 has to become 0.8.
             EXPECT_NEAR(edited.value("1 NdotL"), 0.5 * shipped.value("1 NdotL") + 0.5, 1e-3);
             // run.last now belongs to the edited run, where the line that says nothing differs
             // must be gone.
             EXPECT_EQ(run.last.find("(none: the shader and the textbook agree here)"),
                       std::string::npos);
         }},
        {11,
         "the probe explains the model's pixel as the floor's: its name and material, "
         "drawn and computed within 2/255; --model puts a learner's model in its place",
         [](LessonRunner& run) {
             const std::vector<std::pair<int, int>> model = {{320, 330}};
             const Report vase = run.probe(11, 0, "", model).at(0);
             EXPECT_EQ(vase.object, "model vase.obj");
             for (size_t c = 0; c < 3; ++c) {
                 EXPECT_NEAR(vase.value("drawn", c), vase.value("computed", c), 2.0 / 255);
             }
             // Two black colours would agree as well; a lit green channel shows that the agreement
             // above means something.
             EXPECT_GT(vase.value("computed", 1), 0.1);
             // The extra arguments follow --lesson 11, so the lesson's state stays the same and
             // the model alone is exchanged. The pixel is the same one, which the other model
             // therefore has to cover.
             const Report own =
                 run.probe(11, 0, "", model, PHONG_BUILD_DIR,
                           {"--model", std::string(PHONG_FIXTURE_DIR) + "/model/quad.obj"})
                     .at(0);
             // The report names the model by its file name without the folder.
             EXPECT_EQ(own.object, "model quad.obj");
             for (size_t c = 0; c < 3; ++c) {
                 EXPECT_NEAR(own.value("drawn", c), own.value("computed", c), 2.0 / 255);
             }
         }},
    };
    return table;
}

// Every test gets a display and a folder of its own, as GoogleTest makes a new fixture for each.
// The start state is the exception: programStart() keeps it across tests.
class Lessons : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running, so the tests below may use
        // both without asking again.
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(folder.ok());
    }

    VirtualDisplay display;
    TempFolder folder{"phong-lessons"};
};

// The parameter is a position in claims() and not a lesson's number.
class LessonClaim : public Lessons, public ::testing::WithParamInterface<size_t> {};

}  // namespace

// The expected list is built with the same reader that the other tests use, from the source
// folder, and compared with the whole of the program's output. A lesson that is missing, added or
// out of order shows up as a difference.
TEST(LessonList, OneLinePerLessonNumberAndTitleAndStatusZero) {
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(lessonFiles(kLessons, paths, error)) << error;
    std::string expected;
    for (size_t i = 0; i < paths.size(); ++i) {
        const LessonReading reading = readLessonFile(paths[i], lessonLimits());
        expected += std::to_string(i + 1) + " " + reading.lesson.title + "\n";
    }
    // Without a display: the list opens no window.
    DemoProcess demo("", PHONG_BUILD_DIR, {}, {"--list-lessons"});
    ASSERT_TRUE(demo.waitForExit());
    EXPECT_EQ(demo.exitStatus(), 0);
    EXPECT_EQ(demo.stdoutText(), expected);
    EXPECT_EQ(demo.stderrText(), "");
    EXPECT_GE(paths.size(), 10u) << "the lessons go through every idea of the model";
}

// Goes through the failures in turn in one folder: first no lessons at all, then one good and one
// faulty file. Listing ends with status 1, starting in a lesson that cannot be used with status 2.
TEST(LessonList, AFaultyLessonOrNoneIsSaidWithItsFileAndLine) {
    const TempFolder work("phong-lesson-folder");
    ASSERT_TRUE(work.ok());
    DemoProcess none("", work.path(), {}, {"--list-lessons"});
    ASSERT_TRUE(none.waitForExit());
    EXPECT_EQ(none.exitStatus(), 1);
    EXPECT_EQ(none.stdoutText(), "");
    EXPECT_EQ(none.stderrText(), "phong-demo: the folder 'lessons' cannot be read\n");

    ASSERT_EQ(mkdir(work.file("lessons").c_str(), 0700), 0);
    work.write("lessons/01-good.toml",
               "[lesson]\ntitle = \"Good\"\nlook = \"L\"\nwhy = \"W\"\ntry = \"T\"\n");
    // The fault stands on the fifth line, counting the empty one, and the message has to give that
    // number.
    work.write("lessons/02-bad.toml", "[lesson]\ntitle = \"Bad\"\n\n[mesh]\nresolution = 2\n");
    DemoProcess list("", work.path(), {}, {"--list-lessons"});
    ASSERT_TRUE(list.waitForExit());
    EXPECT_EQ(list.exitStatus(), 1);
    // The good lesson is still listed: a fault in one file costs the status but not the lines of
    // the others.
    EXPECT_EQ(list.stdoutText(), "1 Good\n");
    EXPECT_EQ(list.stderrText(),
              "phong-demo: lesson 2: lessons/02-bad.toml: line 5: mesh.resolution: 2 is outside "
              "3 to 80\n");

    // Starting in a faulty lesson, or one that is not there, is a bad argument.
    const struct {
        const char* lesson;
        std::string fault;
    } cases[] = {
        {"2", "--lesson 2: lessons/02-bad.toml: line 5: mesh.resolution: 2 is outside 3 to 80"},
        {"3", "--lesson 3: there are lessons 1 to 2"},
    };
    // The refusals come without a display too, so the argument is judged before a window is
    // opened.
    for (const auto& c : cases) {
        DemoProcess demo("", work.path(), {}, {"--lesson", c.lesson});
        ASSERT_TRUE(demo.waitForExit());
        EXPECT_EQ(demo.exitStatus(), 2);
        EXPECT_EQ(demo.stdoutText(), "");
        EXPECT_EQ(demo.stderrText(), refusalLine(c.fault) + "\n");
    }
}

TEST_F(Lessons, ALessonStartsInItsStateAsTheSameStateFileWouldWithItsWindowShown) {
    // Lesson 4's state, as a state file, draws the same scene, prints the same and saves the
    // same state; the lesson adds its window over the scene's empty top left.
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(lessonFiles(kLessons, paths, error)) << error;
    const LessonReading reading = readLessonFile(paths.at(3), lessonLimits());
    ASSERT_TRUE(reading.ok) << reading.fault;
    // The text is written as the lesson's file holds it, with the lesson's own table, which is why
    // the run below warns.
    const std::string asState = folder.write("state.toml", reading.stateText);
    const std::string lessonShot = folder.file("lesson.png");
    const std::string stateShot = folder.file("state.png");
    // Both runs take the same number of frames before the picture, so that anything that moves
    // stands at the same place in both.
    const std::unique_ptr<DemoProcess> lesson = runDemoToEnd(
        display.name(),
        {"--lesson", "4", "--frames", "2", "--screenshot", lessonShot, "--save-state", "-"});
    const std::unique_ptr<DemoProcess> state = runDemoToEnd(
        display.name(),
        {"--state", asState, "--frames", "2", "--screenshot", stateShot, "--save-state", "-"});
    EXPECT_EQ(lesson->exitStatus(), 0);
    EXPECT_EQ(lesson->stderrText(), "");
    // The state file warns of the lesson's table, which it does not know.
    EXPECT_NE(state->stderrText().find("unknown field 'lesson' is ignored"), std::string::npos);
    // Standard output includes the saved state because of "-", so this one comparison covers the
    // printed text and the state.
    EXPECT_EQ(lesson->stdoutText(), state->stdoutText());

    const Image withWindow = loadPng(lessonShot);
    const Image without = loadPng(stateShot);
    ASSERT_EQ(withWindow.width, without.width);
    ASSERT_EQ(withWindow.height, without.height);
    // Differing pixels are counted on both sides of the window's bounds: many are wanted inside,
    // none outside.
    int inside = 0, outside = 0;
    for (int y = 0; y < without.height; ++y) {
        for (int x = 0; x < without.width; ++x) {
            const Rgb a = withWindow.at(x, y), b = without.at(x, y);
            const bool same = a.r == b.r && a.g == b.g && a.b == b.b;
            // The window stands within the top left 360 by 270 pixels.
            (x < 360 && y < 270 ? inside : outside) += same ? 0 : 1;
        }
    }
    // The area has 360 times 270, or 97200 pixels; about a fifth of them must differ, far more
    // than a stray line of text would change.
    EXPECT_GT(inside, 20000) << "the lesson's window is in the picture";
    EXPECT_EQ(outside, 0) << "the scene is the state's";
}

// Proves the plot in two steps for each lesson: the curves and the saved line at the usual size,
// then the line in the scene at a wider one. The scene without the lesson's windows comes from a
// state file of the same text.
TEST_F(Lessons, ALessonsPlotShowsThePlotWindowAndItsLineOverTheStatesScene) {
    const struct {
        int lesson;
        int line[4];
    } cases[] = {{3, {240, 400, 400, 400}}, {7, {300, 425, 410, 425}}};
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(lessonFiles(kLessons, paths, error)) << error;
    // The right and lower edges are not part of the rectangle, so its pixels number width times
    // height.
    const auto inside = [](const PanelRect& r, int x, int y) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("lesson " + std::to_string(c.lesson));
        const LessonReading reading = readLessonFile(paths.at(c.lesson - 1), lessonLimits());
        ASSERT_TRUE(reading.ok) << reading.fault;
        const std::string asState = folder.write("state.toml", reading.stateText);
        const std::string shot = folder.file("lesson.png");
        // Each run writes its picture to the same file. It is loaded before the function returns,
        // so the next run may write over it.
        const auto run = [&](const Arguments& arguments) {
            Arguments all = arguments;
            all.insert(all.end(), {"--frames", "2", "--screenshot", shot});
            const std::unique_ptr<DemoProcess> demo = runDemoToEnd(display.name(), all);
            EXPECT_EQ(demo->exitStatus(), 0);
            // A state file warns of the lesson's table, which it does not know.
            EXPECT_EQ(demo->stderrText().empty(), all.front() == "--lesson") << demo->stderrText();
            return std::make_pair(loadPng(shot), demo->stdoutText());
        };
        const std::string number = std::to_string(c.lesson);

        // In the lesson's own window the plot window draws the surface's curves along the line,
        // and the state saved holds the line.
        const auto [own, saved] = run({"--lesson", number, "--save-state", "-"});
        // The saved text is searched for the fields as they are written, for lesson 3 "plot_from =
        // [240, 400]" and "plot_to = [400, 400]".
        EXPECT_NE(saved.find("plot = true"), std::string::npos) << saved;
        EXPECT_NE(saved.find("plot_from = [" + std::to_string(c.line[0]) + ", " +
                             std::to_string(c.line[1]) + "]"),
                  std::string::npos)
            << saved;
        EXPECT_NE(saved.find("plot_to = [" + std::to_string(c.line[2]) + ", " +
                             std::to_string(c.line[3]) + "]"),
                  std::string::npos)
            << saved;
        // The expected place is worked out by the program's own function from the picture's size,
        // so the test follows if the window's place changes.
        const PanelRect plot = plotWindowStartPlace(1.0f, own.width, own.height);
        int curves = 0;
        for (int y = 0; y < own.height; ++y) {
            for (int x = 0; x < own.width; ++x) {
                // The computed colour's red and blue and the spot factor, in their curves'
                // colours.
                const Rgb a = own.at(x, y);
                // The colours have to match exactly, so pixels blended at a curve's edge do not
                // count. More than 150 matches in the window are asked for below.
                const bool red = a.r == 255 && a.g == 80 && a.b == 80;
                const bool blue = a.r == 100 && a.g == 140 && a.b == 255;
                const bool spot = a.r == 255 && a.g == 255 && a.b == 60;
                curves += inside(plot, x, y) && (red || blue || spot) ? 1 : 0;
            }
        }
        EXPECT_GT(curves, 150);

        // Wide enough for the line to show beside the plot window, which opens at the bottom
        // right: the line in its colour from end to end, and the state's scene elsewhere.
        const Arguments wide = {"--size", "1200x600"};
        // The size is added at the end because `run` looks at the first argument to decide whether
        // a warning is expected.
        Arguments lesson = {"--lesson", number}, state = {"--state", asState};
        lesson.insert(lesson.end(), wide.begin(), wide.end());
        state.insert(state.end(), wide.begin(), wide.end());
        const Image shown = run(lesson).first;
        const Image scene = run(state).first;
        ASSERT_EQ(shown.width, 1200);
        ASSERT_EQ(scene.width, 1200);
        // Worked out again, as the place depends on the size of the picture.
        const PanelRect widePlot = plotWindowStartPlace(1.0f, shown.width, shown.height);
        const int lineY = c.line[1];
        int onTheLine = 0, changedInPlot = 0, elsewhere = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const Rgb a = shown.at(x, y), b = scene.at(x, y);
                const bool same = a.r == b.r && a.g == b.g && a.b == b.b;
                // The order of the cases matters: the plot window is drawn over the scene, so its
                // pixels are taken out first. Next come the line and a margin of one pixel around
                // it, where changes are allowed but not counted as the line unless they are on its
                // row.
                if (inside(widePlot, x, y)) {
                    changedInPlot += same ? 0 : 1;
                } else if (std::abs(y - lineY) <= 1 && x >= c.line[0] - 1 && x <= c.line[2] + 1) {
                    // Counts the row of the line itself and its exact colour; the rows beside it
                    // may hold softened edges.
                    onTheLine += y == lineY && a.r == 255 && a.g == 255 && a.b == 76 ? 1 : 0;
                } else if (x >= 360 || y >= 270) {
                    // Beside the lesson's window.
                    elsewhere += same ? 0 : 1;
                }
            }
        }
        // Nine tenths of the line's length: more than 144 pixels for lesson 3 and more than 99 for
        // lesson 7.
        EXPECT_GT(onTheLine, (c.line[2] - c.line[0]) * 9 / 10);
        // A window that covers the scene changes most of its area, where a mere frame would not
        // reach half.
        EXPECT_GT(changedInPlot, static_cast<int>(widePlot.width * widePlot.height) / 2);
        EXPECT_EQ(elsewhere, 0);
    }
}

// The number of lessons comes from the folder, so a new lesson file fails here until a row of
// claims() names its number.
TEST(LessonClaims, EveryLessonHasAClaimThatATestProves) {
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(lessonFiles(kLessons, paths, error)) << error;
    for (int lesson = 1; lesson <= static_cast<int>(paths.size()); ++lesson) {
        EXPECT_TRUE(std::any_of(claims().begin(), claims().end(),
                                [&](const Claim& claim) { return claim.lesson == lesson; }))
            << "lesson " << lesson << " claims nothing that a test proves";
    }
}

TEST_P(LessonClaim, Holds) {
    const Claim& claim = claims()[GetParam()];
    // Adds the lesson's number and the claim's words to each failure inside the proof, which by
    // itself names just a value or a pixel.
    SCOPED_TRACE("lesson " + std::to_string(claim.lesson) + ": " + claim.says);
    LessonRunner run(display.name(), folder);
    // The proof records its failures with GoogleTest as it goes, so there is no result to check
    // here.
    claim.proof(run);
}

// One test for each row of the table. claims() builds the table on first use, so its size is right
// whenever GoogleTest asks for it.
INSTANTIATE_TEST_SUITE_P(EachLesson, LessonClaim, ::testing::Range<size_t>(0, claims().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // The position makes the name unique, which GoogleTest demands:
                             // lesson 1 has two claims, named Lesson1Claim0 and Lesson1Claim1, and
                             // lesson 2's is Lesson2Claim2.
                             return "Lesson" + std::to_string(claims()[info.param].lesson) +
                                    "Claim" + std::to_string(info.param);
                         });
