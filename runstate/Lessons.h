#pragma once
// The lessons of the folder "lessons" in the working directory, and the one the lesson window
// shows: opened from the panel's list or with --lesson N, its state put in place over the start
// state; its "try this" actions press their keys and put their states in place over the state
// then. No lesson is shown unless one is asked for.

#include "lesson/Lesson.h"

#include <string>
#include <vector>

constexpr const char* kLessonFolder = "lessons";

// The state file's limits and the key table's commands.
const LessonLimits& lessonLimits();

struct LessonEntry {
    std::string path;
    LessonReading reading;
};
// The lessons, as last read from the folder (the first call reads it); `error` says why there
// are none.
const std::vector<LessonEntry>& lessonList(std::string& error);
// Reads the folder again: a teacher's edit shows without a restart.
void rereadLessons();

// The lesson that the window shows, from 1; 0 for none.
int shownLessonNumber();
// Its entry; only while one is shown.
const LessonEntry& shownLesson();
// Reads lesson N of the folder again and puts its state in place over the start state, keeping
// the window's size and whether the panel is shown; false, with the fault, when it is refused,
// and nothing changes.
bool openLesson(int number, std::string& fault);
// Opens the lesson file at `path`, from outside the folder, as the lesson after the folder's,
// as openLesson opens one of them.
bool openLessonFile(const std::string& path, std::string& fault);
// Shows lesson N, whose state the caller has put in place (the command line does, as a state
// file's).
void showLesson(int number, const LessonEntry& entry);
void closeLesson();
// Carries out action I of the lesson shown: its keys pressed, then its state put in place over
// the state now (the window's size and the panel kept); false, with the fault, when it cannot.
bool runLessonAction(size_t index, std::string& fault);
