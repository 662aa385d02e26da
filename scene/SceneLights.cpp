#include "scene/SceneLights.h"

#include "app/DrawState.h"

phGlobalLighting theGlobalLighting;
phLight theLights[4];
const Vector3 lightWorldPositions[3] = {{-5.0, 7.0, 0.0}, {0.0, 7.0, 0.0}, {5.0, 7.0, 0.0}};
bool useHalfway = false;

namespace {
// The spot light (light 3) hangs above the front of the scene and shines down at a slant.
const Vector3 kSpotWorldPosition{0.0, 6.0, 4.0};
const Vector3 kSpotWorldDirection{0.0, -1.0, -0.5};

phLight enabledLight(const Vector3& ambient, const Vector3& diffuse, const Vector3& specular) {
    phLight light;
    light.IsEnabled = true;
    light.AmbientColor = ambient;
    light.DiffuseColor = diffuse;
    light.SpecularColor = specular;
    return light;
}

const Vector3 kGlobalAmbientColor{0.1, 0.1, 0.1};

// Light i as designed, before it is brought into eye coordinates.
phLight designedLight(int lightIndex) {
    switch (lightIndex) {
        case 0:
            return enabledLight({0.1, 0.1, 0.1}, {0.4, 0.4, 0.4}, {0.9, 0.9, 0.9});
        case 1:
            return enabledLight({0.05, 0.05, 0.0}, {0.2, 0.2, 0.0}, {0.7, 0.7, 0.0});
        case 2:
            return enabledLight({0.0, 0.1, 0.1}, {0.0, 0.4, 0.4}, {0.0, 0.7, 0.7});
        default: {
            // A cone of about 18 degrees half-angle.
            phLight spot = enabledLight({0.0, 0.0, 0.0}, {0.6, 0.6, 0.6}, {0.0, 0.0, 0.0});
            spot.IsSpotLight = true;
            spot.SpotCosCutoff = 0.95f;
            spot.SpotExponent = 1.0f;
            return spot;
        }
    }
}
}  // namespace

void setupLighting() {
    theGlobalLighting = phGlobalLighting{};
    theGlobalLighting.GlobalAmbientColor = kGlobalAmbientColor;
    theGlobalLighting.NumLights = 4;
    theGlobalLighting.UseHalfwayVector = useHalfway;
    theGlobalLighting.load();

    for (int i = 0; i < 4; ++i) {
        theLights[i] = designedLight(i);
    }
    updateLightsEyeSpace();
}

void restoreDesignedLighting() {
    theGlobalLighting.GlobalAmbientColor = kGlobalAmbientColor;
    theGlobalLighting.load();
    for (int i = 0; i < 4; ++i) {
        const bool enabled = theLights[i].IsEnabled;
        theLights[i] = designedLight(i);
        theLights[i].IsEnabled = enabled;
    }
    updateLightsEyeSpace();
}

void updateLightsEyeSpace() {
    // The shaders light in eye coordinates, so a change of view moves every light.
    for (int i = 0; i < 3; ++i) {
        theLights[i].setPosition(viewMatrix.transformPoint(lightWorldPositions[i]));
        theLights[i].load(i);
    }
    theLights[3].setPosition(viewMatrix.transformPoint(kSpotWorldPosition));
    theLights[3].SpotDirection = viewMatrix.transformDirection(kSpotWorldDirection);
    theLights[3].SpotDirection.normalize();
    theLights[3].load(3);
}
