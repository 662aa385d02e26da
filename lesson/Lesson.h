#pragma once
// A lesson: a state file's text with a title, a short text (what to look at, why it looks so,
// one thing to try) and "try this" actions, each a label with key commands to press and a state
// to put in place over the state then. Pure: text to a lesson record and a folder to its lesson
// files, without OpenGL; runstate/Lessons opens them, and the panel and the command line show
// them.

#include "state/StateFile.h"

#include <string>
#include <vector>

// The table of a lesson file that holds the lesson's own fields; the rest is a state file's.
constexpr const char* kLessonTable = "lesson";
// More lessons than a list can show, and more actions than a window of text holds, are not
// lessons; nor are texts longer than a few paragraphs.
constexpr int kMaxLessons = 99;
constexpr size_t kMaxLessonActions = 8;
constexpr size_t kMaxLessonTitle = 80;
constexpr size_t kMaxLessonText = 2000;

struct LessonAction {
    std::string label;
    std::string keys;       // key commands typed as --keys types them, pressed in order first
    std::string stateText;  // a state file's text read over the state then; empty for none
};

// A line whose plot the lesson shows: its ends in framebuffer pixels, from the top left.
struct LessonPlot {
    bool shown = false;
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
};

struct Lesson {
    std::string title;
    std::string look;     // what to look at
    std::string why;      // why it looks so
    std::string tryThis;  // one thing to try
    LessonPlot plot;      // lesson.plot = [x1, y1, x2, y2], inside the lesson's window
    std::vector<LessonAction> actions;
};

// What reading a lesson came to: the lesson and the text of its state, or the fault that refuses
// it ("line 12: lesson.title: ..."), and a warning for each field that no reader knows.
struct LessonReading {
    bool ok = false;
    Lesson lesson;
    std::string stateText;  // the whole file: parseState reads it with kLessonTable left out
    std::string fault;
    std::vector<std::string> warnings;
};

// What a lesson is checked against: the state file's limits, and the key commands that the
// program knows (typed text to a fault that starts with `what`; null takes any text).
struct LessonLimits {
    StateLimits state;
    bool (*checkKeys)(const std::string& what, const std::string& typed,
                      std::string& fault) = nullptr;
};

// Reads a lesson's text; its state and each action's are checked as a state file's are.
LessonReading parseLesson(const std::string& text, const LessonLimits& limits);
// Puts the lesson's plot, when it has one, in the state: the plot window of its line, over
// whatever line the state's own fields give.
void putLessonPlot(const Lesson& lesson, DemoState& state);
// Reads a lesson file; a fault, and each warning, starts with the path.
LessonReading readLessonFile(const std::string& path, const LessonLimits& limits);

// The lesson files of a folder, in order: the paths of its regular files whose names end in
// ".toml", sorted by name, at most kMaxLessons; false, with the reason, when the folder cannot
// be read or holds no lesson.
bool lessonFiles(const std::string& folder, std::vector<std::string>& paths, std::string& error);
