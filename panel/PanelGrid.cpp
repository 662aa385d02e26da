#include "panel/PanelGrid.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>

namespace {

// The rows of the steps' buttons: as many as the key table's buttons use.
int countStepRows() {
    int rows = 0;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        rows = std::max(rows, kKeyCommands[i].buttonRow + 1);
    }
    return rows;
}

const int kStepRows = countStepRows();

// A switch's row is that of the first of its commands: a switch of two commands (H and h) has
// one row.
bool startsSwitchRow(int index) {
    const KeyCommand& command = kKeyCommands[index];
    return command.isOn != nullptr && (index == 0 || kKeyCommands[index - 1].key != command.key ||
                                       kKeyCommands[index - 1].isOn == nullptr);
}

int countSwitchRows() {
    int rows = 0;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        rows += startsSwitchRow(i) ? 1 : 0;
    }
    return rows;
}

const int kSwitchRows = countSwitchRows();

// The first command of switch row `row`.
int switchRowCommand(int row) {
    for (int i = 0; i < kKeyCommandCount; ++i) {
        if (startsSwitchRow(i) && row-- == 0) {
            return i;
        }
    }
    return -1;
}

// The switch row of F, whose switch the ripple surface's material shows too.
int fresnelRow() {
    int row = 0;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        if (startsSwitchRow(i)) {
            if (kKeyCommands[i].key == GLFW_KEY_F) {
                return row;
            }
            ++row;
        }
    }
    return -1;
}

// The switch's command that turns it on (on) or off: the one command of a toggle, or one of
// the two that set it.
const KeyCommand& switchCommand(int first, bool on) {
    const KeyCommand& command = kKeyCommands[first];
    const bool pair = first + 1 < kKeyCommandCount && !startsSwitchRow(first + 1) &&
                      kKeyCommands[first + 1].key == command.key;
    if (!pair) {
        return command;
    }
    const KeyCommand& second = kKeyCommands[first + 1];
    return (command.shift == ShiftRule::Held) == on ? command : second;
}

}  // namespace

int panelSwitchCount() {
    return kSwitchRows + 1;
}

int panelFresnelSwitch() {
    return kSwitchRows;
}

const KeyCommand& panelSwitchCommand(int index) {
    return kKeyCommands[switchRowCommand(index == panelFresnelSwitch() ? fresnelRow() : index)];
}

const char* panelSwitchName(int index) {
    return index == panelFresnelSwitch() ? "Materials: Fresnel"
                                         : kKeyCommands[switchRowCommand(index)].label;
}

bool panelSwitchShows(int index) {
    const int command =
        index == panelFresnelSwitch() ? switchRowCommand(fresnelRow()) : switchRowCommand(index);
    return kKeyCommands[command].isOn();
}

void clickPanelSwitch(int index) {
    const int row = index == panelFresnelSwitch() ? fresnelRow() : index;
    const int first = switchRowCommand(row);
    switchCommand(first, !kKeyCommands[first].isOn()).run();
}

int panelGridRow(PanelGridItem item, const PanelOpenSections& open) {
    using Item = PanelGridItem;
    // Each item in order, whether it is on the grid with those sections open, and the rows it
    // takes there. An open section of the lights or the materials flows below its first row.
    const struct {
        Item item;
        bool onGrid;
        int rows;
    } items[] = {
        {Item::FrameLine, true, 1},
        {Item::DockRow, true, 1},
        {Item::SwitchesHeader, true, 1},
        {Item::FirstSwitch, open.switches, open.switches ? kSwitchRows : 0},
        {Item::StepsHeader, true, 1},
        {Item::FirstStep, open.steps, open.steps ? kStepRows : 0},
        {Item::StateRow, open.steps, open.steps ? 1 : 0},
        {Item::WatchRow, open.steps, open.steps ? 1 : 0},
        {Item::LightsHeader, true, 1},
        {Item::GlobalAmbient, open.lights, 0},
        {Item::MaterialsHeader, !open.lights, 1},
        {Item::FirstMaterial, !open.lights && open.materials, open.materials ? kNumMaterials : 0},
        {Item::InspectHeader, !open.lights && !open.materials, 1},
    };
    int row = 0;
    for (const auto& entry : items) {
        if (entry.item == item) {
            return entry.onGrid ? row : -1;
        }
        row += entry.rows;
    }
    return -1;
}
