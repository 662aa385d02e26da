#pragma once
// The probe's window: the report of the probed pixel, line by line, the vectors in the colours
// of their arrows, while the probe is on.

// Builds the window in the library's frame; closing it stops the probe.
void probeWindow(float scale);
// Whether the window, as the last frame drew it, covers the point (window coordinates, in
// screen units); never while the probe is off.
bool probeWindowCovers(double x, double y);
