#pragma once
// The scene's lighting state: the global settings and four lights (three coloured point lights
// and a white spot light), kept in eye coordinates and reloaded whenever the view changes. Set
// up by the set-up sequence (app/App); the key commands (input/Keyboard) switch and reload them,
// the control panel (panel/) edits and resets their colours and cone, a shader reload
// (shader_reload/) loads them into its new buffer, and the light markers read them.

#include "lighting/phLighting.h"
#include "lights/LightCount.h"
#include "math/Vector3.h"

// The colours each light starts with. A point light's marker glows in its diffuse colour.
struct LightColours {
    Vector3 ambient;
    Vector3 diffuse;
    Vector3 specular;
};
extern const LightColours kLightColours[kNumLights];

extern phGlobalLighting theGlobalLighting;
extern phLight theLights[kNumLights];
// Where each light is in the world, and where the spot light points: the panel and a state file
// move them, and every change is followed by updateLightsEyeSpace.
extern Vector3 lightWorldPositions[kNumLights];
extern Vector3 spotWorldDirection;  // not normalised; never the zero vector
// Their start values.
extern const Vector3 kLightStartPositions[kNumLights];
extern const Vector3 kSpotStartDirection;
// The run-time halfway-vector switch, copied into theGlobalLighting by setupLighting.
extern bool useHalfway;
constexpr bool kStartUseHalfway = false;

// Gives the global record and the four lights their initial values and loads them.
void setupLighting();
// Puts every light's colours, place, attenuation, the spot light's direction, cone and exponent
// and the global ambient light back to their initial values, leaving every switch as it is, and
// loads them.
void restoreDesignedLighting();
// Brings every light into eye coordinates with the current viewMatrix and loads all four.
void updateLightsEyeSpace();
