#pragma once
// What a side of the split view has of its own, as one record that the split view draws with and
// the state file reads and writes, the scene's switches as each side's, and the difference
// view's range. Header only, without OpenGL, so that the state file's reader keeps the scene
// and the sides as the split view does.

#include "lights/LightCount.h"

#include <algorithm>

// The lighting switches and the view of the terms that each side has of its own. Everything else
// (camera, animation, mesh resolution, fill mode, culling, colours) is shared by both sides.
struct SideSwitches {
    bool useGouraud = true;
    bool emissive = true;
    bool ambient = true;
    bool diffuse = true;
    bool specular = true;
    bool localViewer = false;
    bool halfway = false;
    bool fresnel = false;
    bool lightsOn[kNumLights] = {true, true, true, true};
    int view = 0;  // what the shaders output: an index into the views, 0 the lit colour
    int viewLight = kSpotLight;  // the light of the views of one light, 0 to 3

    bool operator==(const SideSwitches& other) const {
        return useGouraud == other.useGouraud && emissive == other.emissive &&
               ambient == other.ambient && diffuse == other.diffuse &&
               specular == other.specular && localViewer == other.localViewer &&
               halfway == other.halfway && fresnel == other.fresnel &&
               std::equal(lightsOn, lightsOn + kNumLights, other.lightsOn) && view == other.view &&
               viewLight == other.viewLight;
    }
    bool operator!=(const SideSwitches& other) const { return !(*this == other); }
};

// The largest amplification of the difference view: beyond it every difference is white.
constexpr int kMaxDifferenceAmplification = 255;
