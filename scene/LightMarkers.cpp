/*
 * Draws the light markers from the world-space positions, colours and switches of the lights. They
 * share one sphere, moved and scaled per marker, and viewMatrix must be current before
 * drawLightMarkers runs.
 */
#include "scene/LightMarkers.h"

#include "draw_state/DrawState.h"
#include "scene/SceneLights.h"
#include "scene/SceneObjects.h"

bool showSpotMarker = false;

namespace {
constexpr double kMarkerRadius = 0.2;
// The spot's second sphere: smaller, and this far from the first along the spot's direction.
constexpr double kPointerRadius = 0.1;
// With radii of 0.2 and 0.1, a distance of 0.5 leaves a gap of 0.2 between the two spheres.
constexpr double kPointerDistance = 0.5;

// The translation comes before the scale, so the radius shrinks the sphere about its own centre
// and not its distance from the origin.
void drawMarkerSphere(const Vector3& at, double radius, const phMaterial& material) {
    Matrix4 modelview = viewMatrix;
    modelview.translate(at.x, at.y, at.z);
    modelview.scale(radius, radius, radius);
    sendModelviewMatrix(modelview);
    material.load();
    lightMarkerPrimitive().draw();
}
}  // namespace

GlGeomSphere& lightMarkerPrimitive() {
    return theSphere;
}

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
        drawMarkerSphere(lightWorldPositions[i], kMarkerRadius, lightMarkerMaterial(i));
    }
    if (showSpotMarker && theLights[kSpotLight].IsEnabled) {
        const Vector3& at = lightWorldPositions[kSpotLight];
        // A copy is normalized, so the spot's own direction keeps its length.
        Vector3 towards = spotWorldDirection;
        towards.normalize();
        const phMaterial material = lightMarkerMaterial(kSpotLight);
        drawMarkerSphere(at, kMarkerRadius, material);
        drawMarkerSphere(
            Vector3(at.x + kPointerDistance * towards.x, at.y + kPointerDistance * towards.y,
                    at.z + kPointerDistance * towards.z),
            kPointerRadius, material);
    }
}
