#pragma once
// The control panel driven as a user drives it, in the hidden context of gl_tests: each frame
// of the panel is drawn with the pointer where the test puts it and the left button up or
// down, as the window system's back end would report them, and gives back the texts the panel
// drew in that frame (labels, values, checkboxes as "[x]" or "[ ]"), in the order of its rows,
// as the library's own log records them: the panel's window, or its rows down to the control
// under the pointer and that control's tooltip. Controls are found as a user finds them: by
// the tooltip that shows while the pointer rests on them.

#include "PanelPoints.h"

#include <optional>
#include <string>

class PanelDriver {
public:
    // Shows the panel, setting up its library when that is not ready yet.
    PanelDriver();
    // Hides the panel and releases its library.
    ~PanelDriver();
    PanelDriver(const PanelDriver&) = delete;
    PanelDriver& operator=(const PanelDriver&) = delete;

    // One frame of the panel with the pointer at the point and the left button as given; the
    // text it drew.
    std::string frame(PanelPoint pointer, bool buttonDown = false);
    // A click as a user makes it: the pointer rests there, the button goes down, then up.
    void click(PanelPoint at);
    // Presses the button at the point, moves the pointer dx to the right in steps, one frame
    // each, and lets go.
    void drag(PanelPoint from, float dx);
    // The middle of the control whose tooltip holds the text, down the column x of the
    // panel from y = top; nothing when no point of the column shows it.
    std::optional<PanelPoint> findByTooltip(const std::string& tooltip, float x, float top);
    // The middle of the nth item (0 the first) that the pointer finds going down the column x
    // from y = top, counting each stretch of the column over one item once.
    std::optional<PanelPoint> findItemBelow(int nth, float x, float top);

private:
    // Where the panel's window ends in the column x.
    float bottom(float x);
};
