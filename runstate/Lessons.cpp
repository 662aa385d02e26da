/*
 * Keeps two things apart: the list of lessons read from the folder, which is cached until it is
 * reread, and a copy of the one lesson shown with its number. Opening checks the lesson, its state
 * and its model first, then applies the state over the start state and records the lesson as
 * shown, so a refusal leaves the scene as it was. Actions work on the shown copy and build on the
 * state of the moment.
 */
#include "runstate/Lessons.h"

#include "input/Keyboard.h"
#include "input/TypedKeys.h"
#include "runstate/RunState.h"
#include "scene/SceneModel.h"

namespace {

std::vector<LessonEntry> lessons;
std::string listError;
bool listRead = false;
int shownNumber = 0;
LessonEntry shownEntry;

// The keys themselves are dropped: only whether they parse, and the fault, matter when a lesson is
// read.
bool checkKeys(const std::string& what, const std::string& typed, std::string& fault) {
    std::vector<KeyPress> keys;
    return parseTypedKeys(what, typed, keys, fault);
}

// Puts the state in place, with the window's size and the panel's showing as they are.
void applyKeepingWindow(DemoState state) {
    // Taken just before applying, so a window size that is requested but not yet in force is kept
    // too.
    const DemoState now = captureDemoState();
    state.windowWidth = now.windowWidth;
    state.windowHeight = now.windowHeight;
    state.panel = now.panel;
    applyDemoState(state);
}

}  // namespace

const LessonLimits& lessonLimits() {
    static const LessonLimits limits = [] {
        LessonLimits l;
        l.state = demoStateLimits();
        l.checkKeys = checkKeys;
        return l;
    }();
    return limits;
}

const std::vector<LessonEntry>& lessonList(std::string& error) {
    if (!listRead) {
        rereadLessons();
    }
    error = listError;
    return lessons;
}

void rereadLessons() {
    // Set before the reading, so a folder that fails is not tried again at each lessonList call;
    // only another reread does that.
    listRead = true;
    lessons.clear();
    listError.clear();
    std::vector<std::string> paths;
    if (!lessonFiles(kLessonFolder, paths, listError)) {
        return;
    }
    for (const std::string& path : paths) {
        // A refused lesson stays in the list with its fault, so position i remains lesson i + 1.
        lessons.push_back({path, readLessonFile(path, lessonLimits())});
    }
}

int shownLessonNumber() {
    return shownNumber;
}

const LessonEntry& shownLesson() {
    return shownEntry;
}

namespace {

// Puts the lesson's state in place over the start state and shows it as lesson N; false, with
// the fault, when it is refused, and nothing changes.
bool openEntry(int number, const LessonEntry& entry, std::string& fault) {
    if (!entry.reading.ok) {
        fault = entry.reading.fault;
        return false;
    }
    StateReading state =
        parseState(entry.reading.stateText, startState(), lessonLimits().state, kLessonTable);
    if (!state.ok) {
        fault = state.fault;
        return false;
    }
    // The lesson's model is read before anything changes, as a state file's is.
    const std::string modelPath = stateModelPath(entry.path, state.state);
    ObjModel model;
    std::string message;
    if (!modelPath.empty() && !readSceneModel(modelPath, model, message)) {
        fault = entry.path + ": model.file: " + message;
        return false;
    }
    putLessonPlot(entry.reading.lesson, state.state);
    applyKeepingWindow(state.state);
    if (modelPath.empty()) {
        hideSceneModel();
    } else {
        showSceneModel(std::move(model), modelPath, message);
    }
    showLesson(number, entry);
    return true;
}

}  // namespace

bool openLesson(int number, std::string& fault) {
    std::vector<std::string> paths;
    // The folder is listed afresh rather than taken from the cache; number 3 opens paths[2] as the
    // folder is now.
    if (!lessonFiles(kLessonFolder, paths, fault)) {
        return false;
    }
    if (number < 1 || number > static_cast<int>(paths.size())) {
        fault = "there is no lesson " + std::to_string(number) + " (lessons 1 to " +
                std::to_string(paths.size()) + ")";
        return false;
    }
    return openEntry(
        number, {paths[number - 1], readLessonFile(paths[number - 1], lessonLimits())}, fault);
}

bool openLessonFile(const std::string& path, std::string& fault) {
    std::string error;
    // With 12 lessons in the list the file becomes number 13; with none, number 1.
    const int number = static_cast<int>(lessonList(error).size()) + 1;
    return openEntry(number, {path, readLessonFile(path, lessonLimits())}, fault);
}

void showLesson(int number, const LessonEntry& entry) {
    shownNumber = number;
    shownEntry = entry;
}

void closeLesson() {
    shownNumber = 0;
    shownEntry = LessonEntry{};
}

bool runLessonAction(size_t index, std::string& fault) {
    const std::vector<LessonAction>& actions = shownEntry.reading.lesson.actions;
    if (shownNumber == 0 || index >= actions.size()) {
        fault = "no such action";
        return false;
    }
    const LessonAction& action = actions[index];
    std::vector<KeyPress> keys;
    // All keys are parsed before the first is pressed, so a fault here presses none.
    if (!parseTypedKeys("keys", action.keys, keys, fault)) {
        return false;
    }
    runKeyPresses(keys);
    if (action.stateText.empty()) {
        return true;
    }
    // Captured after the keys have run, so the action's state builds on what they changed.
    const StateReading state =
        parseState(action.stateText, captureDemoState(), lessonLimits().state);
    if (!state.ok) {
        fault = state.fault;
        return false;
    }
    applyKeepingWindow(state.state);
    return true;
}
