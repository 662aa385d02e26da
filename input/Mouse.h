#pragma once
// The mouse over the scene: dragging with the left button orbits the view by the arrow keys'
// step per pixel, the scroll wheel moves the eye closer or farther. The shell's mouse
// callbacks use these; the rules that turn pointer travel into view changes are pure and
// tested alone.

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
    // Puts the step at a whole number of notches within the limits, with no fraction pending.
    void setStep(int step);
    int step() const { return current; }

private:
    int current = 0;
    double pending = 0.0;
};

// The eye's distance from the centre of the view at a zoom step: the start distance at step 0,
// halved four notches closer and doubled four notches farther.
double viewDistanceAtZoom(int step);

// The zoom step the wheel has reached: run-time state, 0 at start.
extern ZoomSteps viewZoom;
// A turn of the wheel over the scene: when the step changes, the eye moves to its distance and
// the view, the lights and the projection follow.
void scrollView(double offset);
// Puts the zoom at a step (a state file does), with the eye, the lights and the projection.
void setViewZoom(int step);

// The framebuffer pixel (column, row from the top left) under a pointer position in screen
// units from the window's top left, for a window and framebuffer of these sizes; false outside.
bool framebufferPixelAt(double x, double y, int windowWidth, int windowHeight,
                        int framebufferWidth, int framebufferHeight, int& column, int& row);
