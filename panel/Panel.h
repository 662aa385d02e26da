#pragma once
// The control panel: a window over the scene (Dear ImGui) that shows every switch of the key
// table beside its key and runs the key's own command when clicked, the frame rate, and the
// lighting parameters as live controls, in sections that fold; docked to an edge, it leaves the
// scene beside it in sight. F1 shows and hides it; the shell draws it after each frame through
// its window-system back end (app/PanelWindow). Until it is first shown the library is not even
// set up, and while hidden it does nothing.

#include "panel/PanelPlace.h"
#include "panel/PanelTips.h"

// Where the panel stands (PanelDock): the dock buttons set it.
PanelDock panelDock();
void setPanelDock(PanelDock dock);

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
// The panel's own fields and messages as the program starts them: the state file's name in the
// working folder, no message of a save, a load, a snapshot, a model or a lesson, the Model
// section folded, the difference view's first amplification. The library's state (sections
// open, windows' places) goes with the library.
void resetPanelFields();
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
