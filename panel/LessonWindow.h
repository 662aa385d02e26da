#pragma once
// The lesson window: the lesson shown (runstate/Lessons), its text, a button for each of its
// "try this" actions, and the previous and next lessons; and the panel's Lessons section, the
// list of the folder's lessons, each opened by a click. The window is drawn while a lesson is
// shown, with the panel or without it; closing it closes the lesson.

// Builds the window in the library's frame, while a lesson is shown.
void lessonWindow(float scale);
// Builds the panel's Lessons section at the cursor: a header, and while it is open the list.
void lessonsSection();
// Whether the window, as the last frame drew it, covers the point (window coordinates, in
// screen units); never while no lesson is shown.
bool lessonWindowCovers(double x, double y);
// What the last button of the window or the list did when it could not (a refused lesson, an
// action that failed); empty otherwise.
const char* lessonMessage();
// No message of a refused lesson, as the program starts.
void resetLessonMessage();
