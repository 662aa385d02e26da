#pragma once
// The pixel probe over the frame just drawn, in whichever view it was drawn: in the single view
// with the scene's switches; on a side of the split view with that side's switches and shaders
// (the left side's from before an edit too); in the difference view each side with its own,
// beside their difference. The shell answers the probe with it after each frame and for each
// pixel of --probe, and draws the legends of the views the sides show.

#include "inspect/Inspection.h"
#include "inspect/Probe.h"

#include <vector>

// The answer for the framebuffer pixel (x, y), counted from the top left, of a framebuffer of
// width by height pixels, drawn with the projection as the programs have it.
ProbeAnswer probeFrame(int x, int y, int width, int height, const float projection[16]);

// The legends of the views of the terms that the sides of the split view show, each in its
// side's columns of a framebuffer `width` pixels wide; none for a side of the lit colour, nor in
// the difference view, whose picture shows no view.
std::vector<LegendPlace> splitLegendPlaces(int width);
