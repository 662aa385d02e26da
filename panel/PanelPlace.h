#pragma once
// Where the panel's windows stand: the grid's measures at scale 1, the panel's start place, its
// docks, the error view beside it, the size factor, and a window kept where the user left it.
// Rules alone, apart from the window that learns its place from the library.

// The measures of the panel's grid at scale 1, in screen units (panel/PanelGrid.h).
struct PanelLayout {
    float windowX;  // the panel's window where it first appears
    float windowY;
    float keyColumnX;  // inside the window
    float switchColumnX;
    float firstRowY;
    float rowPitch;
    float buttonWidth;
    float buttonPitch;
    float insideControl;  // from a control's corner to well inside it, at any font size
};
// The layout at scale 1, in screen units. The first row starts below the title bar (the
// font's height and twice the frame padding) and the window's padding.
constexpr PanelLayout kPanelLayout = {
    10.0f,  // windowX
    10.0f,  // windowY
    8.0f,   // keyColumnX
    58.0f,  // switchColumnX
    27.0f,  // firstRowY
    20.0f,  // rowPitch
    60.0f,  // buttonWidth
    64.0f,  // buttonPitch
    8.0f,   // insideControl
};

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

// Where the panel stands: against the window's left or right edge at the window's full height,
// along its top edge at the window's width and at most a share of its height, or free, where
// the user drags it. Docked, it keeps the width (left, right) or height (top) it has when free.
enum class PanelDock { Left, Right, Top, Free };
constexpr int kPanelDockCount = 4;
const char* panelDockName(PanelDock dock);
// The panel's place in a window of the size given, docked, from its free place (already
// inside the window); the free place itself for Free and in a window of no size.
PanelRect dockedPlace(PanelDock dock, const PanelRect& free, float windowWidth,
                      float windowHeight);

// Where the error view appears, in a window of the size given: along the top of the window,
// beside the panel at its start place when that is shown.
PanelRect errorViewStartPlace(float scale, float windowWidth, float windowHeight,
                              bool besidePanel);
// The same beside the panel's window where it is (nullptr: no panel): in the wider room to its
// left or right, or below it when it spans the window.
PanelRect errorViewPlaceBeside(float scale, float windowWidth, float windowHeight,
                               const PanelRect* panel);

// The size factor of the panel: the window's content scale, less what the framebuffer already
// enlarges (where the window system counts in screen units rather than pixels).
float panelScale(float contentScale, int windowWidth, int framebufferWidth);

// Puts the next window where the user left it, moved and shrunk into the display, or at its
// start place the first time, or docked to an edge; then, once it is drawn, learns where the
// user has put it. Docked, it can be neither moved nor resized, and its free place stays.
class WindowPlace {
public:
    // Before the window's Begin: its place and size, when they are to change.
    void before(const PanelRect& start, PanelDock dockedTo);
    // After its Begin: what the user made of them.
    void after();

private:
    static bool same(const PanelRect& a, const PanelRect& b);

    bool known = false;
    bool collapsed = false;
    bool docked = false;
    PanelRect wanted{};
    PanelRect target{};
    PanelRect drawn{};
};

// Where a window was in the last frame that drew it, in screen units; no area before that or
// once forgotten. The window's code records it between its Begin and its End.
class DrawnWindow {
public:
    void record();
    void forget() { area = PanelRect{}; }
    bool covers(double x, double y) const;
    const PanelRect& rect() const { return area; }

private:
    PanelRect area{};
};
