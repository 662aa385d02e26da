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
bool arrowsShown = kStartArrowsShown;
bool coneShown = kStartConeShown;

void startProbe(int x, int y) {
    probeOn = true;
    probeX = x;
    probeY = y;
}

void stopProbe() {
    probeOn = false;
}

void drawInspectionGuides(const Matrix4& projection) {
    // The cone first, so that the arrows' names stand over its lines.
    if (coneShown) {
        drawGuideLines(spotConeLines(theLights[kSpotLight], viewMatrix), projection);
    }
    const phView shown = viewDrawn(useGouraud);
    if (!(probeOn && arrowsShown) && shown == phView::LitColour) {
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
    if (shown != phView::LitColour) {
        drawPixelTriangles(viewLegendTriangles(
            viewLegendLayout(viewLegendText(shown, viewLight, useHalfway), width, height)));
    }
}

void releaseInspection() {
    releaseProbePass();
    releaseShaderTerms();
    releaseSceneGuides();
    releaseWireOverFill();
    forgetViewPrograms();
}
