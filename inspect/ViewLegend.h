#pragma once
// The legend of a view of the terms, drawn in a corner of the window while the view is shown:
// the term's name, a bar from black to white with its scale, and what black and white mean for
// that term. Pure functions of the view lay it out in framebuffer pixels; drawInspectionGuides
// draws it over the frame. The lit colour has none.

#include "inspect/GuideText.h"
#include "lighting/phLightingModel.h"

#include <string>
#include <vector>

struct ViewLegendText {
    std::string title;  // the term, and its light for the views of one light
    // The scale under the bar: its left end, its middle (empty for none) and its right end.
    std::string low, middle, high;
    std::string black;  // what black means here
    std::string white;  // what white means here
};
// Empty texts for the lit colour. `light` is an index into Lights; `halfway` chooses between
// N.H and R.V as the halfway switch does.
ViewLegendText viewLegendText(phView view, int light, bool halfway);

// A rectangle of the framebuffer, in pixels from the top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// Where the legend's parts stand in a framebuffer of that size: the box in the bottom left
// corner, the bar in it from black at its left to white at its right, and each line of text.
struct ViewLegendLayout {
    int scale = 1;  // of the font's dots
    PixelRect box;
    PixelRect bar;
    std::vector<PlacedText> texts;
};
// In the split view a side's legend stands in the side's columns: `left` is their first and
// `width` their count.
ViewLegendLayout viewLegendLayout(const ViewLegendText& text, int width, int height, int left = 0);

// The colours of the legend's box and of its text.
Vector3 legendBoxColour();
Vector3 legendTextColour();

// Triangles in framebuffer pixels of the laid out legend.
std::vector<GuideVertex> viewLegendTriangles(const ViewLegendLayout& layout);
