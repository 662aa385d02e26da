/*
 * Keeps the state of the plot's line and acts on it in each frame. ControlDrag turns pointer
 * positions into a probe or a line; the show, draw and close functions set the shared ends and
 * flags; answerPlot then fills plotAnswer from the frame, and drawPlotLine lays the line over it.
 * The answer has to come before the line is drawn, or the line's own pixels would be read as the
 * scene's colours.
 */
#include "inspect/PlotTool.h"

#include "draw_state/DrawState.h"
#include "inspect/SceneGuides.h"
#include "inspect/ViewPrograms.h"

#include <cmath>
#include <cstdlib>
#include <vector>

bool plotShown = false;
FramePixel plotFrom;
FramePixel plotTo;
bool plotDrawing = false;
PlotTable plotAnswer;
int plotLight = kStartPlotLight;

void ControlDrag::press(FramePixel at) {
    pressed = true;
    isDrawing = false;
    start = end = at;
}

bool ControlDrag::move(FramePixel at) {
    if (!pressed) {
        return false;
    }
    end = at;
    // Once set, the flag stays set until release: from (10, 10), a move to (12, 12) draws nothing
    // yet, (13, 10) starts the line, and going back to (10, 10) still draws.
    isDrawing = isDrawing || std::abs(at.x - start.x) >= kPlotDragPixels ||
                std::abs(at.y - start.y) >= kPlotDragPixels;
    return isDrawing;
}

// Ends the press, so a second release gives Nothing. The two ends are left alone, and from() and
// to() still give the line afterwards.
ControlDrag::Release ControlDrag::release() {
    const Release what = !pressed ? Release::Nothing : isDrawing ? Release::Plot : Release::Probe;
    pressed = isDrawing = false;
    return what;
}

void showPlot(FramePixel from, FramePixel to) {
    plotShown = true;
    plotDrawing = false;
    plotFrom = from;
    plotTo = to;
}

// Leaves plotShown and plotAnswer as they are: an open window keeps its last answer during the
// drag.
void drawPlotLineTo(FramePixel from, FramePixel to) {
    plotDrawing = true;
    plotFrom = from;
    plotTo = to;
}

void closePlot() {
    plotShown = plotDrawing = false;
    plotFrom = plotTo = FramePixel();
    plotAnswer = PlotTable();
}

namespace {

// The framebuffer's size: the resize handler keeps the viewport equal to it.
void framebufferSize(int& width, int& height) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

}  // namespace

void answerPlot(const Matrix4& projection) {
    if (!plotShown || plotDrawing) {
        return;
    }
    int width = 0, height = 0;
    framebufferSize(width, height);
    float floats[16];
    plotAnswer =
        plotFrameLine(plotFrom.x, plotFrom.y, plotTo.x, plotTo.y, width, height,
                      projection.dumpByColumns(floats), useGouraud, currentView, viewLight);
}

namespace {

// A quad of the line's width around the segment, in normalised device coordinates.
void addSegment(std::vector<GuideVertex>& vertices, double x1, double y1, double x2, double y2,
                double halfWidth, int width, int height, const float colour[3]) {
    double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A line of no length has no direction; taking (1, 0) turns it into a small square, not a
    // division by zero.
    dx = length > 0.0 ? dx / length : 1.0;
    dy = length > 0.0 ? dy / length : 0.0;
    // Across the line, and a little past each end so that its ends show.
    const double ax = -dy * halfWidth, ay = dx * halfWidth;
    const double ex = dx * halfWidth, ey = dy * halfWidth;
    const double corners[4][2] = {{x1 - ex + ax, y1 - ey + ay},
                                  {x1 - ex - ax, y1 - ey - ay},
                                  {x2 + ex - ax, y2 + ey - ay},
                                  {x2 + ex + ax, y2 + ey + ay}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (const int k : {0, 1, 2, 0, 2, 3}) {
        GuideVertex v;
        // Pixel centres, rows from the top, to the device's -1..1, rows from the bottom.
        v.position[0] = static_cast<float>(2.0 * (corners[k][0] + 0.5) / width - 1.0);
        v.position[1] = static_cast<float>(1.0 - 2.0 * (corners[k][1] + 0.5) / height);
        v.position[2] = 0.0f;
        for (int c = 0; c < 3; ++c) {
            v.colour[c] = colour[c];
        }
        vertices.push_back(v);
    }
}

}  // namespace

void drawPlotLine() {
    if (!plotShown && !plotDrawing) {
        return;
    }
    int width = 0, height = 0;
    framebufferSize(width, height);
    // A framebuffer without area would put a division by zero into addSegment.
    if (width <= 0 || height <= 0) {
        return;
    }
    // A bright line on a dark border shows on every part of the scene.
    static const float kBorder[3] = {0.0f, 0.0f, 0.0f};
    static const float kLine[3] = {1.0f, 1.0f, 0.3f};
    std::vector<GuideVertex> vertices;
    // Half widths of 2 and 1 leave one dark pixel on each side of the bright line.
    addSegment(vertices, plotFrom.x, plotFrom.y, plotTo.x, plotTo.y, 2.0, width, height, kBorder);
    addSegment(vertices, plotFrom.x, plotFrom.y, plotTo.x, plotTo.y, 1.0, width, height, kLine);
    // The vertices are already in device coordinates, so the matrix must not move them.
    Matrix4 identity;
    identity.setTranslation(0.0, 0.0, 0.0);
    drawGuideTriangles(vertices, identity);
}
