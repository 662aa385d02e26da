#pragma once
// The mouse over the scene: dragging with the left button orbits the view by the arrow keys'
// step per pixel, the scroll wheel moves the eye closer or farther. main installs the three
// callbacks; the rules that turn pointer travel into view changes are pure and tested alone.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

// The two view angles, as the arrow keys change them.
struct ViewAngles {
    double elevation;
    double azimuth;
};

// The view after a drag of whole pixels (right and down positive; GLFW's y grows downwards):
// one arrow-key step per pixel, so the limits and the wrap are the keys' own. A drag to the
// right turns as Left does and a drag down as Up does: the scene follows the pointer.
ViewAngles viewDraggedBy(ViewAngles view, int pixelsRight, int pixelsDown);

// Pointer travel counted in whole pixels: what a move adds since the last whole pixel, with
// the fraction kept for the next move, so slow sub-pixel motion is not lost.
class PixelTravel {
public:
    void start(double x, double y);
    // Whole pixels moved since the last call; the fraction stays pending.
    void moveTo(double x, double y, int& pixelsRight, int& pixelsDown);

private:
    double anchorX = 0.0;
    double anchorY = 0.0;
};

// The scroll wheel in whole notches within the zoom limits; fractions (touchpads) add up.
// Scrolling back by as many notches gives back the same step, and so the same view.
class ZoomSteps {
public:
    static constexpr int kNearest = 4;    // notches towards the scene from the start view
    static constexpr int kFarthest = -4;  // notches away from it

    // Adds a wheel offset (positive: towards the scene); true when the step changed.
    bool scroll(double offset);
    int step() const { return current; }

private:
    int current = 0;
    double pending = 0.0;
};

// The eye's distance from the centre of the view at a zoom step: the start distance at step 0,
// halved four notches closer and doubled four notches farther.
double viewDistanceAtZoom(int step);

// GLFW callbacks, installed by main. A press over the control panel starts no drag, and the
// wheel over it scrolls the panel, not the view.
void onMouseButton(GLFWwindow* window, int button, int action, int mods);
void onCursorPos(GLFWwindow* window, double x, double y);
void onScroll(GLFWwindow* window, double xOffset, double yOffset);
