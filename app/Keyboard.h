#pragma once
// Keyboard commands and the run-time switches they change. onKey runs the command of a key;
// the control panel runs the same commands when a switch is clicked. A command changes state
// and uploads what changed, and draws nothing itself. The rules that compute a new value from
// an old one are pure functions, so they are tested without a window.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

extern bool fillMode;       // mirrors the polygon mode: false = GL_LINE, true = GL_FILL
extern bool cullBackFaces;  // mirrors GL_CULL_FACE
extern bool useGouraud;     // true selects gouraudProgram, false phongProgram

// The elevation stops this far short of a vertical line of sight: pi/2 - 0.05.
constexpr double kMaxViewElevation = 1.5207963267948965;

// The mesh resolution's range.
constexpr int kMinMeshRes = 3;
constexpr int kMaxMeshRes = 80;
// M and m: one step up or down, within kMinMeshRes..kMaxMeshRes.
int raisedMeshRes(int meshRes);
int loweredMeshRes(int meshRes);
// Up and Down: 0.01 radians, within +-kMaxViewElevation.
double raisedElevation(double elevation);
double loweredElevation(double elevation);
// Right and Left: 0.01 radians; a value strictly beyond +-pi wraps by a full turn.
double azimuthTurnedRight(double azimuth);
double azimuthTurnedLeft(double azimuth);
// X and x: times sqrt(2) or sqrt(0.5), so two presses double or halve the speed. The speed
// stays finite and positive: it stops at the largest finite and the smallest normal double.
double fasterAnimSpeed(double speed);
double slowerAnimSpeed(double speed);

// GLFW key callback: press and repeat act alike, release does nothing. While the control panel
// edits a text field, every key but Escape goes to the panel instead.
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
// The command of a key with the given modifiers, of which only Shift counts; keys without a
// command do nothing.
void applyKeyCommand(GLFWwindow* window, int key, int mods);
// Sets both view angles, recomputes the view and brings the lights into the new eye space: the
// arrow keys and a drag of the mouse.
void changeView(double elevation, double azimuth);
