#include "input/Mouse.h"

#include "camera/Camera.h"
#include "scene/SceneLights.h"

#include <algorithm>
#include <cmath>

namespace {

// More pixels than any screen has; a larger jump in one event is cut to this, so a bogus
// position from the window system cannot keep the program stepping for long.
constexpr double kMaxPixelsPerMove = 16384.0;

// Whole pixels from an anchor to a position, moving the anchor by as much.
int wholePixels(double& anchor, double position) {
    const double travel = position - anchor;
    if (!std::isfinite(travel)) {
        anchor = std::isfinite(position) ? position : anchor;
        return 0;
    }
    const double whole = std::trunc(travel);
    if (std::fabs(whole) > kMaxPixelsPerMove) {
        anchor = position;
        return static_cast<int>(std::copysign(kMaxPixelsPerMove, whole));
    }
    anchor += whole;
    return static_cast<int>(whole);
}

}  // namespace

ZoomSteps viewZoom;

ViewAngles viewDraggedBy(ViewAngles view, int pixelsRight, int pixelsDown) {
    // Step by step, so that a drag of n pixels ends exactly where n key presses end.
    for (int i = 0; i < std::abs(pixelsRight); ++i) {
        view.azimuth =
            pixelsRight > 0 ? azimuthTurnedLeft(view.azimuth) : azimuthTurnedRight(view.azimuth);
    }
    for (int i = 0; i < std::abs(pixelsDown); ++i) {
        view.elevation =
            pixelsDown > 0 ? raisedElevation(view.elevation) : loweredElevation(view.elevation);
    }
    return view;
}

void PixelTravel::start(double x, double y) {
    anchorX = x;
    anchorY = y;
}

void PixelTravel::moveTo(double x, double y, int& pixelsRight, int& pixelsDown) {
    pixelsRight = wholePixels(anchorX, x);
    pixelsDown = wholePixels(anchorY, y);
}

bool ZoomSteps::scroll(double offset) {
    if (!std::isfinite(offset)) {
        return false;
    }
    pending += offset;
    const double whole = std::trunc(pending);
    pending -= whole;
    // Notches beyond a limit are dropped, so that scrolling back acts at once.
    const double range = kNearest - kFarthest;
    const int notches = static_cast<int>(std::clamp(whole, -range, range));
    const int next = std::clamp(current + notches, kFarthest, kNearest);
    const bool changed = next != current;
    current = next;
    return changed;
}

double viewDistanceAtZoom(int step) {
    return kStartViewDistance * std::pow(2.0, -step / 4.0);
}

void ZoomSteps::setStep(int step) {
    current = std::clamp(step, kFarthest, kNearest);
    pending = 0.0;
}

namespace {

// The eye moves along its line of sight; the projection follows, so that the depth range stays
// around the centre of the view and the angle of view stays the same.
void moveEyeToZoom() {
    viewDistance = viewDistanceAtZoom(viewZoom.step());
    updateViewMatrix();
    updateLightsEyeSpace();
    updateProjection();
}

}  // namespace

void scrollView(double offset) {
    if (viewZoom.scroll(offset)) {
        moveEyeToZoom();
    }
}

void setViewZoom(int step) {
    viewZoom.setStep(step);
    moveEyeToZoom();
}

bool framebufferPixelAt(double x, double y, int windowWidth, int windowHeight,
                        int framebufferWidth, int framebufferHeight, int& column, int& row) {
    if (windowWidth <= 0 || windowHeight <= 0 || !std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    const double across = std::floor(x * framebufferWidth / windowWidth);
    const double down = std::floor(y * framebufferHeight / windowHeight);
    if (across < 0 || down < 0 || across >= framebufferWidth || down >= framebufferHeight) {
        return false;
    }
    column = static_cast<int>(across);
    row = static_cast<int>(down);
    return true;
}
