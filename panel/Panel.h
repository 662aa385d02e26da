#pragma once
// The control panel: a window over the scene (Dear ImGui) that shows every switch of the key
// table beside its key and runs the key's own command when clicked, the frame rate, and the
// lighting parameters as live controls. F1 shows and hides it; the shell draws it after each
// frame through its window-system back end (app/PanelWindow). Until it is first shown the
// library is not even set up, and while hidden it does nothing.

// One row of the panel's switch table: a switch of the key table and its key.
struct PanelSwitch {
    const char* keys;   // as the key table writes them
    const char* label;  // what the switch does when it is on
    int key;            // the GLFW key of its command
    bool (*isOn)();
    int modsToTurnOn;  // the modifiers of the key that switches it on (Shift for H)
    int modsToTurnOff;
};
extern const PanelSwitch kPanelSwitches[];
extern const int kPanelSwitchCount;

// A button of the panel for a command that steps a value: its key and where it sits.
struct PanelButton {
    const char* label;
    int key;
    int mods;
    int row;  // below the switches
    int column;
};
extern const PanelButton kPanelButtons[];
extern const int kPanelButtonCount;

// The top of the panel is a grid of fixed rows, so that it reads as a table. These are points
// inside its controls, in screen units from the window's top left, while the panel is where it
// first appears: switch row `row`'s checkbox, a button, the lights' header and (once that is
// open) the first field of the global ambient colour.
struct PanelPoint {
    float x;
    float y;
};
PanelPoint panelSwitchPoint(int row, float scale);
PanelPoint panelButtonPoint(int index, float scale);
PanelPoint panelLightsHeaderPoint(float scale);
PanelPoint panelGlobalAmbientPoint(float scale);

// A window of the panel's library, in screen units from the window's top left.
struct PanelRect {
    float x;
    float y;
    float width;
    float height;
};
// Where the error view appears, in a window of the size given: along the top of the window,
// beside the panel when that is shown.
PanelRect errorViewStartPlace(float scale, float windowWidth, float windowHeight,
                              bool besidePanel);

// The size factor of the panel: the window's content scale, less what the framebuffer already
// enlarges (where the window system counts in screen units rather than pixels).
float panelScale(float contentScale, int windowWidth, int framebufferWidth);

bool panelShown();
// The panel or the error view (shown whenever the shader file's faults are) is drawn.
bool panelDrawn();
// F1.
void togglePanel();

// The library: its context, the fonts drawn for `scale` and the OpenGL back end.
bool panelLibraryReady();
float panelLibraryScale();
void setUpPanelLibrary(float scale);
// Releases the library and its OpenGL objects, after the window-system back end.
void releasePanelLibrary();
// One frame of the panel and the error view over the frame just drawn: the OpenGL back end's new
// frame, then the window system's (windowSystemNewFrame), then the panel built and drawn.
void drawPanelFrame(float scale, void (*windowSystemNewFrame)());
// Whether the panel's window or the error view, as the last frame drew them, covers the point
// (window coordinates, in screen units).
bool panelCovers(double x, double y);
// The library wants the keys for a text field (the error view's text, selected to be copied,
// among them), or the pointer.
bool panelWantsTextInput();
bool panelWantsMouse();
