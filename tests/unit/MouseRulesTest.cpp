// The pure rules of the mouse: a drag turns the view as the arrow keys do, pixel for pixel;
// pointer travel is counted in whole pixels; the wheel steps the eye's distance within limits
// and back; the projection follows the distance; the panel's size follows the content scale.

#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "panel/Panel.h"

#include <cmath>
#include <limits>

namespace {

double stepped(double angle, double (*step)(double), int count) {
    for (int i = 0; i < count; ++i) {
        angle = step(angle);
    }
    return angle;
}

// Eye-space depth to normalised device depth.
double deviceDepth(const Matrix4& projection, double eyeZ) {
    const double clipZ = projection.m[10] * eyeZ + projection.m[14];
    const double clipW = projection.m[11] * eyeZ + projection.m[15];
    return clipZ / clipW;
}

}  // namespace

TEST(MouseDrag, TurnsAsManyArrowStepsAsPixelsSoTheSceneFollowsThePointer) {
    const struct {
        double elevation, azimuth;
        int right, down;
    } cases[] = {
        {0.25, 0.0, 30, 20},     {0.25, 0.0, -30, -20}, {0.25, 0.0, 0, 0},
        {0.25, 0.0, 1, 0},       {-0.4, 1.0, 0, -1},    {1.5, 3.1, -10, 10},  // both limits
        {-1.5, -3.1, 10, -10},   {0.0, 3.14, -1, 0},    {0.0, -3.14, 1, 0},   // the wraps
        {0.25, 0.0, 2000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.right << " right, " << c.down << " down from "
                                          << c.elevation << ", " << c.azimuth);
        const ViewAngles turned = viewDraggedBy({c.elevation, c.azimuth}, c.right, c.down);
        // Right drags turn as Left presses, downward drags as Up presses.
        const double azimuth = c.right >= 0 ? stepped(c.azimuth, azimuthTurnedLeft, c.right)
                                            : stepped(c.azimuth, azimuthTurnedRight, -c.right);
        const double elevation = c.down >= 0 ? stepped(c.elevation, raisedElevation, c.down)
                                             : stepped(c.elevation, loweredElevation, -c.down);
        EXPECT_EQ(turned.azimuth, azimuth);
        EXPECT_EQ(turned.elevation, elevation);
        EXPECT_LE(std::fabs(turned.elevation), kMaxViewElevation);
        EXPECT_LE(std::fabs(turned.azimuth), M_PI);
    }
}

TEST(MouseDrag, CountsWholePixelsAndKeepsTheFractionForLater) {
    PixelTravel travel;
    travel.start(100.0, 200.0);
    int right = 0;
    int down = 0;
    const struct {
        double x, y;
        int right, down;
    } moves[] = {
        {100.4, 200.0, 0, 0},   {100.8, 199.5, 0, 0},   // sub-pixel motion adds up...
        {101.2, 198.9, 1, -1},  {101.2, 198.9, 0, 0},   // ...to whole pixels, counted once
        {131.2, 219.9, 30, 20}, {90.7, 219.9, -40, 0},  // back past the start
        {90.7, 219.9, 0, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message() << "to " << m.x << ", " << m.y);
        travel.moveTo(m.x, m.y, right, down);
        EXPECT_EQ(right, m.right);
        EXPECT_EQ(down, m.down);
    }
}

TEST(MouseDrag, AWildPositionStepsABoundedAmountAndSpoilsNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PixelTravel travel;
    travel.start(10.0, 10.0);
    int right = 0;
    int down = 0;
    travel.moveTo(1e300, -1e300, right, down);
    EXPECT_EQ(right, 16384);
    EXPECT_EQ(down, -16384);
    for (double wild : {inf, -inf, nan}) {
        travel.moveTo(wild, wild, right, down);
        EXPECT_EQ(right, 0);
        EXPECT_EQ(down, 0);
    }
    // The next real position counts from the last real one.
    travel.start(10.0, 10.0);
    travel.moveTo(nan, nan, right, down);
    travel.moveTo(15.0, 7.0, right, down);
    EXPECT_EQ(right, 5);
    EXPECT_EQ(down, -3);
}

TEST(MouseWheel, StepsWithinTheLimitsAndScrollingBackGivesBackTheStart) {
    ZoomSteps zoom;
    EXPECT_EQ(zoom.step(), 0);
    EXPECT_EQ(viewDistanceAtZoom(0), kStartViewDistance);

    const struct {
        double offset;
        bool changed;
        int step;
    } scrolls[] = {
        {1.0, true, 1},
        {2.0, true, 3},
        {-3.0, true, 0},  // and back
        {0.5, false, 0},
        {0.5, true, 1},
        {-0.25, false, 1},
        {-0.75, true, 0},  // a touchpad
        {10.0, true, 4},
        {1.0, false, 4},
        {-1.0, true, 3},  // the excess beyond is dropped
        {-20.0, true, -4},
        {-1.0, false, -4},
        {4.0, true, 0},
        {1e300, true, 4},
        {-1e300, true, -4},
        {4.0, true, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {1.0, true, 1},
    };
    for (const auto& s : scrolls) {
        SCOPED_TRACE(::testing::Message() << "scroll " << s.offset);
        EXPECT_EQ(zoom.scroll(s.offset), s.changed);
        EXPECT_EQ(zoom.step(), s.step);
    }
}

TEST(MouseWheel, TheEyeComesHalfwayInAndGoesTwiceAsFarOut) {
    EXPECT_DOUBLE_EQ(viewDistanceAtZoom(ZoomSteps::kNearest), kStartViewDistance / 2);
    EXPECT_DOUBLE_EQ(viewDistanceAtZoom(ZoomSteps::kFarthest), kStartViewDistance * 2);
    for (int step = ZoomSteps::kFarthest; step < ZoomSteps::kNearest; ++step) {
        EXPECT_GT(viewDistanceAtZoom(step), viewDistanceAtZoom(step + 1)) << step;
    }
    // The depth range of 9 units either side of the centre holds the whole scene (the floor's
    // corners are the farthest, at about 8): even the nearest eye keeps the near plane a good
    // way in front of it.
    EXPECT_GT(viewDistanceAtZoom(ZoomSteps::kNearest) - 9.0, 5.0);
}

TEST(MouseWheel, TheProjectionFollowsTheEyeAndIsTheDesignedOneAtTheStart) {
    const Matrix4 designed = framebufferProjection(800, 600);
    const Matrix4 atStart = framebufferProjection(800, 600, kStartViewDistance);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(atStart.m[k], designed.m[k]) << "element " << k;
    }
    for (int step = ZoomSteps::kFarthest; step <= ZoomSteps::kNearest; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const double distance = viewDistanceAtZoom(step);
        const Matrix4 p = framebufferProjection(1600, 600, distance);
        // The same angle of view, and the depth range 9 units either side of the centre.
        EXPECT_NEAR(p.m[0], 1.25, 1e-12);
        EXPECT_NEAR(p.m[5], 20.0 / 6.0, 1e-12);
        EXPECT_NEAR(deviceDepth(p, -(distance - 9.0)), -1.0, 1e-12);
        EXPECT_NEAR(deviceDepth(p, -(distance + 9.0)), 1.0, 1e-12);
    }
}

TEST(PanelScale, FollowsTheContentScaleUnlessTheFramebufferAlreadyDoes) {
    const struct {
        float contentScale;
        int windowWidth, framebufferWidth;
        float scale;
    } cases[] = {
        {1.0f, 800, 800, 1.0f},  {2.0f, 800, 800, 2.0f},   // X11: the window counts in pixels
        {1.5f, 800, 800, 1.5f},  {2.0f, 800, 1600, 1.0f},  // Wayland, macOS: in screen units
        {2.0f, 0, 0, 1.0f},      {0.0f, 800, 800, 1.0f},   // minimised, or no scale known
        {-1.0f, 800, 800, 1.0f}, {20.0f, 800, 800, 4.0f},
        {0.1f, 800, 800, 0.5f},  {std::numeric_limits<float>::quiet_NaN(), 800, 800, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.contentScale << ", " << c.windowWidth << ", " << c.framebufferWidth);
        EXPECT_FLOAT_EQ(panelScale(c.contentScale, c.windowWidth, c.framebufferWidth), c.scale);
    }
}

TEST(MouseProbe, ThePointersFramebufferPixelFollowsTheFramebuffersScale) {
    const struct {
        double x, y;
        int windowWidth, windowHeight, framebufferWidth, framebufferHeight;
        bool inside;
        int column, row;
    } cases[] = {
        {0.0, 0.0, 800, 600, 800, 600, true, 0, 0},
        {799.9, 599.9, 800, 600, 800, 600, true, 799, 599},
        {400.5, 300.2, 800, 600, 800, 600, true, 400, 300},
        // A dense screen: the framebuffer has twice the window's pixels each way.
        {400.5, 300.2, 800, 600, 1600, 1200, true, 801, 600},
        {-0.1, 10.0, 800, 600, 800, 600, false, 0, 0},
        {800.0, 10.0, 800, 600, 800, 600, false, 0, 0},
        {10.0, 600.0, 800, 600, 800, 600, false, 0, 0},
        {10.0, 10.0, 0, 0, 0, 0, false, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 10.0, 800, 600, 800, 600, false, 0, 0},
        {std::numeric_limits<double>::infinity(), 10.0, 800, 600, 800, 600, false, 0, 0},
    };
    for (const auto& c : cases) {
        int column = -7, row = -7;
        const bool inside =
            framebufferPixelAt(c.x, c.y, c.windowWidth, c.windowHeight, c.framebufferWidth,
                               c.framebufferHeight, column, row);
        EXPECT_EQ(inside, c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(column, c.column) << c.x;
            EXPECT_EQ(row, c.row) << c.y;
        } else {
            EXPECT_EQ(column, -7);
        }
    }
}
