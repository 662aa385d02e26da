#pragma once
// Points inside the control panel's controls, where a test clicks: from the panel's layout
// record and grid, in screen units from the window's top left, at the panel's size factor
// `scale`. Unless an origin (the panel window's top left, at scale 1) is given, the panel is
// where it first appears.

#include "input/Keyboard.h"
#include "panel/Panel.h"
#include "panel/PanelGrid.h"

struct PanelPoint {
    float x;
    float y;
};

// The panel's window where it first appears, at scale 1.
PanelPoint panelStartOrigin();
// Every section folded, as a click on the switches' header at the start leaves them; then the
// steps open too, as a click on their header leaves them (their rows fit the window then).
constexpr PanelOpenSections kAllFolded = {false, false, false, false};
constexpr PanelOpenSections kStepsOpen = {false, true, false, false};

// A section's header (or another item at the start of a row: a material's row, the global
// ambient colour) with those sections open.
PanelPoint panelItemPoint(PanelGridItem item, const PanelOpenSections& open, float scale,
                          PanelPoint origin = panelStartOrigin());
// The checkbox of switch row `row` (0 is the first switch of the key table), at the start.
PanelPoint panelSwitchPoint(int row, float scale);
// The button of a command of the key table that the panel shows as a button, with the steps
// open (kStepsOpen).
PanelPoint panelButtonPoint(const KeyCommand& command, float scale);
// The header of the lights' section at the start, and (once that is open) the first field of
// the global ambient colour.
PanelPoint panelLightsHeaderPoint(float scale);
PanelPoint panelGlobalAmbientPoint(float scale);
// The state file row's save (column 0) and load (column 1) buttons, with the steps open
// (kStepsOpen).
PanelPoint panelStateButtonPoint(int column, float scale);
// The dock button of that side (or of Free), with the panel's window at `origin`.
PanelPoint panelDockButtonPoint(PanelDock dock, float scale,
                                PanelPoint origin = panelStartOrigin());
// The row of material `material` (0: the floor and ring's), with the materials open and every
// other section closed, the panel's window at `origin`.
PanelPoint panelMaterialPoint(int material, float scale, PanelPoint origin = panelStartOrigin());
