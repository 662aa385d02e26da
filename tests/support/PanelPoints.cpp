#include "PanelPoints.h"

#include "panel/Panel.h"

namespace {

float rowY(int row) {
    const PanelLayout& layout = panelLayout();
    return layout.windowY + layout.firstRowY + row * layout.rowPitch + layout.insideControl;
}

}  // namespace

PanelPoint panelSwitchPoint(int row, float scale) {
    const PanelLayout& layout = panelLayout();
    return {(layout.windowX + layout.switchColumnX + layout.insideControl) * scale,
            rowY(row) * scale};
}

PanelPoint panelButtonPoint(const KeyCommand& command, float scale) {
    const PanelLayout& layout = panelLayout();
    return {(layout.windowX + layout.switchColumnX + command.buttonColumn * layout.buttonPitch +
             layout.buttonWidth / 2) *
                scale,
            rowY(panelSwitchRows() + command.buttonRow) * scale};
}

PanelPoint panelLightsHeaderPoint(float scale) {
    const PanelLayout& layout = panelLayout();
    return {(layout.windowX + layout.switchColumnX) * scale, rowY(panelLightsRow()) * scale};
}

PanelPoint panelGlobalAmbientPoint(float scale) {
    const PanelLayout& layout = panelLayout();
    return {(layout.windowX + layout.keyColumnX + 2 * layout.insideControl) * scale,
            rowY(panelLightsRow() + 1) * scale};
}

PanelPoint panelStateButtonPoint(int column, float scale) {
    const PanelLayout& layout = panelLayout();
    return {(layout.windowX + layout.switchColumnX + (2 + column) * layout.buttonPitch +
             layout.buttonWidth / 2) *
                scale,
            rowY(panelStateRow()) * scale};
}
