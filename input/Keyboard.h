#pragma once
// The key commands, in one table: each command's key, the Shift it asks for, how the control
// panel shows it and what it does. The shell's key callback, the panel's switches and buttons
// and the command line's named keys are all made from it. A command changes state and uploads
// what changed, and draws nothing itself. The rules that compute a new value from an old one
// are pure functions, so they are tested without a window.

extern bool fillMode;       // mirrors the polygon mode: false = GL_LINE, true = GL_FILL
extern bool cullBackFaces;  // mirrors GL_CULL_FACE
extern bool showPanel;      // the control panel is drawn over the scene (F1)
// F12: the next frame is written as a picture with its state; the frame loop clears it.
extern bool snapshotRequested;

constexpr bool kStartFillMode = false;
constexpr bool kStartCullBackFaces = true;
constexpr bool kStartShowPanel = false;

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

// Which state of Shift a command asks for; Caps Lock, Control and Alt play no part.
enum class ShiftRule { Either, Held, NotHeld };

struct KeyCommand {
    int key;            // GLFW's code of the key
    ShiftRule shift;    // the command runs only for this state of Shift
    const char* keys;   // the key as the panel's key column writes it
    const char* label;  // the panel's text: a switch's name when on, or a button's
    // The switch the command turns, shown as a checkbox; null for a command that is no switch.
    // A switch of two commands is turned on with Shift and off without.
    bool (*isOn)();
    // Where the panel shows a command that is no switch as a button: the row below the
    // switches and the place in it; -1 for a command the panel leaves to the keyboard.
    int buttonRow;
    int buttonColumn;
    // How the command line names the key, for a key that is no letter or digit; null for
    // Escape, which the command line does not press.
    const char* typedName;
    void (*run)();
};
extern const KeyCommand kKeyCommands[];
extern const int kKeyCommandCount;

// The command of a key with the given modifiers, of which only Shift counts; null for a key
// without one.
const KeyCommand* findKeyCommand(int key, int mods);
// Runs the command of a key; keys without a command do nothing.
void applyKeyCommand(int key, int mods);
// Whether Escape asked for the window to close since the last call; the shell closes it.
bool takeQuitRequest();

// The mesh resolution, with both ground meshes rebuilt at once; the primitives only learn the
// new counts and rebuild themselves at their next draw (M and m). The resolution the meshes have
// already rebuilds nothing, so that M at the top and m at the bottom cost no upload.
void remesh(int newMeshRes);
// Sets the polygon mode and the culling of OpenGL as fillMode and cullBackFaces say.
void applyFillMode();
void applyCulling();
// Sets both view angles, recomputes the view and brings the lights into the new eye space: the
// arrow keys and a drag of the mouse.
void changeView(double elevation, double azimuth);
