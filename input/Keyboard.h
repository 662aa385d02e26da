#pragma once
// Keyboard commands and the run-time switches they change. The shell's key callback runs the
// command of a key; the control panel runs the same commands when a switch is clicked. A
// command changes state and uploads what changed, and draws nothing itself. The rules that
// compute a new value from an old one are pure functions, so they are tested without a window.

extern bool fillMode;       // mirrors the polygon mode: false = GL_LINE, true = GL_FILL
extern bool cullBackFaces;  // mirrors GL_CULL_FACE
extern bool showPanel;      // the control panel is drawn over the scene (F1)

// The mesh resolution's range.
constexpr int kMinMeshRes = 3;
constexpr int kMaxMeshRes = 80;
// M and m: one step up or down, within kMinMeshRes..kMaxMeshRes.
int raisedMeshRes(int meshRes);
int loweredMeshRes(int meshRes);
// X and x: times sqrt(2) or sqrt(0.5), so two presses double or halve the speed. The speed
// stays finite and positive: it stops at the largest finite and the smallest normal double.
double fasterAnimSpeed(double speed);
double slowerAnimSpeed(double speed);

// The command of a GLFW key with the given modifiers, of which only Shift counts; keys without
// a command do nothing. True for Escape, whose command is the shell's: closing the window.
bool applyKeyCommand(int key, int mods);
// Sets both view angles, recomputes the view and brings the lights into the new eye space: the
// arrow keys and a drag of the mouse.
void changeView(double elevation, double azimuth);
