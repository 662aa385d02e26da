#pragma once
// The state file: everything that the keys, the mouse and the control panel change, as a TOML
// text that a learner can read and edit. Pure: text to a state record and back, without the
// program's globals; the shell captures and applies the record (app/), and the limits of each
// value come from the modules that own them.

#include "lights/LightCount.h"
#include "math/Vector3.h"
#include "sides/SideSwitches.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr int kStateVersion = 1;  // the version this program writes and reads
// A state file is a few kilobytes; anything much larger is not one.
constexpr size_t kMaxStateFileBytes = 64 * 1024;

// A light's colours, place and fall-off; whether it is on is one of the scene's switches.
struct LightSetting {
    Vector3 ambient;
    Vector3 diffuse;
    Vector3 specular;
    Vector3 position;                       // world coordinates
    Vector3 spotDirection{0.0, 0.0, -1.0};  // world coordinates, not normalised; the spot's only
    float spotCosCutoff = 0.0f;
    float spotExponent = 0.0f;
    bool attenuated = false;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

struct MaterialSetting {
    Vector3 emissive;
    Vector3 ambient;
    Vector3 diffuse;
    Vector3 specular;
    float exponent = 0.0f;
};

enum StateSide { kStateLeft = 0, kStateRight = 1 };

// One value of each piece of run-time state that a picture depends on.
struct DemoState {
    bool fill = false;
    bool cullBackFaces = true;
    bool wireOverFill = false;
    // The lighting switches, the lights' on and off and the view of the terms: the scene's, and
    // while the split is on the selected side's.
    SideSwitches switches;
    double elevation = 0.0;
    double azimuth = 0.0;
    int zoom = 0;
    int meshRes = 0;
    bool animRunning = true;
    double animSpeed = 0.0;
    double animPhase = 0.0;
    Vector3 globalAmbient;
    LightSetting lights[kNumLights];  // the file's light1 to light4 are the scene's lights 0 to 3
    bool spotMarker = false;
    MaterialSetting materials[kNumMaterials];  // floor and ring, ripple, bars, ellipsoid

    // The inspection tools; the view of the terms is in the switches, an index into viewNames.
    bool arrows = false;
    bool cone = false;
    bool probe = false;  // the probe answers for its pixel after every frame
    int probeX = 0;      // the probed framebuffer pixel, from the top left
    int probeY = 0;
    bool plot = false;  // the plot of the line between two pixels, answered after every frame
    int plotFromX = 0;  // the line's ends, framebuffer pixels from the top left
    int plotFromY = 0;
    int plotToX = 0;
    int plotToY = 0;
    int plotLight = kSpotLight;  // the light whose values the plot window shows, 0 to 3

    // The split view. While it is on, the selected side's switches are the scene's.
    bool split = false;
    double divider = 0.5;  // as a fraction of the width
    int selectedSide = kStateLeft;
    int difference = 0;     // the difference view's amplification; 0 is off
    SideSwitches sides[2];  // their views are indices into viewNames

    // The window, in screen units, and the control panel over it.
    bool panel = false;
    int windowWidth = 800;
    int windowHeight = 600;

    // A learner's model shown in place of the animated group: its OBJ file's path, from the
    // state file's folder in a file; "" for the scene's own group.
    std::string model;
};

// The longest path of a model that a state file holds.
constexpr size_t kMaxStatePathBytes = 4096;

bool operator==(const DemoState& a, const DemoState& b);
inline bool operator!=(const DemoState& a, const DemoState& b) {
    return !(a == b);
}

// The ranges that the owners of the values keep them in.
struct StateLimits {
    double maxElevation = 0.0;  // elevation within +-maxElevation
    int minZoom = 0;
    int maxZoom = 0;
    int minMeshRes = 0;
    int maxMeshRes = 0;
    std::vector<std::string> viewNames;  // the views of the terms, by their command-line names
    int maxProbePixel = 0;               // a probed pixel's coordinates within 0 to this
    int maxDifference = 0;               // the difference view's amplification within 0 to this
    int maxWindowSide = 0;               // the window's sides within 1 to this
};

// What reading a state text came to: the whole state, or the fault that refused all of it
// ("line 12: light2.diffuse: ..."), and a warning for each field this program does not know.
struct StateReading {
    bool ok = false;
    DemoState state;
    std::string fault;
    std::vector<std::string> warnings;
};

// Reads a state text over `base`: a field that the text leaves out keeps its value in base.
// The split view's sides are the exception: over a base without a split, a side's field that
// the text leaves out takes the scene's switch as the text sets it (lit per vertex on the left
// and per fragment on the right, as the split's key makes them); over a base with a split, the
// scene's switches as the text sets them are those of the base's selected side. With the split
// on, the scene's switches then become the selected side's. A value of the wrong type, not
// finite or out of range refuses the whole text. A top-level table named `otherTable` belongs
// to another reader of the same text (a lesson's own fields): it is neither read nor warned of.
StateReading parseState(const std::string& text, const DemoState& base, const StateLimits& limits,
                        const std::string& otherTable = "");
// Whether the text is a state file as a write tells one before it replaces it: a TOML text
// that parseState would take up (its size, its characters, its syntax), whatever its values,
// or a state that a typo or another encoding spoils, whose every line reads as a state file's.
bool isStateFileText(const std::string& text);
// The state as a text that parseState reads back to the same record, bit for bit.
std::string stateText(const DemoState& state, const StateLimits& limits);
// The split view's sides as its key makes them from the scene: each with the scene's switches,
// the left one lit per vertex and the right one per fragment.
void splitSidesFromScene(DemoState& state);
// The scene's switches set to the selected side's.
void sceneFromSplitSide(DemoState& state);
// The names of the four material slots in the file, in the record's order.
extern const char* const kStateMaterialNames[kNumMaterials];
