#pragma once
// The run-time switches of the inspection tools and what they draw over a frame: the probe of a
// pixel, its arrows and the spot light's cone, and the legend of the view of the terms shown. The
// panel and the command line (app/) set them; all are off at start, and then nothing of them runs.
// The shell answers the probe after each frame (split/SplitProbe), then draws the guides.

#include "inspect/Probe.h"
#include "math/Matrix4.h"

extern bool probeOn;             // the probe answers for its pixel after every frame
extern int probeX, probeY;       // the probed framebuffer pixel, from the top left
extern ProbeAnswer probeAnswer;  // the last answer
extern bool arrowsShown;         // arrows at the probed point
extern bool coneShown;           // the spot light's cone down to the floor

constexpr bool kStartArrowsShown = false;
constexpr bool kStartConeShown = false;

// Probes the pixel from the next frame on.
void startProbe(int x, int y);
void stopProbe();

// After the frame is drawn with the projection and its probe answered, before anything else goes
// over it: draws the cone and the arrows at the probed point that are switched on (with the
// arrows' names, and in Gouraud mode the triangle under the pixel with its vertices' weights),
// then the legend of the view of the terms drawn.
void drawInspectionGuides(const Matrix4& projection);

// Deletes every tool's OpenGL objects; called at shutdown while the context exists.
void releaseInspection();
