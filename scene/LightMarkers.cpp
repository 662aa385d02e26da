#include "scene/LightMarkers.h"

#include "draw_state/DrawState.h"
#include "scene/SceneLights.h"
#include "scene/SceneObjects.h"

namespace {
constexpr double kMarkerRadius = 0.2;
}  // namespace

phMaterial lightMarkerMaterial(int lightIndex) {
    phMaterial marker;
    marker.EmissiveColor = theLights[lightIndex].DiffuseColor;
    return marker;
}

void drawLightMarkers() {
    for (int i = 0; i < kNumPointLights; ++i) {
        if (!theLights[i].IsEnabled) {
            continue;
        }
        const Vector3& position = lightWorldPositions[i];
        Matrix4 modelview = viewMatrix;
        modelview.translate(position.x, position.y, position.z);
        modelview.scale(kMarkerRadius, kMarkerRadius, kMarkerRadius);
        sendModelviewMatrix(modelview);
        lightMarkerMaterial(i).load();
        theSphere.draw();
    }
}
