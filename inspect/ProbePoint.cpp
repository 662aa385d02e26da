/*
 * Carries a probed surface point between eye space, its draw's own coordinates and framebuffer
 * pixels. localPointOf fixes the point to its draw; once a model-view matrix has taken it back to
 * eye space, pixelOfEyePoint finds its pixel. The report made at that pixel goes to probeSightOf,
 * with the tolerance from probeReach, and unseenPointReport turns an answer other than Seen into a
 * report that says why. pixelAfterResize instead sends a bare pixel through two projections. No
 * state is kept between calls.
 */
#include "inspect/ProbePoint.h"

#include <algorithm>
#include <cmath>

namespace {

// Element (row, column) of a column-major matrix.
double at(const Matrix4& matrix, int row, int column) {
    return matrix.m[4 * column + row];
}

// "the ring", "the divider between the sides": a name with its article once.
std::string withArticle(const std::string& name) {
    return name.rfind("the ", 0) == 0 ? name : "the " + name;
}

}  // namespace

// A matrix that scales by 2 and moves by 1 along x turns the eye point (5, 0, 0) into d = (4, 0,
// 0); the diagonal cofactors are 4 and the determinant 8, so the local x is 4 * 4 / 8 = 2.
Vector3 localPointOf(const Matrix4& modelview, const Vector3& eyePoint) {
    // The inverse of the upper 3x3 block by its cofactors, applied to the point less the
    // translation.
    double a[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            a[r][c] = at(modelview, r, c);
        }
    }
    const double cofactor[3][3] = {
        {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2],
         a[1][0] * a[2][1] - a[1][1] * a[2][0]},
        {a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
         a[0][1] * a[2][0] - a[0][0] * a[2][1]},
        {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
         a[0][0] * a[1][1] - a[0][1] * a[1][0]},
    };
    const double determinant =
        a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
    const double d[3] = {eyePoint.x - modelview.m[12], eyePoint.y - modelview.m[13],
                         eyePoint.z - modelview.m[14]};
    double local[3] = {0.0, 0.0, 0.0};
    // Must come before the loop, which divides by the determinant; an exactly singular block gives
    // a default Vector3.
    if (determinant == 0.0) {
        return Vector3();
    }
    // The inverse is the transposed cofactors over the determinant.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            local[r] += cofactor[c][r] * d[c] / determinant;
        }
    }
    return {local[0], local[1], local[2]};
}

bool pixelOfEyePoint(const Matrix4& projection, int width, int height, const Vector3& eyePoint,
                     int& x, int& y) {
    double clip[4];
    for (int r = 0; r < 4; ++r) {
        clip[r] = at(projection, r, 0) * eyePoint.x + at(projection, r, 1) * eyePoint.y +
                  at(projection, r, 2) * eyePoint.z + at(projection, r, 3);
    }
    // Written as a negation so that a NaN is refused too. x and y stay untouched on this return.
    if (!(clip[3] > 0.0)) {
        return false;
    }
    // floor and not a plain cast, which rounds towards zero: -0.3 has to become column -1, outside
    // the picture, and not column 0.
    const double column = std::floor((clip[0] / clip[3] + 1.0) / 2.0 * width);
    const double fromBottom = std::floor((clip[1] / clip[3] + 1.0) / 2.0 * height);
    // Far outside the picture the pixel is only known to be outside it.
    x = static_cast<int>(std::max(-1e6, std::min(1e6, column)));
    // Rows count from the top while clip space points up: at height 600, row 0 from the bottom is
    // y = 599. The clamp keeps the value within the range of int.
    y = height - 1 - static_cast<int>(std::max(-1e6, std::min(1e6, fromBottom)));
    return std::fabs(clip[2]) <= clip[3] && x >= 0 && y >= 0 && x < width && y < height;
}

double probeReach(const Matrix4& projection, int height, const Vector3& eyePoint,
                  const Vector3& surfaceNormal) {
    // The height that one pixel spans at the point's depth.
    const double pixel =
        2.0 * std::fabs(eyePoint.z) / (std::fabs(at(projection, 1, 1)) * std::max(height, 1));
    const double facing = std::fabs(dot(unit(surfaceNormal), unit(-eyePoint)));
    // The lower limit of 0.1 holds the reach between 4 and 40 pixel heights: at z = -10, with a
    // vertical scale of 2 and a height of 500, a pixel spans 0.02, so the reach is 0.08 face on
    // and at most 0.8 edge on.
    return 4.0 * pixel / std::max(facing, 0.1);
}

// Answers Seen, Hidden or Uncovered; OutOfPicture and NotDrawn are for the caller to decide.
ProbeSight probeSightOf(const ProbeReport& atPixel, const ProbePoint& point,
                        const Vector3& eyePoint, double reach) {
    if (!atPixel.hit) {
        // A miss is Uncovered only if its object has the name that an empty sample gets; any other
        // name is taken as something in front.
        return atPixel.object == probeObjectName(ProbeSample()) ? ProbeSight::Uncovered
                                                                : ProbeSight::Hidden;
    }
    if (atPixel.group != point.group || atPixel.drawInGroup != point.drawInGroup) {
        return ProbeSight::Hidden;
    }
    // The same draw can cover the pixel with another of its parts, so the distance in eye space
    // decides last.
    const Vector3 apart = atPixel.textbook.P - eyePoint;
    return std::sqrt(dot(apart, apart)) <= reach ? ProbeSight::Seen : ProbeSight::Hidden;
}

ProbeReport unseenPointReport(const ProbeReport& atPixel, const ProbePoint& point,
                              ProbeSight sight) {
    // Fields that are not copied keep the defaults of a new report, so that no value of the
    // surface in front passes for one of the probed point.
    ProbeReport report;
    report.x = atPixel.x;
    report.y = atPixel.y;
    report.side = atPixel.side;
    report.gouraud = atPixel.gouraud;
    report.halfway = atPixel.halfway;
    report.view = atPixel.view;
    report.viewLight = atPixel.viewLight;
    report.drawn = atPixel.drawn;
    report.shadersKept = atPixel.shadersKept;
    std::string why;
    switch (sight) {
        case ProbeSight::Seen:
            return atPixel;
        case ProbeSight::Hidden:
            why = "hidden behind " + withArticle(atPixel.object);
            break;
        case ProbeSight::Uncovered:
            why = "not drawn at its pixel";
            break;
        case ProbeSight::OutOfPicture:
            why = "out of the picture";
            break;
        case ProbeSight::NotDrawn:
            why = "no longer drawn";
            break;
    }
    report.object = "the probed point of " + withArticle(point.object) + " is " + why;
    return report;
}

bool pixelAfterResize(int x, int y, const Matrix4& fromProjection, int fromWidth, int fromHeight,
                      const Matrix4& toProjection, int toWidth, int toHeight, int& toX, int& toY) {
    // The line of sight through the pixel's centre, at the depth half way between the near and
    // the far plane of a perspective projection.
    const double ndcX = 2.0 * (x + 0.5) / std::max(fromWidth, 1) - 1.0;
    const double ndcY = 1.0 - 2.0 * (y + 0.5) / std::max(fromHeight, 1);
    // For planes n and f the two elements are -(f + n) / (f - n) and -2fn / (f - n). With n = 1
    // and f = 3 they are -2 and -3, which gives back -3 / -3 = 1 and -3 / -1 = 3, and a depth of
    // 2.
    const double nearPlane = at(toProjection, 2, 3) / (at(toProjection, 2, 2) - 1.0);
    const double farPlane = at(toProjection, 2, 3) / (at(toProjection, 2, 2) + 1.0);
    const double depth = 0.5 * (nearPlane + farPlane);
    // Undoes the projection for a clip w equal to depth; the added third-column elements count
    // when the frustum is off centre.
    const Vector3 sight{depth * (ndcX + at(fromProjection, 0, 2)) / at(fromProjection, 0, 0),
                        depth * (ndcY + at(fromProjection, 1, 2)) / at(fromProjection, 1, 1),
                        -depth};
    // Set first, because pixelOfEyePoint can return without writing them.
    toX = x;
    toY = y;
    return pixelOfEyePoint(toProjection, toWidth, toHeight, sight, toX, toY);
}
