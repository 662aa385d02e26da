#pragma once
// The plot window: the curves of the line that a Control-drag drew across the picture (the
// computed colour's channels and one light's terms along it, the textbook's beside the shader's
// where they differ), while the plot is shown (inspect/PlotTool).

#include "panel/PanelPlace.h"

// Where the window appears at first in a window of the size given (screen units): in its bottom
// right corner, no larger than it.
PanelRect plotWindowStartPlace(float scale, float windowWidth, float windowHeight);

// Builds the window in the library's frame; closing it closes the plot and takes its line away.
void plotWindow(float scale);
// Whether the window, as the last frame drew it, covers the point (window coordinates, in
// screen units); never while no plot is shown.
bool plotWindowCovers(double x, double y);
