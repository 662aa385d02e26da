// Fuzz target of the lesson reader: any bytes must be read to an end without a fault; a text
// that is refused says why on one line that starts with where; a lesson that is read has its
// texts within their lengths and characters, and each action's state reads as a state file.

#include "lesson/Lesson.h"
#include "runstate/RunTimeState.h"
#include "sides/SideSwitches.h"

#include "FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Key commands as the program types them, roughly: letters and digits, and names in <>.
bool checkKeys(const std::string& what, const std::string& typed, std::string& fault) {
    for (const char c : typed) {
        if (c == '\n' || c == '\0') {
            fault = what + " has a line feed";
            return false;
        }
    }
    return true;
}

// The program's limits; the names of the views need not be the program's.
const LessonLimits kLimits = [] {
    LessonLimits limits;
    limits.state.maxElevation = 1.5207963267948965;
    limits.state.minZoom = -4;
    limits.state.maxZoom = 4;
    limits.state.minMeshRes = 3;
    limits.state.maxMeshRes = 80;
    limits.state.viewNames = {"lit", "normal", "ndotl", "spot"};
    limits.state.maxProbePixel = kMaxFramebufferSide - 1;
    limits.state.maxDifference = kMaxDifferenceAmplification;
    limits.state.maxWindowSide = kMaxWindowSide;
    limits.checkKeys = checkKeys;
    return limits;
}();

// A text of the lesson: not empty, within its length, no control character but line feeds.
void requireText(const std::string& text, size_t longest, bool singleLine) {
    require(!text.empty() && text.size() <= longest);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        require(byte >= 0x20 || (c == '\n' && !singleLine));
        require(byte != 0x7F);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LessonReading reading = parseLesson(text, kLimits);
    requireOneLineMessages(reading.fault, reading.warnings);
    if (!reading.ok) {
        require(!reading.fault.empty());
        return 0;
    }
    const Lesson& lesson = reading.lesson;
    requireText(lesson.title, kMaxLessonTitle, true);
    requireText(lesson.look, kMaxLessonText, false);
    requireText(lesson.why, kMaxLessonText, false);
    requireText(lesson.tryThis, kMaxLessonText, false);
    require(lesson.actions.size() <= kMaxLessonActions);
    require(parseState(reading.stateText, DemoState{}, kLimits.state, kLessonTable).ok);
    for (const LessonAction& action : lesson.actions) {
        requireText(action.label, kMaxLessonTitle, true);
        require(!action.keys.empty() || !action.stateText.empty());
        require(action.stateText.empty() ||
                parseState(action.stateText, DemoState{}, kLimits.state).ok);
    }
    return 0;
}
