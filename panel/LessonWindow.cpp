/*
 * Draws the shown lesson in a window of its own and the list of lessons in the panel, both built
 * anew each frame with ImGui. Which lesson is shown is asked of runstate/Lessons; kept here are
 * only the last message and where the window was drawn. A click opens a lesson or runs an action
 * and leaves its outcome in the message, which the window shows, or the list when no lesson is
 * shown. lessonWindow belongs in frames without a lesson too, since it then forgets the window's
 * old place.
 */
#include "panel/LessonWindow.h"

#include "panel/PanelPlace.h"
#include "runstate/Lessons.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace {

// Where the window was in the last frame drawn, in screen units.
DrawnWindow lessonDrawn;
constexpr float kLessonWindowWidth = 340.0f;
constexpr float kLessonWindowHeight = 250.0f;
// Shared by the window and the list: each opening or action overwrites it, a success with the
// empty text.
std::string message;

void open(int number) {
    std::string fault;
    message = openLesson(number, fault) ? "" : fault;
}

// A paragraph of the lesson under its heading.
void paragraph(const char* heading, const std::string& text) {
    // Both texts go in through "%s", so a percent sign in a lesson is shown and not read as a
    // format.
    ImGui::TextDisabled("%s", heading);
    ImGui::TextWrapped("%s", text.c_str());
}

}  // namespace

void lessonWindow(float scale) {
    const int number = shownLessonNumber();
    if (number == 0) {
        lessonDrawn.forget();
        return;
    }
    const Lesson& lesson = shownLesson().reading.lesson;
    // At the top left, over the empty sky of the scene and clear of the probe's window at the
    // top right.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Never larger than the display: at scale 2 the width would be 680, and a display 600 wide
    // cuts it to 600.
    const float width = std::min(kLessonWindowWidth * scale, display.x);
    const float height = std::min(kLessonWindowHeight * scale, display.y);
    ImGui::SetNextWindowPos(ImVec2(kPanelLayout.windowX * scale, kPanelLayout.windowY * scale),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
    bool keepOpen = true;
    const std::string title = "Lesson " + std::to_string(number) + ": " + lesson.title;
    // The window keeps its place from lesson to lesson: its name after ### is its identity.
    if (ImGui::Begin((title + "###lesson").c_str(), &keepOpen)) {
        std::string error;
        const size_t lessons = lessonList(error).size();
        // Lesson numbers count from 1 and the entries from 0, so lesson 3 is entries[2]. The
        // conditions below keep step within the list: of 5 lessons, the first has only "Next >"
        // and the fifth only "< Previous".
        const std::vector<LessonEntry>& entries = lessonList(error);
        // Each button names the lesson it opens.
        const auto step = [&](const char* label, int to) {
            if (ImGui::Button(label)) {
                open(to);
            }
            const LessonReading& reading = entries[to - 1].reading;
            if (ImGui::IsItemHovered()) {
                ImGui::SetTooltip("Lesson %d: %s", to,
                                  reading.ok ? reading.lesson.title.c_str() : "refused");
            }
        };
        if (number > 1 && number - 1 <= static_cast<int>(lessons)) {
            step("< Previous", number - 1);
        }
        if (number < static_cast<int>(lessons)) {
            if (number > 1) {
                ImGui::SameLine();
            }
            step("Next >", number + 1);
        }
        // The actions first, where they are in sight however long the text: in rows, as many
        // as fit across the window.
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        for (size_t i = 0; i < lesson.actions.size(); ++i) {
            const LessonAction& action = lesson.actions[i];
            const float buttonWidth =
                ImGui::CalcTextSize(action.label.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
            // The last item is still the button before this one. If it ends at 200 with a spacing
            // of 8 and the right edge is 320, a button 90 wide joins the row (298) and one 120
            // wide starts a new row (328).
            if (i > 0 &&
                ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + buttonWidth <
                    right) {
                ImGui::SameLine();
            }
            // The index keeps two actions with the same label apart.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Button(action.label.c_str())) {
                std::string fault;
                message = runLessonAction(i, fault) ? "" : fault;
            }
            if (ImGui::IsItemHovered()) {
                const std::string keys = action.keys.empty() ? "" : "Presses " + action.keys;
                // With keys "F" and a state text this reads "Presses F, then sets" and the state
                // on the next line; with keys alone "Presses F"; with a state alone "Sets" and the
                // state.
                ImGui::SetTooltip("%s%s%s", keys.c_str(),
                                  !keys.empty() && !action.stateText.empty() ? ", then sets\n"
                                  : action.stateText.empty()                 ? ""
                                                                             : "Sets\n",
                                  action.stateText.c_str());
            }
            ImGui::PopID();
        }
        // Drawn after the buttons, so a fault from a click shows in the same frame.
        if (!message.empty()) {
            ImGui::TextWrapped("%s", message.c_str());
        }
        paragraph("Look", lesson.look);
        paragraph("Why", lesson.why);
        paragraph("Try this", lesson.tryThis);
    }
    lessonDrawn.record();
    // ImGui wants End for every Begin, even when Begin returns false for a collapsed window.
    ImGui::End();
    if (!keepOpen) {
        closeLesson();
        lessonDrawn.forget();
    }
}

void lessonsSection() {
    const bool sectionOpen = ImGui::CollapsingHeader("Lessons");
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Ready setups of the scene, each with a short text; a click opens one");
    }
    if (!sectionOpen) {
        return;
    }
    std::string error;
    const std::vector<LessonEntry>& lessons = lessonList(error);
    if (lessons.empty()) {
        ImGui::TextWrapped("%s", error.c_str());
    }
    for (size_t i = 0; i < lessons.size(); ++i) {
        const LessonReading& reading = lessons[i].reading;
        const int number = static_cast<int>(i) + 1;
        // A refused lesson keeps its place and number, listed by its path with its fault below.
        const std::string line =
            std::to_string(number) + "  " + (reading.ok ? reading.lesson.title : lessons[i].path);
        // Two lessons of one title are two items.
        ImGui::PushID(number);
        if (ImGui::Selectable(line.c_str(), shownLessonNumber() == number)) {
            open(number);
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", lessons[i].path.c_str());
        }
        ImGui::PopID();
        if (!reading.ok) {
            ImGui::TextWrapped("%s", reading.fault.c_str());
        }
    }
    // Stands after the loop because rereading may change the list that the loop refers to.
    if (ImGui::Button("Read the lessons again")) {
        rereadLessons();
    }
    // While a lesson is shown, its window carries the message instead.
    if (!message.empty() && shownLessonNumber() == 0) {
        ImGui::TextWrapped("%s", message.c_str());
    }
}

bool lessonWindowCovers(double x, double y) {
    return shownLessonNumber() > 0 && lessonDrawn.covers(x, y);
}

// The pointer holds only until the message next changes.
const char* lessonMessage() {
    return message.c_str();
}

void resetLessonMessage() {
    message.clear();
}
