#pragma once
// The camera: an orbit around the point (0, 3.5, 0) set by two angles and a distance, and a
// perspective frustum whose shape follows the window's aspect ratio. The set-up sequence, the
// view keys (app/Keyboard) and the mouse (app/Mouse) recompute the view matrix; GLFW calls the
// resize handler, which the set-up installs and calls once.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "app/DrawState.h"
#include "math/Matrix4.h"

extern Matrix4 projMatrix;    // eye to clip coordinates
extern double viewElevation;  // radians, within +-(pi/2 - 0.05)
extern double viewAzimuth;    // radians, within [-pi, pi]
extern double viewDistance;   // from the eye to the centre of the view; the mouse wheel moves it

constexpr double kStartViewDistance = 29.0;

struct FrustumHalfExtents {
    double halfWidth;
    double halfHeight;
};

// Half-width and half-height at the near plane for a framebuffer of the given size: at least
// 8 by 6, with the framebuffer's aspect ratio; a 0 size counts as 1.
FrustumHalfExtents frustumHalfExtents(int width, int height);
// The perspective projection for a framebuffer of the given size: that frustum between the
// near plane at 20 and the far plane at 38 units in front of the eye. For an eye at another
// distance from the centre of the view, both planes move with it and the frustum keeps its
// angles; at the start distance the matrix is exactly the one above.
Matrix4 framebufferProjection(int width, int height, double distance = kStartViewDistance);
// Recomputes viewMatrix from the two view angles.
void updateViewMatrix();
// Sends projMatrix to both programs (those that exist), each made current in turn.
void sendProjection();
// Sets the viewport and the projection, and sends the projection to both programs.
void onFramebufferResize(GLFWwindow* window, int width, int height);
