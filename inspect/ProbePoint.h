#pragma once
// The probe stays on the point of the surface it was put on, not on a pixel: the draw that
// covered the probed pixel and the point in that draw's own coordinates. After a view turn, a
// zoom, a step of the animation or a resize, the draw's model-view matrix and the projection give
// the point's pixel again, and the probe's pass there says whether the point is seen, hidden or
// out of the picture. Pure functions of their inputs, without OpenGL; inspect/Inspection runs
// them for the window's probe, and the command line's run carries its pixels through a resize.

#include "inspect/Probe.h"
#include "math/Matrix4.h"

#include <string>

struct ProbePoint {
    bool known = false;      // a pass has looked at the probed pixel since the probe was put there
    bool onSurface = false;  // a surface covered it: else the probe stays on its pixel
    int group = -1;          // the draw that covered it (inspect/ProbePass)
    int drawInGroup = -1;
    Vector3 local;       // the point in the draw's own coordinates
    std::string object;  // what it is a point of, for the report while it is not seen
};

// The point in the coordinates of a draw drawn with the model-view matrix (an invertible affine
// map) of a point in eye coordinates.
Vector3 localPointOf(const Matrix4& modelview, const Vector3& eyePoint);

// The framebuffer pixel, counted from the top left, that an eye-space point is drawn in with
// the projection; false when the point is outside the picture: beyond its edges, behind the eye
// or outside the depth between the near and the far plane. x and y are written in every case
// where the point is in front of the eye.
bool pixelOfEyePoint(const Matrix4& projection, int width, int height, const Vector3& eyePoint,
                     int& x, int& y);

// How far from the point the surface found at its pixel may be and still be that point: a few
// pixels' width at its depth, more where the surface is seen at a grazing angle.
double probeReach(const Matrix4& projection, int height, const Vector3& eyePoint,
                  const Vector3& surfaceNormal);

enum class ProbeSight {
    Seen,          // the point's draw covers its pixel, there
    Hidden,        // something else, or another part of its own draw, is in front of it
    Uncovered,     // nothing covers its pixel: its face turned away, or between wireframe lines
    OutOfPicture,  // beyond the picture's edges, behind the eye or beyond the far plane
    NotDrawn,      // the scene no longer draws what it was a point of
};

// Whether the report of the point's pixel shows the point, which is at eyePoint now.
ProbeSight probeSightOf(const ProbeReport& atPixel, const ProbePoint& point,
                        const Vector3& eyePoint, double reach);

// The report of a point that is not seen: the pixel's report without its values, its first
// line naming the point and saying why ("the probed point of the ellipsoid is hidden behind the
// ring"); the colour drawn there stays.
ProbeReport unseenPointReport(const ProbeReport& atPixel, const ProbePoint& point,
                              ProbeSight sight);

// The pixel of a picture of another size that shows what the pixel (x, y) of the first showed
// in the same view: the same line of sight through both projections. False when that pixel is
// outside the second picture; toX and toY are written in every case.
bool pixelAfterResize(int x, int y, const Matrix4& fromProjection, int fromWidth, int fromHeight,
                      const Matrix4& toProjection, int toWidth, int toHeight, int& toX, int& toY);
