// The real program's pixels against the lighting model: the floor in Phong fill mode under
// every switch that changes it, the light markers in their lights' colours, and the spot light.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "ScenePixels.h"
#include "scene/SceneLights.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The program as it starts, on a display of its own.
using ScenePicture = SceneWindow;

TEST_F(ScenePicture, PhongFloorMatchesTheLightingModelUnderEverySwitch) {
    // The model's copy of the program's switches; it has to be changed in step with every key
    // pressed below.
    SceneLighting scene = startLighting(camera);
    // Counts the samples within the spot cone. The two bounds make sure that samples lie on both
    // sides of its edge, so the floor checks cover light from the spot as well as its absence.
    int inPool = 0;
    for (const FloorPixel& pixel : floorSamplePixels(camera)) {
        inPool += insideSpotCone(pixel.eyePoint, scene.lights[3]) ? 1 : 0;
    }
    ASSERT_GE(inPool, 3) << "samples inside the spot light's pool";
    ASSERT_LE(inPool, 9) << "samples outside the spot light's pool";

    after("w");
    const Image base = after("p");
    expectFloorMatches(base, camera, scene, "filled, Phong");

    // Each switch alone, and back: the picture changes and the floor still follows the model.
    using Switch = bool phGlobalLighting::*;
    // Most switches toggle with one key; the halfway vector has separate keys for on and off,
    // hence the undo column.
    const struct {
        const char* key;
        const char* undo;
        Switch flag;
    } switches[] = {
        {"v", "v", &phGlobalLighting::LocalViewer},
        {"shift+h", "h", &phGlobalLighting::UseHalfwayVector},
        {"s", "s", &phGlobalLighting::EnableSpecular},
        {"d", "d", &phGlobalLighting::EnableDiffuse},
        {"a", "a", &phGlobalLighting::EnableAmbient},
    };
    for (const auto& change : switches) {
        // Negated rather than set, so the table need not know how each switch starts.
        scene.global.*change.flag = !(scene.global.*change.flag);
        const Image changed = after(change.key);
        EXPECT_GT(differingPixels(base, changed), 100) << change.key << " changes the picture";
        expectFloorMatches(changed, camera, scene, change.key);
        // Put back before the undo key is checked, so each switch is tested alone and not on top
        // of the earlier ones.
        scene.global.*change.flag = !(scene.global.*change.flag);
        expectFloorMatches(after(change.undo), camera, scene, change.undo);
    }
}

TEST_F(ScenePicture, MarkersShowTheirLightsColoursUntilSwitchedOff) {
    int x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        // Computed once for all pictures, since no key in this test moves the camera.
        camera.pixelOf(lightWorldPositions[i], x[i], y[i]);
    }
    auto expectMarkers = [&](const Image& image, const bool shown[3], const char* state) {
        SCOPED_TRACE(state);
        for (int i = 0; i < 3; ++i) {
            const Rgb actual = image.at(x[i], y[i]);
            // A marker that is switched off must leave pure black at its pixel, not merely a
            // darker colour.
            const Rgb expected = shown[i] ? markerColour(i) : Rgb{0, 0, 0};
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
        // Keys count from one and lights from zero: key 1 switches light 0.
        const std::string key = std::to_string(light + 1);
        // Starts afresh for each light, so exactly one marker is expected to be missing.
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
    // The box begins inverted, with left at the window's width and right at -1. If no floor point
    // lay in the cone it would stay so, and the assertion after the loops would fail.
    for (double wx = -5.0; wx <= 5.0; wx += 0.05) {
        for (double wz = -5.0; wz <= 5.0; wz += 0.05) {
            // The cone test works in eye space, so the world point goes through the view transform
            // first.
            if (!insideSpotCone(camera.view.transformPoint(Vector3(wx, 0.0, wz)),
                                scene.lights[3])) {
                continue;
            }
            // Each point is projected at floor level and at crest height, because light from the
            // spot also falls on the surface above the floor.
            for (double height : {0.0, 1.6}) {
                int px = 0, py = 0;
                camera.pixelOf(Vector3(wx, height, wz), px, py);
                // Three pixels of margin on every side allow for rounding and for the gaps between
                // scanned points: a point at column 100 widens the box to 97 through 103.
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
            if (sameColour(on.at(px, py), off.at(px, py))) {
                continue;
            }
            const bool inside = px >= left && px <= right && py >= top && py <= bottom;
            // An assertion rather than an expectation, so the test stops at the first stray pixel
            // instead of reporting each one.
            ASSERT_TRUE(inside) << "pixel (" << px << ", " << py << ") changed";
            ++changedInside;
        }
    }
    // Without this, a key that changed nothing would pass the loop above.
    EXPECT_GT(changedInside, 1000);

    // Works on a copy, leaving the lighting with the spot on untouched.
    SceneLighting spotOff = scene;
    spotOff.lights[3].IsEnabled = false;
    expectFloorMatches(off, camera, spotOff, "spot off");
    EXPECT_EQ(after("4"), on) << "switching the spot light on again restores the picture";
}
