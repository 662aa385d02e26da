#include "scene/SceneLights.h"

#include "draw_state/DrawState.h"

phGlobalLighting theGlobalLighting;
phLight theLights[kNumLights];
// Three point lights in a row at height 7; the spot light hangs above the front of the scene and
// shines down at a slant.
const Vector3 kLightStartPositions[kNumLights] = {
    {-5.0, 7.0, 0.0}, {0.0, 7.0, 0.0}, {5.0, 7.0, 0.0}, {0.0, 6.0, 4.0}};
const Vector3 kSpotStartDirection{0.0, -1.0, -0.5};
Vector3 lightWorldPositions[kNumLights] = {kLightStartPositions[0], kLightStartPositions[1],
                                           kLightStartPositions[2], kLightStartPositions[3]};
Vector3 spotWorldDirection = kSpotStartDirection;
bool useHalfway = kStartUseHalfway;

const LightColours kLightColours[kNumLights] = {
    {{0.1, 0.1, 0.1}, {0.4, 0.4, 0.4}, {0.9, 0.9, 0.9}},
    {{0.05, 0.05, 0.0}, {0.2, 0.2, 0.0}, {0.7, 0.7, 0.0}},
    {{0.0, 0.1, 0.1}, {0.0, 0.4, 0.4}, {0.0, 0.7, 0.7}},
    {{0.0, 0.0, 0.0}, {0.6, 0.6, 0.6}, {0.0, 0.0, 0.0}},
};

namespace {
const Vector3 kGlobalAmbientColor{0.1, 0.1, 0.1};

// Light i as designed, before it is brought into eye coordinates.
phLight designedLight(int lightIndex) {
    phLight light;
    light.IsEnabled = true;
    light.AmbientColor = kLightColours[lightIndex].ambient;
    light.DiffuseColor = kLightColours[lightIndex].diffuse;
    light.SpecularColor = kLightColours[lightIndex].specular;
    if (lightIndex == kSpotLight) {
        // A cone of about 18 degrees half-angle.
        light.IsSpotLight = true;
        light.SpotCosCutoff = 0.95f;
        light.SpotExponent = 1.0f;
    }
    return light;
}
}  // namespace

void setupLighting() {
    theGlobalLighting = phGlobalLighting{};
    theGlobalLighting.GlobalAmbientColor = kGlobalAmbientColor;
    theGlobalLighting.NumLights = kNumLights;
    theGlobalLighting.UseHalfwayVector = useHalfway;
    theGlobalLighting.load();

    for (int i = 0; i < kNumLights; ++i) {
        theLights[i] = designedLight(i);
        lightWorldPositions[i] = kLightStartPositions[i];
    }
    spotWorldDirection = kSpotStartDirection;
    updateLightsEyeSpace();
}

void restoreDesignedLighting() {
    theGlobalLighting.GlobalAmbientColor = kGlobalAmbientColor;
    theGlobalLighting.load();
    for (int i = 0; i < kNumLights; ++i) {
        const bool enabled = theLights[i].IsEnabled;
        theLights[i] = designedLight(i);
        theLights[i].IsEnabled = enabled;
        lightWorldPositions[i] = kLightStartPositions[i];
    }
    spotWorldDirection = kSpotStartDirection;
    updateLightsEyeSpace();
}

void updateLightsEyeSpace() {
    // The shaders light in eye coordinates, so a change of view moves every light.
    for (int i = 0; i < kNumPointLights; ++i) {
        theLights[i].setPosition(viewMatrix.transformPoint(lightWorldPositions[i]));
        theLights[i].load(i);
    }
    phLight& spot = theLights[kSpotLight];
    spot.setPosition(viewMatrix.transformPoint(lightWorldPositions[kSpotLight]));
    spot.SpotDirection = viewMatrix.transformDirection(spotWorldDirection);
    spot.SpotDirection.normalize();
    spot.load(kSpotLight);
}
