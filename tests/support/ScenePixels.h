#pragma once
// What the end-to-end tests expect to see in the real program's window: the scene's lighting at
// start-up in any camera's eye space, the floor's colour at sample pixels, and picture
// comparisons.

#include "DemoProcess.h"
#include "LightingReference.h"
#include "state/StateFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr double kStartElevation = 0.25;
constexpr double kStartAzimuth = 0.0;

// The floor's material at start-up.
phMaterial floorMaterial();

// The scene's lighting, in the eye coordinates of the camera, and the floor's material. At
// start-up: three point lights in a row at height 7 and a white spot light above the front of
// the floor.
struct SceneLighting {
    phGlobalLighting global;
    phLight lights[4];
    phMaterial floor = floorMaterial();
};
SceneLighting startLighting(const ReferenceCamera& camera);
// The lighting and the floor's material of a state, as a state file gives them.
SceneLighting stateLighting(const DemoState& state, const ReferenceCamera& camera);

// A pixel of the floor and the floor point (eye coordinates) under its centre.
struct FloorPixel {
    int x, y;
    Vector3 eyePoint;
};

// Sample pixels of floor points that nothing else hides in the first view (in front of the
// animated group and to the left of the ripple surface), in and outside the spot light's pool.
std::vector<FloorPixel> floorSamplePixels(const ReferenceCamera& camera);

// A grid of pixels over the whole scene of the first view in an 800 by 600 window (the floor,
// the ripple surface, the animated group, the sky between them), then the centres of the three
// point lights' markers.
std::vector<std::pair<int, int>> sceneGridPixels(const ReferenceCamera& camera);

// The model's colour of the floor at a sample pixel, in 8-bit channels.
Rgb expectedFloorPixel(const ReferenceCamera& camera, const SceneLighting& scene,
                       const FloorPixel& pixel);

// How many sample pixels lie within 2/255 per channel of the model's colour of the floor there.
int matchingFloorSamples(const Image& image, const ReferenceCamera& camera,
                         const SceneLighting& scene);
// Every sample pixel within 2/255 per channel of the model's colour of the floor there.
void expectFloorMatches(const Image& image, const ReferenceCamera& camera,
                        const SceneLighting& scene, const std::string& state);

// The colour the marker of a point light shows: the light's diffuse colour, in 8-bit channels.
Rgb markerColour(int pointLight);

int differingPixels(const Image& a, const Image& b);
// The picture with the error view's place (in a window of this size, the panel hidden) blanked:
// what the scene shows around the view.
Image outsideErrorView(const Image& image);
bool sameColour(const Rgb& a, const Rgb& b);

// A test that starts the real program on a display of its own and ends it with Escape, which
// must give the exit status 0.
class SceneWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Presses the keys (one xdotool key name) and returns a picture drawn once the
    // program has handled them.
    Image after(const std::string& keys);
    DemoProcess& demo() { return *program; }

    VirtualDisplay display;
    std::string workDir = PHONG_BUILD_DIR;  // where the program starts, and finds its shaders
    std::unique_ptr<DemoProcess> program;
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
};
