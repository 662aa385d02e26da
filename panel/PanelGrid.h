#pragma once
// The panel's grid and its switches, as rules without the panel's library: where each item of
// the panel sits, and which command of the key table each switch shows and runs. The panel
// builds itself on them, and the tests find its controls by them.

#include "input/Keyboard.h"
#include "lights/LightCount.h"

// The panel's grid: rows at a fixed pitch from the top of its window, at scale 1, in screen
// units from the window's top left while the panel is where it first appears. Everything down
// to the first open section whose contents flow (the lights, the materials, the inspection)
// sits on it: the switches read as a table, and a click lands where the layout says. Its
// measures are kPanelLayout's (panel/PanelPlace.h).

// What sits on the grid, in its order: the frame time; the dock buttons; the switch table; the
// steps of the key table's buttons with the view, the mouse, the reload, F12's picture, the
// state file's row and the shader file's watch; the lights, whose first row is the global
// ambient colour; the materials, one row per material; the inspection.
enum class PanelGridItem {
    FrameLine,
    DockRow,
    SwitchesHeader,
    FirstSwitch,
    StepsHeader,
    FirstStep,
    StateRow,
    WatchRow,
    LightsHeader,
    GlobalAmbient,
    MaterialsHeader,
    FirstMaterial,
    InspectHeader,
};
// Which sections are open: by default as the panel first appears, the switches alone. The
// materials' rows are on the grid while none of them is open.
struct PanelOpenSections {
    bool switches = true;
    bool steps = false;
    bool lights = false;
    bool materials = false;
};
// The grid row of the item with those sections open; -1 when it is not on the grid (inside a
// closed section, or below an open one that flows).
int panelGridRow(PanelGridItem item, const PanelOpenSections& open);

// The panel's switches: one row per switch of the key table, in its order, then the Fresnel
// checkbox of the ripple surface's material, which is F's switch again. Each shows the state of
// its switch, and a click runs the command of its key that turns it over.
int panelSwitchCount();
// The materials' Fresnel checkbox: the last switch, after every row of the key table.
int panelFresnelSwitch();
const char* panelSwitchName(int index);
// The key table's first command of the switch: its key and the text of its keys.
const KeyCommand& panelSwitchCommand(int index);
bool panelSwitchShows(int index);
void clickPanelSwitch(int index);
