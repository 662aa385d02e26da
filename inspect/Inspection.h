#pragma once
// The run-time switches of the inspection tools and what they draw over a frame: the probe of a
// pixel, its arrows and the spot light's cone, and the legend of the view of the terms shown. The
// panel and the command line (app/) set them; all are off at start, and then nothing of them runs.
// The shell answers the probe after each frame (split/SplitProbe), then draws the guides.

#include "inspect/Probe.h"
#include "inspect/ProbePoint.h"
#include "math/Matrix4.h"

#include <vector>

extern bool probeOn;             // the probe answers for its pixel after every frame
extern int probeX, probeY;       // the probed framebuffer pixel, from the top left
extern ProbeAnswer probeAnswer;  // the last answer
extern ProbePoint probePoint;    // the point of the surface that the probe stays on
extern bool arrowsShown;         // arrows at the probed point
extern bool coneShown;           // the spot light's cone down to the floor

constexpr bool kStartArrowsShown = false;
constexpr bool kStartConeShown = false;

// Probes the pixel from the next frame on: the point of the surface that the next frame shows
// there, which the probe then follows.
void startProbe(int x, int y);
void stopProbe();

// The answer of the frame's probe for a framebuffer pixel (split/SplitProbe's probeFrame).
using FrameProbe = ProbeAnswer (*)(int x, int y, int width, int height,
                                   const float projection[16]);
// After the frame is drawn with the projection into a framebuffer of width by height: finds the
// probe's point where the frame draws it, moves probeX and probeY there and writes probeAnswer,
// which says so where the point is hidden or out of the picture. The first frame after
// startProbe finds the point at the probed pixel; on the background the probe stays on its pixel.
void answerProbe(int width, int height, const Matrix4& projection, FrameProbe probeAt);

// The legend of a view of the terms, drawn in the columns [left, left + width) of the frame.
struct LegendPlace {
    phView view = phView::LitColour;
    int light = 0;
    bool halfway = false;
    int left = 0;
    int width = 0;
};

// After the frame is drawn with the projection and its probe answered, before anything else goes
// over it: draws the cone and the arrows at the probed point that are switched on (with the
// arrows' names, and in Gouraud mode the triangle under the pixel with its vertices' weights),
// then the legend of the view of the terms drawn.
void drawInspectionGuides(const Matrix4& projection);
// The same with the legends given, in place of the legend of the view drawn over the whole
// frame: the split view's shell gives each side's in its columns, and none for the difference
// view, whose picture is no view of the terms.
void drawInspectionGuides(const Matrix4& projection, const std::vector<LegendPlace>& legends);

// Deletes every tool's OpenGL objects; called at shutdown while the context exists.
void releaseInspection();
