#include "app/PanelWindow.h"

#include "panel/Panel.h"

#include <backends/imgui_impl_glfw.h>

#include <cmath>

namespace {

bool callbacksInFront = false;  // the GLFW back end, whose callbacks chain to the program's

// The program's callbacks stay installed; the back end's run first and call them in turn.
// Taken out while the panel is hidden, so that no input piles up for frames never drawn.
void setCallbacksInFront(GLFWwindow* window, bool inFront) {
    if (inFront && !callbacksInFront) {
        // Keys and buttons released while hidden are released for the library too.
        forgetHeldInput();
        ImGui_ImplGlfw_InitForOpenGL(window, true);
    } else if (!inFront && callbacksInFront) {
        ImGui_ImplGlfw_Shutdown();
    }
    callbacksInFront = inFront;
}

}  // namespace

void drawPanel(GLFWwindow* window) {
    if (!panelDrawn()) {
        if (callbacksInFront) {
            setCallbacksInFront(window, false);
        }
        return;
    }
    float contentScale = 1.0f;
    glfwGetWindowContentScale(window, &contentScale, nullptr);
    int windowWidth = 0;
    int framebufferWidth = 0;
    glfwGetWindowSize(window, &windowWidth, nullptr);
    glfwGetFramebufferSize(window, &framebufferWidth, nullptr);
    const float scale = panelScale(contentScale, windowWidth, framebufferWidth);
    // Fonts are drawn for one size: a new scale draws them again, in the same context.
    if (panelLibraryReady() && std::fabs(scale - panelLibraryScale()) > 0.01f) {
        rescalePanelLibrary(scale);
    }
    if (!panelLibraryReady()) {
        setUpPanelLibrary(scale);
    }
    setCallbacksInFront(window, true);
    drawPanelFrame(scale, ImGui_ImplGlfw_NewFrame);
}

bool panelTakesEscapeKey() {
    return panelDrawn() && callbacksInFront && panelTakesEscape();
}

bool panelHasKeyboard() {
    return panelDrawn() && callbacksInFront && panelWantsTextInput();
}

bool panelHasMouse(double x, double y) {
    if (!panelDrawn() || !callbacksInFront) {
        return false;
    }
    return panelCovers(x, y) || panelWantsMouse();
}

void releasePanel() {
    if (callbacksInFront) {
        ImGui_ImplGlfw_Shutdown();
        callbacksInFront = false;
    }
    releasePanelLibrary();
}
