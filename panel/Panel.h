#pragma once
// The control panel: a window over the scene (Dear ImGui) that shows every switch of the key
// table beside its key and runs the key's own command when clicked, the frame rate, and the
// lighting parameters as live controls. F1 shows and hides it; the shell draws it after each
// frame through its window-system back end (app/PanelWindow). Until it is first shown the
// library is not even set up, and while hidden it does nothing.

// The fixed grid at the top of the panel, at scale 1, in screen units from the window's top
// left while the panel is where it first appears: the switch rows from the key table, then the
// rows of its buttons, then the lights' header.
struct PanelLayout {
    float windowX;  // the panel's window
    float windowY;
    float keyColumnX;  // inside the window
    float switchColumnX;
    float firstRowY;
    float rowPitch;
    float buttonWidth;
    float buttonPitch;
    float insideControl;  // from a control's corner to well inside it, at any font size
};
const PanelLayout& panelLayout();
// The panel's switches: one row per switch of the key table, in its order, then the Fresnel
// checkbox of the ripple surface's material, which is F's switch again. Each shows the state of
// its switch, and a click runs the command of its key that turns it over.
int panelSwitchCount();
const char* panelSwitchName(int index);
bool panelSwitchShows(int index);
void clickPanelSwitch(int index);
int panelSwitchRows();
int panelLightsRow();
// The state file's row: its path, then save and load in the third and fourth button places.
int panelStateRow();

// A tooltip: one sentence of what a control does in the lighting model, and the name of what it
// sets in the shader file ("none: ..." for what the file does not hold).
struct PanelTip {
    const char* sentence;
    const char* name;
};
struct PanelSwitchTip {
    int key;  // the switch's key
    PanelTip tip;
};
extern const PanelSwitchTip kPanelSwitchTips[];
extern const int kPanelSwitchTipCount;
// The parameters: the global ambient colour; a light's ambient, diffuse and specular colours,
// cone and spot exponent; a material's emissive, ambient, diffuse and specular colours, exponent
// and Fresnel switch.
constexpr int kLightTipCount = 5;
constexpr int kMaterialTipCount = 6;
extern const PanelTip kGlobalAmbientTip;
extern const PanelTip kLightTips[kLightTipCount];
extern const PanelTip kMaterialTips[kMaterialTipCount];

// A window of the panel's library, in screen units from the window's top left.
struct PanelRect {
    float x;
    float y;
    float width;
    float height;
};
// Where the panel appears at first, in screen units.
PanelRect panelStartPlace(float scale);
// A window of the panel's library where it was wanted, no larger than the window of the size
// given and moved to lie inside it; a window of no size leaves it as wanted.
PanelRect clampedInto(const PanelRect& wanted, float windowWidth, float windowHeight);
// Where the error view appears, in a window of the size given: along the top of the window,
// beside the panel when that is shown.
PanelRect errorViewStartPlace(float scale, float windowWidth, float windowHeight,
                              bool besidePanel);

// The size factor of the panel: the window's content scale, less what the framebuffer already
// enlarges (where the window system counts in screen units rather than pixels).
float panelScale(float contentScale, int windowWidth, int framebufferWidth);

// Whether the panel is shown: F1 switches it.
bool panelShown();
// The panel or the error view (shown whenever the shader file's faults are) is drawn.
bool panelDrawn();

// The library: its context, the fonts drawn for `scale` and the OpenGL back end.
bool panelLibraryReady();
float panelLibraryScale();
void setUpPanelLibrary(float scale);
// Draws the fonts and sizes for another scale, keeping the library's context: every window of
// the panel keeps its place, its size and its open sections.
void rescalePanelLibrary(float scale);
// Forgets the keys and buttons the library holds as pressed: their releases did not reach it
// while it was hidden.
void forgetHeldInput();
// For Escape: true, closing it, when a popup or a text field of the panel or the error view is
// open; then Escape does nothing else.
bool panelTakesEscape();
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
