#include "inspect/Inspection.h"

#include "inspect/SceneGuides.h"
#include "inspect/ShaderTerms.h"
#include "inspect/ViewPrograms.h"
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
    if (probeOn && arrowsShown) {
        drawGuideTriangles(arrowTriangles(probeArrows(probeAnswer.report)), projection);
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
