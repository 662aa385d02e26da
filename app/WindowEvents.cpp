#include "app/WindowEvents.h"

#include "app/PanelWindow.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "inspect/Inspection.h"
#include "inspect/PlotTool.h"
#include "panel/ModelControls.h"
#include "panel/Panel.h"
#include "runstate/RunTimeState.h"
#include "split/SplitView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool dragging = false;
bool draggingDivider = false;  // the split view's divider, not the view
PixelTravel dragTravel;
// Where the last motion event put the pointer. A press is taken from there: asking the window
// system instead would give where the pointer is now, after events not yet handled.
bool pointerKnown = false;
double pointerX = 0.0;
double pointerY = 0.0;
// A press with Control: a probe of its pixel, or the plot's line once the pointer moves.
ControlDrag controlDrag;

// The framebuffer pixel under the pointer, held inside the window so that a line drawn past its
// edge ends on it.
bool pointerPixel(GLFWwindow* window, FramePixel& pixel) {
    int windowWidth = 0, windowHeight = 0, framebufferWidth = 0, framebufferHeight = 0;
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    const double x = std::min(std::max(pointerX, 0.0), windowWidth - 1e-6);
    const double y = std::min(std::max(pointerY, 0.0), windowHeight - 1e-6);
    return framebufferPixelAt(x, y, windowWidth, windowHeight, framebufferWidth, framebufferHeight,
                              pixel.x, pixel.y);
}

}  // namespace

void onKey(GLFWwindow* window, int key, int, int action, int mods) {
    if (action == GLFW_RELEASE) {
        return;
    }
    // While the control panel edits a text field the keys are typed into it; Escape closes an
    // open popup or text field first, and otherwise quits.
    if (key == GLFW_KEY_ESCAPE ? panelTakesEscapeKey() : panelHasKeyboard()) {
        return;
    }
    applyKeyCommand(key, mods);
    if (takeQuitRequest()) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

void onDrop(GLFWwindow*, int count, const char** paths) {
    std::vector<std::string> dropped;
    for (int i = 0; paths != nullptr && i < count; ++i) {
        if (paths[i] != nullptr) {
            dropped.emplace_back(paths[i]);
        }
    }
    if (dropped.empty()) {
        return;
    }
    loadModelFromWindow(droppedModelPath(dropped));
    showPanel = true;
}

void onMouseButton(GLFWwindow* window, int button, int action, int mods) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) {
        return;
    }
    if (action == GLFW_RELEASE) {
        dragging = false;
        draggingDivider = false;
        switch (controlDrag.release()) {
            case ControlDrag::Release::Probe:
                startProbe(controlDrag.from().x, controlDrag.from().y);
                break;
            case ControlDrag::Release::Plot:
                showPlot(controlDrag.from(), controlDrag.to());
                break;
            case ControlDrag::Release::Nothing:
                break;
        }
        return;
    }
    if (action != GLFW_PRESS) {
        return;
    }
    if (!pointerKnown) {
        glfwGetCursorPos(window, &pointerX, &pointerY);
        pointerKnown = true;
    }
    if (panelHasMouse(pointerX, pointerY)) {
        return;
    }
    // The difference view has no divider to take.
    if (splitOn() && differenceAmplification() == 0) {
        int windowWidth = 0;
        glfwGetWindowSize(window, &windowWidth, nullptr);
        if (grabsDivider(pointerX, windowWidth, dividerFraction())) {
            draggingDivider = true;
            return;
        }
    }
    // With the panel shown, Control and a click probe the pixel under the pointer, and Control
    // and a drag draw the plot's line.
    if ((mods & GLFW_MOD_CONTROL) != 0 && panelShown()) {
        FramePixel pixel;
        if (pointerPixel(window, pixel)) {
            controlDrag.press(pixel);
        }
        return;
    }
    dragTravel.start(pointerX, pointerY);
    dragging = true;
}

void onCursorPos(GLFWwindow* window, double x, double y) {
    pointerKnown = true;
    pointerX = x;
    pointerY = y;
    FramePixel pixel;
    if (pointerPixel(window, pixel) && controlDrag.move(pixel)) {
        drawPlotLineTo(controlDrag.from(), controlDrag.to());
        return;
    }
    if (draggingDivider) {
        int windowWidth = 0;
        glfwGetWindowSize(window, &windowWidth, nullptr);
        if (windowWidth > 0) {
            setDividerFraction(x / windowWidth);
        }
        return;
    }
    if (!dragging) {
        return;
    }
    int pixelsRight = 0;
    int pixelsDown = 0;
    dragTravel.moveTo(x, y, pixelsRight, pixelsDown);
    if (pixelsRight == 0 && pixelsDown == 0) {
        return;
    }
    const ViewAngles turned = viewDraggedBy({viewElevation, viewAzimuth}, pixelsRight, pixelsDown);
    changeView(turned.elevation, turned.azimuth);
}

void onScroll(GLFWwindow*, double, double yOffset) {
    if (panelHasMouse(pointerX, pointerY)) {
        return;
    }
    scrollView(yOffset);
}

void onFramebufferResize(GLFWwindow*, int width, int height) {
    resizeFramebuffer(width, height);
}

void onWindowSize(GLFWwindow*, int width, int height) {
    demoWindowSize = {width, height};
}

void resizeWindowIfAsked(GLFWwindow* window) {
    if (requestedWindowSize.width > 0 && requestedWindowSize.height > 0) {
        glfwSetWindowSize(window, requestedWindowSize.width, requestedWindowSize.height);
        // The window system answers with the size callback, with the size it gave.
        demoWindowSize = requestedWindowSize;
    }
    requestedWindowSize = {};
}
