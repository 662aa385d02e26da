/*
 * Keeps the orbit camera's angles, distance and projection, and turns them into the matrices the
 * shaders use. A resize stores the framebuffer size, and updateProjection builds projMatrix from
 * that size and viewDistance before sendProjection uploads it. The view matrix is rebuilt
 * separately, so a new viewDistance needs both updateViewMatrix and updateProjection.
 */
#include "camera/Camera.h"

#include "draw_state/GlErrors.h"
#include "math/Angles.h"

#include <algorithm>
#include <initializer_list>

Matrix4 projMatrix;
double viewElevation = kStartViewElevation;
double viewAzimuth = kStartViewAzimuth;
double viewDistance = kStartViewDistance;

namespace {
constexpr double kViewCentreHeight = 3.5;
constexpr double kNearDist = 20.0;
constexpr double kFarDist = 38.0;
constexpr double kMinHalfWidth = 8.0;
constexpr double kMinHalfHeight = 6.0;

// The framebuffer's size as the last resize gave it.
int framebufferWidth = 0;
int framebufferHeight = 0;
}  // namespace

double raisedElevation(double elevation) {
    return std::min(elevation + kViewStep, kMaxViewElevation);
}

double loweredElevation(double elevation) {
    return std::max(elevation - kViewStep, -kMaxViewElevation);
}

double azimuthTurnedRight(double azimuth) {
    const double turned = azimuth + kViewStep;
    return turned > kPi ? turned - kTwoPi : turned;
}

double azimuthTurnedLeft(double azimuth) {
    const double turned = azimuth - kViewStep;
    return turned < -kPi ? turned + kTwoPi : turned;
}

FrustumHalfExtents frustumHalfExtents(int width, int height) {
    // A minimised window reports 0 by 0; treating it as 1 by 1 avoids a division by zero.
    const double w = width == 0 ? 1.0 : width;
    const double h = height == 0 ? 1.0 : height;
    // The ratio compares the framebuffer's shape with 8 by 6: 1600x600 gives 2 and half extents 16
    // by 6, while 600x600 gives 0.75 and 8 by 8.
    const double ratio = (kMinHalfHeight * w) / (kMinHalfWidth * h);
    if (ratio > 1.0) {
        return {kMinHalfWidth * ratio, kMinHalfHeight};
    }
    return {kMinHalfWidth, kMinHalfHeight / ratio};
}

Matrix4 framebufferProjection(int width, int height, double distance) {
    const FrustumHalfExtents half = frustumHalfExtents(width, height);
    // At the start distance the shift is 0 and the scale 1, both exact.
    const double nearPlane = kNearDist + (distance - kStartViewDistance);
    const double farPlane = kFarDist + (distance - kStartViewDistance);
    // Scaling the extents with the near plane keeps the angles: distance 39 moves it to 30, so 8
    // by 6 becomes 12 by 9. The distance must stay above 9 to keep the near plane positive.
    const double scale = nearPlane / kNearDist;
    Matrix4 projection;
    projection.setFrustum(-half.halfWidth * scale, half.halfWidth * scale,
                          -half.halfHeight * scale, half.halfHeight * scale, nearPlane, farPlane);
    return projection;
}

void updateViewMatrix() {
    // A point meets these steps from the last to the first: the view's centre moves to the origin,
    // azimuth and elevation turn it, then the distance pushes it away.
    viewMatrix.setTranslation(0.0, 0.0, -viewDistance);
    viewMatrix.rotate(viewElevation, 1.0, 0.0, 0.0);
    viewMatrix.rotate(-viewAzimuth, 0.0, 1.0, 0.0);
    viewMatrix.translate(0.0, -kViewCentreHeight, 0.0);
}

void sendProjection() {
    for (GLuint program : {gouraudProgram, phongProgram}) {
        if (!glIsProgram(program)) {
            continue;
        }
        glUseProgram(program);
        projMatrix.dumpByColumns(matrixFloats);
        glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                           matrixFloats);
    }
}

void updateProjection() {
    projMatrix = framebufferProjection(framebufferWidth, framebufferHeight, viewDistance);
    // Both programs get the projection now, so switching between them never needs to send it.
    sendProjection();
    reportGlErrors();
}

void resizeFramebuffer(int width, int height) {
    glViewport(0, 0, width, height);
    framebufferWidth = width;
    framebufferHeight = height;
    updateProjection();
}
