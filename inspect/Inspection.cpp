#include "inspect/Inspection.h"

#include "inspect/ProbeMarks.h"
#include "inspect/SceneGuides.h"
#include "inspect/ShaderTerms.h"
#include "inspect/ViewLegend.h"
#include "inspect/ViewPrograms.h"
#include "inspect/WireOverFill.h"
#include "scene/SceneLights.h"
#include "draw_state/DrawState.h"

bool probeOn = false;
int probeX = 0;
int probeY = 0;
ProbeAnswer probeAnswer;
ProbePoint probePoint;
bool arrowsShown = kStartArrowsShown;
bool coneShown = kStartConeShown;

void startProbe(int x, int y) {
    probeOn = true;
    probeX = x;
    probeY = y;
    probePoint = ProbePoint();
}

void stopProbe() {
    probeOn = false;
    probePoint = ProbePoint();
}

namespace {

// What the first answer at the probed pixel found: the point of the surface there, in the
// coordinates of the draw that covers it.
void placeProbePoint(const ProbeReport& report) {
    probePoint = ProbePoint();
    probePoint.known = true;
    Matrix4 modelview;
    if (report.hit && probeDrawModelview(report.group, report.drawInGroup, modelview)) {
        probePoint.onSurface = true;
        probePoint.group = report.group;
        probePoint.drawInGroup = report.drawInGroup;
        probePoint.local = localPointOf(modelview, report.textbook.P);
        probePoint.object = report.object;
    }
}

ProbeAnswer unseenAnswer(const ProbeReport& atPixel, ProbeSight sight) {
    ProbeAnswer answer;
    answer.report = unseenPointReport(atPixel, probePoint, sight);
    return answer;
}

}  // namespace

void answerProbe(int width, int height, const Matrix4& projection, FrameProbe probeAt) {
    float projectionFloats[16];
    projection.dumpByColumns(projectionFloats);
    if (!probePoint.known || !probePoint.onSurface) {
        probeAnswer = probeAt(probeX, probeY, width, height, projectionFloats);
        if (!probePoint.known) {
            placeProbePoint(probeAnswer.report);
        }
        return;
    }
    // The pass at the pixel where the point was learns where each draw is now; only when the
    // point has moved does the probe look again, at its new pixel. Where that answer needs no
    // pass (outside the picture, on the split view's divider), the draws are made without
    // rasterising.
    forgetProbeDraws();
    const ProbeAnswer atLastPixel = probeAt(probeX, probeY, width, height, projectionFloats);
    Matrix4 modelview;
    if (!probeDrawModelview(probePoint.group, probePoint.drawInGroup, modelview) &&
        (!recordProbeDraws() ||
         !probeDrawModelview(probePoint.group, probePoint.drawInGroup, modelview))) {
        probeAnswer = unseenAnswer(atLastPixel.report, ProbeSight::NotDrawn);
        return;
    }
    const Vector3 eyePoint = modelview.transformPoint(probePoint.local);
    int x = -1, y = -1;
    if (!pixelOfEyePoint(projection, width, height, eyePoint, x, y)) {
        probeAnswer = unseenAnswer(probeAt(x, y, width, height, projectionFloats).report,
                                   ProbeSight::OutOfPicture);
        return;
    }
    const bool moved = x != probeX || y != probeY;
    probeX = x;
    probeY = y;
    const ProbeAnswer atPixel =
        moved ? probeAt(x, y, width, height, projectionFloats) : atLastPixel;
    const double reach = probeReach(projection, height, eyePoint, atPixel.report.textbook.N);
    const ProbeSight sight = probeSightOf(atPixel.report, probePoint, eyePoint, reach);
    probeAnswer = sight == ProbeSight::Seen ? atPixel : unseenAnswer(atPixel.report, sight);
}

void drawInspectionGuides(const Matrix4& projection) {
    std::vector<LegendPlace> legends;
    const phView shown = viewDrawn(useGouraud);
    if (shown != phView::LitColour) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        legends.push_back({shown, viewLight, useHalfway, 0, viewport[2]});
    }
    drawInspectionGuides(projection, legends);
}

void drawInspectionGuides(const Matrix4& projection, const std::vector<LegendPlace>& legends) {
    // The cone first, so that the arrows' names stand over its lines.
    if (coneShown) {
        drawGuideLines(spotConeLines(theLights[kSpotLight], viewMatrix), projection);
    }
    if (!(probeOn && arrowsShown) && legends.empty()) {
        return;
    }
    // The resize handler keeps the viewport equal to the framebuffer.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    if (probeOn && arrowsShown) {
        const ProbeReport& report = probeAnswer.report;
        const std::vector<ProbeArrow> arrows = probeArrows(report);
        drawPixelTriangles(probeTriangleMarks(report, projection, width, height));
        drawGuideTriangles(arrowTriangles(arrows), projection);
        drawPixelTriangles(probeArrowMarks(report, arrows, projection, width, height));
    }
    // Each legend kept to its columns, where a narrow side has no room for it all.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissorBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    for (const LegendPlace& place : legends) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(place.left, 0, place.width, height);
        drawPixelTriangles(viewLegendTriangles(
            viewLegendLayout(viewLegendText(place.view, place.light, place.halfway), place.width,
                             height, place.left)));
    }
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    (scissored ? glEnable : glDisable)(GL_SCISSOR_TEST);
}

void releaseInspection() {
    releaseProbePass();
    releaseShaderTerms();
    releaseSceneGuides();
    releaseWireOverFill();
    forgetViewPrograms();
}
