#pragma once
// What the probe writes into the scene beside its arrows, in framebuffer pixels: each arrow's
// name beside its tip, V (which points at the eye, so that its arrow is seen end on) as a ring
// with a dot around the probed point, and in Gouraud mode the outline of the triangle under the
// pixel with its three vertices marked and each vertex's number and weight beside it. Pure
// functions of the report and the projection; drawInspectionGuides draws them with the arrows.

#include "inspect/GuideText.h"
#include "inspect/Probe.h"
#include "inspect/SceneGuides.h"

#include <string>
#include <vector>

// The labels: each arrow's name beside its tip on the side away from the probed point (V's
// beside its ring), then in Gouraud mode "1: 0.2500" and the others beside the triangle's
// vertices on the side away from the triangle. A label that would cover one before it, or a
// vertex's mark, is moved further out or turned aside; all are kept inside the framebuffer. None
// for what lies at or behind the eye.
std::vector<PlacedText> probeLabels(const ProbeReport& report,
                                    const std::vector<ProbeArrow>& arrows,
                                    const Matrix4& projection, int width, int height, int scale);

// The colour of the probed triangle's outline and of its vertices' marks.
Vector3 probeTriangleColour();
// The radius of the ring of the first arrow seen end on (V's, as a rule), in pixels; the rings
// of others at the point stand around it, each 3 dots wider.
int viewerRingRadius(int scale);

// Triangles in framebuffer pixels: the outline of Gouraud's triangle and its vertices' marks,
// drawn under the arrows; then the rings of arrows seen end on and the labels, over them.
std::vector<GuideVertex> probeTriangleMarks(const ProbeReport& report, const Matrix4& projection,
                                            int width, int height);
std::vector<GuideVertex> probeArrowMarks(const ProbeReport& report,
                                         const std::vector<ProbeArrow>& arrows,
                                         const Matrix4& projection, int width, int height);
