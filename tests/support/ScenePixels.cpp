/*
 * Works out what colour the lit floor should have in a window picture and compares pictures with
 * that. A lighting, either the fixed start values or those of a state, is first moved into a
 * camera's eye space; sample points on the floor are then turned into pixels, the reference model
 * gives each its colour, and the picture is checked against it. The camera that built the lighting
 * must also be the one that picks the pixels. The fixture at the end runs the program that the
 * pictures come from.
 */
#include "ScenePixels.h"

#include "panel/Panel.h"
#include "scene/SceneLights.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTolerance = 2;  // per channel, out of 255

// World x and z of the floor samples.
const double kFloorSamples[][2] = {
    {-1.5, 1.5}, {-2.0, 1.0}, {-1.3, 2.6}, {-1.6, 0.6}, {-2.1, 2.0}, {-2.6, 1.2},
    {-4.5, 4.5}, {-4.0, 1.0}, {-3.2, 3.3}, {-2.0, 4.6}, {-4.8, 0.6}, {-0.6, 4.7},
};

// Rounds to the nearest step, halves away from zero: 0.4 gives 102 and 0.5 (127.5) gives 128.
// Nothing is clamped here, so a value above 1 gives a channel above 255.
int channel(double value) {
    return static_cast<int>(std::lround(value * 255.0));
}

// The eye point, the normal and the lights' positions must share one eye space, so `scene` has to
// be built with this same `camera`.
ReferenceColour expectedFloorColour(const ReferenceCamera& camera, const SceneLighting& scene,
                                    const FloorPixel& pixel) {
    return referenceColour(pixel.eyePoint, camera.floorNormal(), scene.floor, scene.global,
                           scene.lights, 4);
}

}  // namespace

SceneLighting startLighting(const ReferenceCamera& camera) {
    SceneLighting scene;
    scene.global.GlobalAmbientColor = {0.1, 0.1, 0.1};
    scene.global.NumLights = 4;
    // Ambient, diffuse and specular colour and world position of each light.
    const struct {
        Vector3 ambient, diffuse, specular, position;
    } lights[4] = {
        {{0.1, 0.1, 0.1}, {0.4, 0.4, 0.4}, {0.9, 0.9, 0.9}, {-5, 7, 0}},
        {{0.05, 0.05, 0.0}, {0.2, 0.2, 0.0}, {0.7, 0.7, 0.0}, {0, 7, 0}},
        {{0.0, 0.1, 0.1}, {0.0, 0.4, 0.4}, {0.0, 0.7, 0.7}, {5, 7, 0}},
        {{0.0, 0.0, 0.0}, {0.6, 0.6, 0.6}, {0.0, 0.0, 0.0}, {0, 6, 4}},
    };
    // Positions are given in world space and moved to eye space here, so the result holds for this
    // camera only. The attenuation fields are not set and keep the defaults of phLight.
    for (int i = 0; i < 4; ++i) {
        phLight& light = scene.lights[i];
        light.IsEnabled = true;
        light.AmbientColor = lights[i].ambient;
        light.DiffuseColor = lights[i].diffuse;
        light.SpecularColor = lights[i].specular;
        light.Position = camera.view.transformPoint(lights[i].position);
    }
    // A white spot light, shining down at a slant, in a cone of about 18 degrees half-angle.
    phLight& spot = scene.lights[3];
    spot.IsSpotLight = true;
    spot.SpotCosCutoff = 0.95f;
    spot.SpotExponent = 1.0f;
    // From (0, 6, 4) this direction reaches the floor after 6 steps, at z = 4 - 3 = 1, so the pool
    // of light is centred near (0, 0, 1). It is transformed as a direction, since the camera's
    // position must not shift it, then brought to unit length.
    spot.SpotDirection = camera.view.transformDirection(Vector3(0, -1, -0.5));
    spot.SpotDirection.normalize();
    return scene;
}

SceneLighting stateLighting(const DemoState& state, const ReferenceCamera& camera) {
    SceneLighting scene;
    scene.global.GlobalAmbientColor = state.globalAmbient;
    scene.global.NumLights = 4;
    scene.global.LocalViewer = state.switches.localViewer;
    scene.global.EnableEmissive = state.switches.emissive;
    scene.global.EnableAmbient = state.switches.ambient;
    scene.global.EnableDiffuse = state.switches.diffuse;
    scene.global.EnableSpecular = state.switches.specular;
    scene.global.UseHalfwayVector = state.switches.halfway;
    for (int i = 0; i < 4; ++i) {
        const LightSetting& setting = state.lights[i];
        phLight& light = scene.lights[i];
        light.IsEnabled = state.switches.lightsOn[i];
        light.AmbientColor = setting.ambient;
        light.DiffuseColor = setting.diffuse;
        light.SpecularColor = setting.specular;
        light.Position = camera.view.transformPoint(setting.position);
        light.IsAttenuated = setting.attenuated;
        light.ConstantAttenuation = setting.constantAttenuation;
        light.LinearAttenuation = setting.linearAttenuation;
        light.QuadraticAttenuation = setting.quadraticAttenuation;
    }
    // The fourth light is a spot light whatever the state holds; the loop above has already set
    // its colours, position and attenuation.
    phLight& spot = scene.lights[3];
    spot.IsSpotLight = true;
    spot.SpotCosCutoff = state.lights[3].spotCosCutoff;
    spot.SpotExponent = state.lights[3].spotExponent;
    spot.SpotDirection = camera.view.transformDirection(state.lights[3].spotDirection);
    spot.SpotDirection.normalize();
    const MaterialSetting& floor = state.materials[0];
    // SceneLighting starts with the start-up floor material, so it is reset first: a field not
    // copied below then has the default of phMaterial, not a start-up value.
    scene.floor = phMaterial{};
    scene.floor.EmissiveColor = floor.emissive;
    scene.floor.AmbientColor = floor.ambient;
    scene.floor.DiffuseColor = floor.diffuse;
    scene.floor.SpecularColor = floor.specular;
    scene.floor.SpecularExponent = floor.exponent;
    return scene;
}

phMaterial floorMaterial() {
    phMaterial red;
    red.AmbientColor = {0.5, 0.2, 0.2};
    red.DiffuseColor = {1.0, 0.4, 0.4};
    red.SpecularColor = {0.8, 0.8, 0.8};
    red.SpecularExponent = 75.0f;
    return red;
}

std::vector<FloorPixel> floorSamplePixels(const ReferenceCamera& camera) {
    std::vector<FloorPixel> pixels;
    for (const auto& sample : kFloorSamples) {
        FloorPixel pixel{};
        camera.pixelOf(Vector3(sample[0], 0.0, sample[1]), pixel.x, pixel.y);
        // The eye point is taken back from the whole pixel, because the sample point rarely lies
        // exactly under its centre. A miss records a failure, but the pixel is still added.
        EXPECT_TRUE(camera.floorPointUnderPixel(pixel.x, pixel.y, pixel.eyePoint));
        pixels.push_back(pixel);
    }
    return pixels;
}

std::vector<std::pair<int, int>> sceneGridPixels(const ReferenceCamera& camera) {
    std::vector<std::pair<int, int>> pixels;
    // 23 rows (172 to 480) of 25 columns (196 to 604) make 575 pixels; the three markers bring the
    // list to 578. The grid is fixed in window pixels, while the markers follow the camera.
    for (int y = 172; y <= 482; y += 14) {
        for (int x = 196; x <= 604; x += 17) {
            pixels.push_back({x, y});
        }
    }
    for (const Vector3& light : {Vector3(-5, 7, 0), Vector3(0, 7, 0), Vector3(5, 7, 0)}) {
        int x = 0, y = 0;
        camera.pixelOf(light, x, y);
        pixels.push_back({x, y});
    }
    return pixels;
}

Rgb expectedFloorPixel(const ReferenceCamera& camera, const SceneLighting& scene,
                       const FloorPixel& pixel) {
    const ReferenceColour expected = expectedFloorColour(camera, scene, pixel);
    return {channel(expected.r), channel(expected.g), channel(expected.b)};
}

int matchingFloorSamples(const Image& image, const ReferenceCamera& camera,
                         const SceneLighting& scene) {
    int matching = 0;
    for (const FloorPixel& pixel : floorSamplePixels(camera)) {
        const ReferenceColour expected = expectedFloorColour(camera, scene, pixel);
        const Rgb actual = image.at(pixel.x, pixel.y);
        // The limit is inclusive and must hold in all three channels: a difference of 2 still
        // matches, 3 in a single channel does not. The picture must have the camera's size, as the
        // pixels come from the camera.
        matching += std::abs(actual.r - channel(expected.r)) <= kTolerance &&
                            std::abs(actual.g - channel(expected.g)) <= kTolerance &&
                            std::abs(actual.b - channel(expected.b)) <= kTolerance
                        ? 1
                        : 0;
    }
    return matching;
}

void expectFloorMatches(const Image& image, const ReferenceCamera& camera,
                        const SceneLighting& scene, const std::string& state) {
    SCOPED_TRACE(state);
    // A wrong size ends this function before a pixel is read, but the calling test goes on.
    ASSERT_EQ(image.width, camera.width);
    ASSERT_EQ(image.height, camera.height);
    for (const FloorPixel& pixel : floorSamplePixels(camera)) {
        const ReferenceColour expected = expectedFloorColour(camera, scene, pixel);
        const Rgb actual = image.at(pixel.x, pixel.y);
        const std::string where =
            "pixel (" + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + ")";
        EXPECT_NEAR(actual.r, channel(expected.r), kTolerance) << where;
        EXPECT_NEAR(actual.g, channel(expected.g), kTolerance) << where;
        EXPECT_NEAR(actual.b, channel(expected.b), kTolerance) << where;
    }
}

Rgb markerColour(int pointLight) {
    const Vector3& colour = kLightColours[pointLight].diffuse;
    return {channel(colour.x), channel(colour.y), channel(colour.z)};
}

Image outsideErrorView(const Image& image) {
    const PanelRect view = errorViewStartPlace(1.0f, static_cast<float>(image.width),
                                               static_cast<float>(image.height), false);
    Image outside = image;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The right and bottom edges are left out: a view at x = 10 with width 5 blanks
            // columns 10 to 14.
            if (x >= view.x && x < view.x + view.width && y >= view.y &&
                y < view.y + view.height) {
                // Three bytes per pixel, row after row: at width 800, pixel (2, 1) starts at byte
                // (800 + 2) * 3 = 2406.
                const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
                outside.rgb[at] = outside.rgb[at + 1] = outside.rgb[at + 2] = 0;
            }
        }
    }
    return outside;
}

int differingPixels(const Image& a, const Image& b) {
    // Pictures of different sizes count as differing in all the pixels of both: 2 by 2 against 3
    // by 1 gives 7.
    if (a.width != b.width || a.height != b.height) {
        return a.width * a.height + b.width * b.height;
    }
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            count += sameColour(a.at(x, y), b.at(x, y)) ? 0 : 1;
        }
    }
    return count;
}

bool sameColour(const Rgb& a, const Rgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void SceneWindow::SetUp() {
    ASSERT_TRUE(display.ok());
    program = std::make_unique<DemoProcess>(display.name(), workDir);
    ASSERT_TRUE(program->waitForWindow()) << "the window did not appear\n"
                                          << program->stdoutText() << program->stderrText();
}

void SceneWindow::TearDown() {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, and `program` is still null
    // when the display did not start.
    if (program) {
        EXPECT_EQ(program->stop(), 0);
    }
}

Image SceneWindow::after(const std::string& keys) {
    // A failed key press is recorded without ending the test, and a picture is still taken.
    EXPECT_TRUE(program->pressKey(keys));
    return program->grabNextFrame();
}
