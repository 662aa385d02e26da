#pragma once
// Points inside the control panel's controls, where a test clicks: from the panel's layout
// record, in screen units from the window's top left, while the panel is where it first
// appears, at the panel's size factor `scale`.

#include "input/Keyboard.h"

struct PanelPoint {
    float x;
    float y;
};

// The checkbox of switch row `row` (0 is the first switch of the key table).
PanelPoint panelSwitchPoint(int row, float scale);
// The button of a command of the key table that the panel shows as a button.
PanelPoint panelButtonPoint(const KeyCommand& command, float scale);
// The header of the lights' section, and (once that is open) the first field of the global
// ambient colour.
PanelPoint panelLightsHeaderPoint(float scale);
PanelPoint panelGlobalAmbientPoint(float scale);
// The state file row's save (column 0) and load (column 1) buttons.
PanelPoint panelStateButtonPoint(int column, float scale);
