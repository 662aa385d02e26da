/*
 * Turns places in the panel's grid into the points where a pointer meets its controls. Row numbers
 * come from panelGridRow for a given set of open sections, spacings from kPanelLayout, and
 * rowPoint joins them. A point therefore fits only a panel with those sections open, at that
 * origin and scale.
 */
#include "PanelPoints.h"

namespace {

// A point well inside a control that starts at `column` of `row`.
PanelPoint rowPoint(int row, float column, float scale, PanelPoint origin) {
    const PanelLayout& layout = kPanelLayout;
    // The origin is in unscaled units, since the scale multiplies the whole sum.
    return {(origin.x + column + layout.insideControl) * scale,
            (origin.y + layout.firstRowY + row * layout.rowPitch + layout.insideControl) * scale};
}

float buttonColumn(int column) {
    const PanelLayout& layout = kPanelLayout;
    // rowPoint adds insideControl again, so taking it off here leaves x at exactly half the
    // button's width.
    return layout.switchColumnX + column * layout.buttonPitch + layout.buttonWidth / 2 -
           layout.insideControl;
}

}  // namespace

PanelPoint panelStartOrigin() {
    return {kPanelLayout.windowX, kPanelLayout.windowY};
}

PanelPoint panelItemPoint(PanelGridItem item, const PanelOpenSections& open, float scale,
                          PanelPoint origin) {
    // Past the header's arrow, on its label.
    return rowPoint(panelGridRow(item, open), kPanelLayout.switchColumnX, scale, origin);
}

PanelPoint panelSwitchPoint(int row, float scale) {
    return rowPoint(panelGridRow(PanelGridItem::FirstSwitch, {}) + row, kPanelLayout.switchColumnX,
                    scale, panelStartOrigin());
}

PanelPoint panelButtonPoint(const KeyCommand& command, float scale) {
    return rowPoint(panelGridRow(PanelGridItem::FirstStep, kStepsOpen) + command.buttonRow,
                    buttonColumn(command.buttonColumn), scale, panelStartOrigin());
}

PanelPoint panelLightsHeaderPoint(float scale) {
    return panelItemPoint(PanelGridItem::LightsHeader, {}, scale);
}

PanelPoint panelGlobalAmbientPoint(float scale) {
    PanelOpenSections lightsOpen;
    lightsOpen.lights = true;
    // With rowPoint's own inset, x ends up two insideControl steps past keyColumnX.
    return rowPoint(panelGridRow(PanelGridItem::GlobalAmbient, lightsOpen),
                    kPanelLayout.keyColumnX + kPanelLayout.insideControl, scale,
                    panelStartOrigin());
}

PanelPoint panelStateButtonPoint(int column, float scale) {
    // Column 0 here is the grid's button column 2.
    return rowPoint(panelGridRow(PanelGridItem::StateRow, kStepsOpen), buttonColumn(2 + column),
                    scale, panelStartOrigin());
}

PanelPoint panelDockButtonPoint(PanelDock dock, float scale, PanelPoint origin) {
    // The enumerator's value serves as the button column, so reordering PanelDock moves these
    // points.
    return rowPoint(panelGridRow(PanelGridItem::DockRow, {}), buttonColumn(static_cast<int>(dock)),
                    scale, origin);
}

PanelPoint panelMaterialPoint(int material, float scale, PanelPoint origin) {
    PanelOpenSections materialsOpen = kAllFolded;
    materialsOpen.materials = true;
    return rowPoint(panelGridRow(PanelGridItem::FirstMaterial, materialsOpen) + material,
                    kPanelLayout.switchColumnX, scale, origin);
}
