#include "inspect/Inspection.h"

#include "inspect/SceneGuides.h"
#include "inspect/ShaderTerms.h"
#include "inspect/ViewPrograms.h"
#include "scene/SceneLights.h"
#include "draw_state/DrawState.h"

bool probeOn = false;
int probeX = 0;
int probeY = 0;
ProbeReport probeReport;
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

void inspectFrame(const Matrix4& projection, bool gouraud) {
    if (probeOn) {
        // The resize handler keeps the viewport equal to the framebuffer.
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        float projectionFloats[16];
        probeReport = probeFramePixel(probeX, probeY, viewport[2], viewport[3],
                                      projection.dumpByColumns(projectionFloats), gouraud,
                                      viewDrawn(gouraud), viewLight);
        if (arrowsShown) {
            drawGuideTriangles(arrowTriangles(probeArrows(probeReport)), projection);
        }
    }
    if (coneShown) {
        drawGuideLines(spotConeLines(theLights[kSpotLight], viewMatrix), projection);
    }
}

void releaseInspection() {
    releaseProbePass();
    releaseShaderTerms();
    releaseSceneGuides();
    forgetViewPrograms();
}
