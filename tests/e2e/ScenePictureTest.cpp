// The real program's pixels against the lighting model: the floor in Phong fill mode under
// every switch that changes it, the light markers in their lights' colours, and the spot light.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "scene/SceneLights.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kStartElevation = 0.25;
constexpr double kStartAzimuth = 0.0;
constexpr int kTolerance = 2;  // per channel, out of 255

// The scene's lighting at start-up, in the eye coordinates of the camera: three point lights in
// a row at height 7 and a white spot light above the front of the floor.
struct SceneLighting {
    phGlobalLighting global;
    phLight lights[4];
};

phLight pointLight(const Vector3& ambient, const Vector3& diffuse, const Vector3& specular) {
    phLight light;
    light.IsEnabled = true;
    light.AmbientColor = ambient;
    light.DiffuseColor = diffuse;
    light.SpecularColor = specular;
    return light;
}

SceneLighting startLighting(const ReferenceCamera& camera) {
    SceneLighting scene;
    scene.global.GlobalAmbientColor = {0.1, 0.1, 0.1};
    scene.global.NumLights = 4;
    scene.lights[0] = pointLight({0.1, 0.1, 0.1}, {0.4, 0.4, 0.4}, {0.9, 0.9, 0.9});
    scene.lights[1] = pointLight({0.05, 0.05, 0.0}, {0.2, 0.2, 0.0}, {0.7, 0.7, 0.0});
    scene.lights[2] = pointLight({0.0, 0.1, 0.1}, {0.0, 0.4, 0.4}, {0.0, 0.7, 0.7});
    const Vector3 worldPositions[3] = {{-5, 7, 0}, {0, 7, 0}, {5, 7, 0}};
    for (int i = 0; i < 3; ++i) {
        scene.lights[i].Position = camera.view.transformPoint(worldPositions[i]);
    }
    phLight& spot = scene.lights[3];
    spot = pointLight({0, 0, 0}, {0.6, 0.6, 0.6}, {0, 0, 0});
    spot.IsSpotLight = true;
    spot.SpotCosCutoff = 0.95f;
    spot.SpotExponent = 1.0f;
    spot.Position = camera.view.transformPoint(Vector3(0, 6, 4));
    spot.SpotDirection = camera.view.transformDirection(Vector3(0, -1, -0.5));
    spot.SpotDirection.normalize();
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

// Floor points (world x, z) in front of the animated group and to the left of the ripple
// surface, so that nothing else hides them; some lie in the spot light's pool, some outside.
const double kFloorSamples[][2] = {
    {-1.5, 1.5}, {-2.0, 1.0}, {-1.3, 2.6}, {-1.6, 0.6}, {-2.1, 2.0}, {-2.6, 1.2},
    {-4.5, 4.5}, {-4.0, 1.0}, {-3.2, 3.3}, {-2.0, 4.6}, {-4.8, 0.6}, {-0.6, 4.7},
};

struct FloorPixel {
    int x, y;
    Vector3 eyePoint;
};

std::vector<FloorPixel> floorPixels(const ReferenceCamera& camera) {
    std::vector<FloorPixel> pixels;
    for (const auto& sample : kFloorSamples) {
        FloorPixel pixel{};
        camera.pixelOf(Vector3(sample[0], 0.0, sample[1]), pixel.x, pixel.y);
        EXPECT_TRUE(camera.floorPointUnderPixel(pixel.x, pixel.y, pixel.eyePoint));
        pixels.push_back(pixel);
    }
    return pixels;
}

int channel(double value) {
    return static_cast<int>(std::lround(value * 255.0));
}

// Every sample pixel of the floor within the tolerance of the model's colour there.
void expectFloorMatches(const Image& image, const ReferenceCamera& camera,
                        const SceneLighting& scene, const std::string& state) {
    SCOPED_TRACE(state);
    ASSERT_EQ(image.width, camera.width);
    ASSERT_EQ(image.height, camera.height);
    for (const FloorPixel& pixel : floorPixels(camera)) {
        const ReferenceColour expected = referenceColour(
            pixel.eyePoint, camera.floorNormal(), floorMaterial(), scene.global, scene.lights, 4);
        const Rgb actual = image.at(pixel.x, pixel.y);
        const std::string where =
            "pixel (" + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + ")";
        EXPECT_NEAR(actual.r, channel(expected.r), kTolerance) << where;
        EXPECT_NEAR(actual.g, channel(expected.g), kTolerance) << where;
        EXPECT_NEAR(actual.b, channel(expected.b), kTolerance) << where;
    }
}

int differingPixels(const Image& a, const Image& b) {
    int count = 0;
    for (size_t i = 0; i + 2 < std::min(a.rgb.size(), b.rgb.size()); i += 3) {
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) {
            ++count;
        }
    }
    return count;
}

class ScenePicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(demo.waitForWindow());
    }

    void TearDown() override { EXPECT_EQ(demo.stop(), 0); }

    // Presses the keys and returns the picture drawn after them.
    Image after(const std::string& keys) {
        EXPECT_TRUE(demo.pressKey(keys));
        demo.settle();
        return demo.grab();
    }

    VirtualDisplay display;
    DemoProcess demo{display.name()};
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
};

}  // namespace

TEST_F(ScenePicture, PhongFloorMatchesTheLightingModelUnderEverySwitch) {
    SceneLighting scene = startLighting(camera);
    int inPool = 0;
    for (const FloorPixel& pixel : floorPixels(camera)) {
        inPool += insideSpotCone(pixel.eyePoint, scene.lights[3]) ? 1 : 0;
    }
    ASSERT_GE(inPool, 3) << "samples inside the spot light's pool";
    ASSERT_LE(inPool, 9) << "samples outside the spot light's pool";

    after("w");
    const Image base = after("p");
    expectFloorMatches(base, camera, scene, "filled, Phong");

    // Each switch alone, and back: the picture changes and the floor still follows the model.
    const struct {
        const char* key;
        const char* undo;
        bool phGlobalLighting::*flag;
    } switches[] = {
        {"v", "v", &phGlobalLighting::LocalViewer},
        {"shift+h", "h", &phGlobalLighting::UseHalfwayVector},
        {"s", "s", &phGlobalLighting::EnableSpecular},
        {"d", "d", &phGlobalLighting::EnableDiffuse},
        {"a", "a", &phGlobalLighting::EnableAmbient},
    };
    for (const auto& change : switches) {
        scene.global.*change.flag = !(scene.global.*change.flag);
        const Image changed = after(change.key);
        EXPECT_GT(differingPixels(base, changed), 100) << change.key << " changes the picture";
        expectFloorMatches(changed, camera, scene, change.key);
        scene.global.*change.flag = !(scene.global.*change.flag);
        expectFloorMatches(after(change.undo), camera, scene, change.undo);
    }
}

TEST_F(ScenePicture, MarkersShowTheirLightsColoursUntilSwitchedOff) {
    const Rgb colours[3] = {{102, 102, 102}, {51, 51, 0}, {0, 102, 102}};
    int x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        camera.pixelOf(lightWorldPositions[i], x[i], y[i]);
    }
    auto expectMarkers = [&](const Image& image, const bool shown[3], const char* state) {
        SCOPED_TRACE(state);
        for (int i = 0; i < 3; ++i) {
            const Rgb actual = image.at(x[i], y[i]);
            const Rgb expected = shown[i] ? colours[i] : Rgb{0, 0, 0};
            EXPECT_EQ(actual.r, expected.r) << "marker " << i;
            EXPECT_EQ(actual.g, expected.g) << "marker " << i;
            EXPECT_EQ(actual.b, expected.b) << "marker " << i;
        }
    };
    const bool all[3] = {true, true, true};
    const bool none[3] = {false, false, false};
    expectMarkers(after("w"), all, "filled");
    expectMarkers(after("p"), all, "Phong");
    expectMarkers(after("e"), none, "emissive off");
    expectMarkers(after("e"), all, "emissive on again");
    for (int light = 0; light < 3; ++light) {
        const std::string key = std::to_string(light + 1);
        bool shown[3] = {true, true, true};
        shown[light] = false;
        expectMarkers(after(key), shown, ("light off: " + key).c_str());
        expectMarkers(after(key), all, ("light on: " + key).c_str());
    }
}

TEST_F(ScenePicture, SpotSwitchChangesOnlyItsPool) {
    const SceneLighting scene = startLighting(camera);
    after("r");  // a still picture, so that only the switch changes it
    after("w");
    const Image on = after("p");
    const Image off = after("4");

    // The screen area of the cone's pool, up to the height of the ripple surface's crests.
    int left = camera.width, right = -1, top = camera.height, bottom = -1;
    for (double wx = -5.0; wx <= 5.0; wx += 0.05) {
        for (double wz = -5.0; wz <= 5.0; wz += 0.05) {
            if (!insideSpotCone(camera.view.transformPoint(Vector3(wx, 0.0, wz)),
                                scene.lights[3])) {
                continue;
            }
            for (double height : {0.0, 1.6}) {
                int px = 0, py = 0;
                camera.pixelOf(Vector3(wx, height, wz), px, py);
                left = std::min(left, px - 3);
                right = std::max(right, px + 3);
                top = std::min(top, py - 3);
                bottom = std::max(bottom, py + 3);
            }
        }
    }
    ASSERT_LT(left, right);
    int changedInside = 0;
    for (int py = 0; py < on.height; ++py) {
        for (int px = 0; px < on.width; ++px) {
            const Rgb a = on.at(px, py);
            const Rgb b = off.at(px, py);
            if (a.r == b.r && a.g == b.g && a.b == b.b) {
                continue;
            }
            const bool inside = px >= left && px <= right && py >= top && py <= bottom;
            ASSERT_TRUE(inside) << "pixel (" << px << ", " << py << ") changed";
            ++changedInside;
        }
    }
    EXPECT_GT(changedInside, 1000);

    SceneLighting spotOff = scene;
    spotOff.lights[3].IsEnabled = false;
    expectFloorMatches(off, camera, spotOff, "spot off");
    EXPECT_EQ(after("4"), on) << "switching the spot light on again restores the picture";
}
