// The probe's point of the surface, without OpenGL: a point taken into a draw's own coordinates
// and back under rigid, scaled and mirrored model-view matrices; the pixel a point is drawn in,
// and when it is out of the picture; a pixel carried through a resize along its line of sight;
// whether the surface found at the point's pixel is the point, and what the report says while it
// is not.

#include <gtest/gtest.h>

#include "VectorExpect.h"
#include "camera/Camera.h"
#include "inspect/ProbePoint.h"

#include <string>

namespace {

Matrix4 identity() {
    Matrix4 m;
    m.setTranslation(0.0, 0.0, 0.0);
    return m;
}

// The pixel of the 800 by 600 picture as the camera draws it, through its centre: the eye-space
// point at the depth given.
Vector3 eyePointOfPixel(int x, int y, int width, int height, double depth) {
    const FrustumHalfExtents half = frustumHalfExtents(width, height);
    const double ndcX = 2.0 * (x + 0.5) / width - 1.0;
    const double ndcY = 1.0 - 2.0 * (y + 0.5) / height;
    // The near plane is 20 units in front of the eye at the start distance.
    return {ndcX * half.halfWidth * depth / 20.0, ndcY * half.halfHeight * depth / 20.0, -depth};
}

ProbeReport reportOf(bool hit, int group, int drawInGroup, const std::string& object,
                     const Vector3& P) {
    ProbeReport report;
    report.x = 412;
    report.y = 300;
    report.hit = hit;
    report.group = drawInGroup >= 0 ? group : -1;
    report.drawInGroup = drawInGroup;
    report.object = object;
    report.textbook.P = P;
    report.lighting.P = P;
    report.drawn = {0.2, 0.4, 0.6};
    return report;
}

ProbePoint ellipsoidPoint() {
    ProbePoint point;
    point.known = point.onSurface = true;
    point.group = 2;
    point.drawInGroup = 3;
    point.object = "ellipsoid";
    return point;
}

}  // namespace

TEST(ProbePoint, APointInADrawsOwnCoordinatesComesBackThroughItsModelview) {
    Matrix4 rotated = identity();
    rotated.translate(-2.5, 2.0, -32.0);
    rotated.rotate(0.7, 0.2, 1.0, 0.3);
    Matrix4 scaled = rotated;
    scaled.translate(0.0, 0.0, 1.8);
    scaled.scale(0.5, 0.2, 1.0);
    Matrix4 mirrored = identity();
    mirrored.scale(-1.0, 1.0, 1.0);
    mirrored.translate(3.0, 0.0, -20.0);
    const struct {
        const char* what;
        Matrix4 modelview;
    } cases[] = {
        {"the identity", identity()},
        {"turned and moved", rotated},
        {"scaled unevenly, as the ellipsoid", scaled},
        {"mirrored", mirrored},
    };
    const Vector3 local{0.3, -0.8, 1.7};
    for (const auto& c : cases) {
        const Vector3 eye = c.modelview.transformPoint(local);
        expectWithin(localPointOf(c.modelview, eye), local, 1e-12, c.what);
    }
}

TEST(ProbePoint, APointIsDrawnInThePixelItLiesUnderOrIsOutOfThePicture) {
    const Matrix4 projection = framebufferProjection(800, 600);
    const struct {
        const char* what;
        Vector3 eye;
        bool inPicture;
        int x, y;  // when in the picture
    } cases[] = {
        {"the centre of a pixel", eyePointOfPixel(300, 450, 800, 600, 29.0), true, 300, 450},
        {"the top left pixel", eyePointOfPixel(0, 0, 800, 600, 25.0), true, 0, 0},
        {"the bottom right pixel", eyePointOfPixel(799, 599, 800, 600, 35.0), true, 799, 599},
        {"left of the picture", eyePointOfPixel(-3, 200, 800, 600, 29.0), false, 0, 0},
        {"below the picture", eyePointOfPixel(400, 600, 800, 600, 29.0), false, 0, 0},
        {"nearer than the near plane", eyePointOfPixel(400, 300, 800, 600, 19.0), false, 0, 0},
        {"beyond the far plane", eyePointOfPixel(400, 300, 800, 600, 39.0), false, 0, 0},
        {"behind the eye", {0.0, 0.0, 5.0}, false, 0, 0},
        {"at the eye", {0.0, 0.0, 0.0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int x = -7, y = -7;
        EXPECT_EQ(pixelOfEyePoint(projection, 800, 600, c.eye, x, y), c.inPicture);
        if (c.inPicture) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
}

TEST(ProbePoint, AResizeCarriesAPixelAlongItsLineOfSight) {
    const struct {
        const char* what;
        int fromWidth, fromHeight, x, y;
        int toWidth, toHeight;
        bool inPicture;
        int toX, toY;
    } cases[] = {
        {"the same size", 800, 600, 300, 450, 800, 600, true, 300, 450},
        {"half as large again", 800, 600, 300, 450, 1200, 900, true, 450, 675},
        // Wider: the picture shows more at its sides, the same height.
        {"wider", 800, 600, 300, 450, 1500, 950, true, 592, 713},
        {"narrower", 800, 600, 400, 0, 640, 360, true, 320, 0},
        // Taller than wide: the picture shows more above and below, the same width.
        {"taller", 800, 600, 100, 10, 600, 800, true, 75, 182},
        // The part beside a wide picture's middle is not in a narrow one.
        {"leaving the picture", 1500, 950, 20, 475, 800, 600, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int x = 0, y = 0;
        EXPECT_EQ(pixelAfterResize(c.x, c.y, framebufferProjection(c.fromWidth, c.fromHeight),
                                   c.fromWidth, c.fromHeight,
                                   framebufferProjection(c.toWidth, c.toHeight), c.toWidth,
                                   c.toHeight, x, y),
                  c.inPicture);
        if (c.inPicture) {
            EXPECT_EQ(x, c.toX);
            EXPECT_EQ(y, c.toY);
        } else {
            EXPECT_LT(x, 0);
        }
    }
}

TEST(ProbePoint, TheSurfaceAtThePointsPixelIsThePointOnlyWhereItsDrawIsThere) {
    const Vector3 point{0.5, 1.0, -28.0};
    const double reach = 0.05;
    const struct {
        const char* what;
        ProbeReport atPixel;
        ProbeSight sight;
    } cases[] = {
        {"its draw, at the point", reportOf(true, 2, 3, "ellipsoid", point + Vector3(0.02, 0, 0)),
         ProbeSight::Seen},
        {"its draw's nearer side", reportOf(true, 2, 3, "ellipsoid", point + Vector3(0, 0, 0.8)),
         ProbeSight::Hidden},
        {"another draw of its group", reportOf(true, 2, 2, "ring", point + Vector3(0, 0, 0.3)),
         ProbeSight::Hidden},
        {"the same draw number of another group",
         reportOf(true, 0, 3, "floor grid", point + Vector3(0, 0, 0.01)), ProbeSight::Hidden},
        {"the split view's divider",
         reportOf(false, -1, -1, "the divider between the sides", Vector3()), ProbeSight::Hidden},
        {"nothing", reportOf(false, -1, -1, "nothing", Vector3()), ProbeSight::Uncovered},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(probeSightOf(c.atPixel, ellipsoidPoint(), point, reach), c.sight) << c.what;
    }
}

TEST(ProbePoint, TheReachGrowsWithDepthAndAtAGrazingAngle) {
    const Matrix4 projection = framebufferProjection(800, 600);
    const Vector3 facing{0.0, 0.0, 1.0};
    const double near = probeReach(projection, 600, {0.0, 0.0, -21.0}, facing);
    const double far = probeReach(projection, 600, {0.0, 0.0, -35.0}, facing);
    // A pixel spans 0.6 / 600 of the height at a depth of 1 (a half-height of 6 at 20).
    EXPECT_NEAR(near, 4.0 * 21.0 * 0.6 / 600, 1e-9);
    EXPECT_NEAR(far / near, 35.0 / 21.0, 1e-9);
    EXPECT_NEAR(probeReach(projection, 600, {0.0, 0.0, -21.0}, {0.0, 1.0, 0.0}), 10.0 * near,
                1e-9);
}

TEST(ProbePoint, APointNotSeenSaysWhyInTheReportsFirstLineWithoutValues) {
    const ProbeReport ring = reportOf(true, 2, 2, "ring", {0.0, 0.0, -27.0});
    const ProbeReport nothing = reportOf(false, -1, -1, "nothing", Vector3());
    const struct {
        ProbeSight sight;
        const ProbeReport& atPixel;
        const char* why;
    } cases[] = {
        {ProbeSight::Hidden, ring, "hidden behind the ring"},
        {ProbeSight::Uncovered, nothing, "not drawn at its pixel"},
        {ProbeSight::OutOfPicture, nothing, "out of the picture"},
        {ProbeSight::NotDrawn, nothing, "no longer drawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ProbeReport report = unseenPointReport(c.atPixel, ellipsoidPoint(), c.sight);
        EXPECT_FALSE(report.hit);
        const std::vector<ProbeReportLine> lines = probeReportLines(report);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().text, std::string("probe 412,300: the probed point of the "
                                                  "ellipsoid is ") +
                                          c.why + ", Phong shading, view lit");
        // The colour drawn there stays; no value of a surface is given.
        EXPECT_EQ(lines.back().text,
                  "probe 412,300 drawn 0.2000 0.4000 0.6000 computed 0.0000 0.0000 0.0000");
        EXPECT_EQ(probeReportText(report).find("NdotL"), std::string::npos);
    }
    // A point that is seen keeps the report of its pixel.
    EXPECT_EQ(probeReportText(unseenPointReport(ring, ellipsoidPoint(), ProbeSight::Seen)),
              probeReportText(ring));
}
