#pragma once
// The camera: an orbit around the point (0, 3.5, 0) set by two angles and a distance, and a
// perspective frustum whose shape follows the framebuffer's aspect ratio. It owns the view
// angles and the rules that step them (the arrow keys and a drag of the mouse). The set-up
// sequence and the view commands (input/) recompute the view matrix; the shell's resize
// handler and the zoom recompute the projection.

#include <GL/glew.h>

#include "draw_state/DrawState.h"
#include "math/Matrix4.h"

extern Matrix4 projMatrix;    // eye to clip coordinates
extern double viewElevation;  // radians, within +-kMaxViewElevation
extern double viewAzimuth;    // radians, within [-pi, pi]
extern double viewDistance;   // from the eye to the centre of the view; the mouse wheel moves it

constexpr double kStartViewElevation = 0.25;
constexpr double kStartViewAzimuth = 0.0;
constexpr double kStartViewDistance = 29.0;
// The elevation stops this far short of a vertical line of sight: pi/2 - 0.05.
constexpr double kMaxViewElevation = 1.5207963267948965;
// One arrow-key press, and one pixel of a drag, turns the view by this many radians.
constexpr double kViewStep = 0.01;

// Up and Down: one step, within +-kMaxViewElevation.
double raisedElevation(double elevation);
double loweredElevation(double elevation);
// Right and Left: one step; a value strictly beyond +-pi wraps by a full turn.
double azimuthTurnedRight(double azimuth);
double azimuthTurnedLeft(double azimuth);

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
// Recomputes viewMatrix from the two view angles and the distance.
void updateViewMatrix();
// Sends projMatrix to both programs (those that exist), each made current in turn.
void sendProjection();
// Recomputes projMatrix for the framebuffer's last size and the eye's distance, sends it to
// both programs and reports OpenGL errors: after a resize and after the zoom changed.
void updateProjection();
// A new framebuffer size: sets the viewport and updates the projection.
void resizeFramebuffer(int width, int height);
