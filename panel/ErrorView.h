#pragma once
// The error view: a window of the panel's library that says what is wrong with the shader
// file, its first fault selectable to be copied, beside the panel or in its place.

#include "panel/PanelPlace.h"

// Builds the view in the library's frame, beside the panel's window where it is (nullptr: no
// panel shown).
void buildErrorView(float scale, const PanelRect* panel);
// For a frame without the view: it covers nothing and holds no text selected.
void skipErrorView();
// Whether the view, as the last frame drew it, covers the point (window coordinates, in screen
// units).
bool errorViewCovers(double x, double y);
// The view's text is selected for copying: the keys are the library's.
bool errorViewTextActive();
