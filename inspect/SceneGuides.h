#pragma once
// Guides drawn into the scene over the frame: arrows for the probe's vectors at the probed
// point (N, V, and each used light's L and H or R, in the probe window's colours) and the
// outline of the spot light's cone down to the floor. The shapes are computed on the CPU in eye
// coordinates by pure functions; one small program of their own draws them.

#include "inspect/GuideText.h"
#include "inspect/Probe.h"
#include "lighting/phLighting.h"
#include "math/Matrix4.h"

#include <string>
#include <vector>

// Length of every arrow, in scene units.
constexpr double kArrowLength = 1.5;

// One arrow of the probe: where it starts, where it points, its colour and its name.
struct ProbeArrow {
    Vector3 from;
    Vector3 direction;  // unit
    Vector3 colour;
    std::string name;  // "N", "V", "L2", "H2" or "R2" (L, H and R with the light's number)
};
// The probe's arrows: N, V, then L and H (or R) of each light that is used; none when the probe
// found no surface.
std::vector<ProbeArrow> probeArrows(const ProbeReport& report);
// Triangles of the arrows: a flat shaft and head each, turned towards the eye.
std::vector<GuideVertex> arrowTriangles(const std::vector<ProbeArrow>& arrows);

// Lines of the spot light's cone outline: its rim where the cone meets the floor (the world
// plane y = 0, seen through the view matrix), and lines from the light to the rim. Where a ray
// of the cone never meets the floor it stops after kConeReach units.
constexpr double kConeReach = 40.0;
constexpr int kConeRimSegments = 96;
constexpr int kConeSideLines = 8;
std::vector<GuideVertex> spotConeLines(const phLight& spot, const Matrix4& view);

// Draws the triangles, always visible, over the frame.
void drawGuideTriangles(const std::vector<GuideVertex>& vertices, const Matrix4& projection);
// The same for triangles given in framebuffer pixels (inspect/GuideText) over the viewport.
void drawPixelTriangles(const std::vector<GuideVertex>& vertices);
// Draws the lines behind whatever hides them in the frame.
void drawGuideLines(const std::vector<GuideVertex>& vertices, const Matrix4& projection);
// Deletes the guides' program and buffers; called at shutdown while the context exists.
void releaseSceneGuides();
