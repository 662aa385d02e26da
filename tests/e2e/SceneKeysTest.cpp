// Key commands pressed on the real program's window, seen in its pixels: filling, culling,
// shading model, mesh resolution, the view, running and pausing, and Escape.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "ScenePixels.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "scene/SceneLights.h"

#include <string>

namespace {

using SceneKeys = SceneWindow;

// Frames drawn while paused before the picture must still be the same.
constexpr int kStillFrames = 24;

// A view angle after `count` presses of the key whose rule is `step`.
double stepped(double angle, double (*step)(double), int count) {
    // Applies the rule once per press instead of multiplying a step by the count, so any wrapping
    // or limit inside the rule takes effect at the same press as it would for a user. A count of
    // zero returns the angle unchanged.
    for (int i = 0; i < count; ++i) {
        angle = step(angle);
    }
    return angle;
}

// Exact, without tolerance: a pixel of 1, 0, 0 already counts as lit.
bool isBlack(const Rgb& colour) {
    return colour.r == 0 && colour.g == 0 && colour.b == 0;
}

// How many of the floor's sample pixels show something other than the background.
int litFloorSamples(const Image& image, const ReferenceCamera& camera) {
    int lit = 0;
    // The sample positions come from the camera, so it must be the one that the picture was drawn
    // with.
    for (const FloorPixel& pixel : floorSamplePixels(camera)) {
        lit += isBlack(image.at(pixel.x, pixel.y)) ? 0 : 1;
    }
    return lit;
}

// Counts over the whole window, markers and moving shapes included, so callers compare the counts
// of two pictures and expect no fixed number.
int litPixels(const Image& image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            lit += isBlack(image.at(x, y)) ? 0 : 1;
        }
    }
    return lit;
}

// The three markers at the screen positions that the camera gives their lights.
void expectMarkersAt(const Image& image, const ReferenceCamera& camera, const char* state) {
    SCOPED_TRACE(state);
    // Only lights 0 to 2 are looked at here; index 3 is the spot light.
    for (int i = 0; i < 3; ++i) {
        int x = 0, y = 0;
        camera.pixelOf(lightWorldPositions[i], x, y);
        EXPECT_TRUE(sameColour(image.at(x, y), markerColour(i)))
            << "marker " << i << " at " << x << ", " << y;
    }
}

}  // namespace

TEST_F(SceneKeys, WireframeFillsWithWAndTheAnimationStopsAndGoesWithR) {
    const Image wireframe = demo().grab();
    // Two samples are allowed because a grid line may happen to run through a sample pixel.
    EXPECT_LE(litFloorSamples(wireframe, camera), 2) << "only grid lines are drawn";
    const Image filled = after("w");
    EXPECT_EQ(litFloorSamples(filled, camera), static_cast<int>(floorSamplePixels(camera).size()));
    EXPECT_GT(litPixels(filled), 2 * litPixels(wireframe));

    // Running: the ellipsoid moves from frame to frame.
    const auto movedFrom = [](const Image& before) {
        // The returned predicate keeps a reference to the earlier picture, so that picture must
        // outlive the wait.
        return [&before](const Image& image) { return differingPixels(before, image) > 20; };
    };
    EXPECT_GT(differingPixels(filled, demo().grabWhen(movedFrom(filled))), 20);

    const Image paused = after("r");
    // Lets further frames go by first, so the comparison is with a later frame and not with the
    // one just grabbed.
    ASSERT_TRUE(demo().waitUntilDrawn(kStillFrames));
    EXPECT_EQ(demo().grab(), paused) << "the picture stays still while paused";

    after("R");
    EXPECT_GT(differingPixels(paused, demo().grabWhen(movedFrom(paused))), 20)
        << "the animation runs again";
}

TEST_F(SceneKeys, CullingHidesTheFloorSeenFromBelow) {
    // Paused first, because the last check compares whole pictures for equality.
    after("r");
    after("w");
    after("p");
    ASSERT_TRUE(demo().pressKey("Down", 100));
    // The expected camera takes the same hundred steps down as the program did, from the same
    // start angles.
    const ReferenceCamera below =
        programCamera(stepped(kStartElevation, loweredElevation, 100), kStartAzimuth);
    const SceneLighting lighting = startLighting(below);
    const Image culled = demo().grabNextFrame();
    EXPECT_EQ(matchingFloorSamples(culled, below, lighting), 0)
        << "the floor's back faces are culled";

    // The same samples, camera and lighting now have to match, which shows that the zero above
    // came from culling and not from a wrong camera.
    const Image unculled = after("c");
    expectFloorMatches(unculled, below, lighting, "culling off, seen from below");
    EXPECT_EQ(after("C"), culled);
}

TEST_F(SceneKeys, PhongAndGouraudDrawDifferentPicturesOfTheSameScene) {
    // With the animation stopped, the differences counted below come from the shading model alone.
    after("r");
    const Image gouraud = after("w");
    const Image phong = after("p");
    EXPECT_GT(differingPixels(gouraud, phong), 500);
    expectMarkersAt(phong, camera, "Phong");
    EXPECT_EQ(after("P"), gouraud) << "a second P returns to Gouraud shading";
}

TEST_F(SceneKeys, MeshKeysRefineAndCoarsenEveryMesh) {
    // No W is pressed in this test, so the meshes stay wireframe and a finer mesh shows as more
    // lit pixels.
    const Image coarse = after("r");
    ASSERT_TRUE(demo().pressKey("shift+m", 6));
    const Image fine = demo().grabNextFrame();
    EXPECT_GT(litPixels(fine), litPixels(coarse) + 500) << "more grid lines at resolution 10";
    // Six presses each way cancel out: 4 up to 10 and back to 4. The single m further down then
    // reaches the lower limit of 3.
    ASSERT_TRUE(demo().pressKey("m", 6));
    EXPECT_EQ(demo().grabNextFrame(), coarse);

    // Below 3 nothing changes any more; Control+M lowers the resolution like m.
    const Image coarsest = after("m");
    EXPECT_FALSE(coarsest == coarse);
    EXPECT_EQ(after("ctrl+m"), coarsest);
    EXPECT_EQ(after("m"), coarsest);
}

TEST_F(SceneKeys, ArrowsOrbitTheViewAndTheLightsFollow) {
    after("w");
    after("p");
    // The animation keeps running here, so the checks look at markers and floor samples and never
    // compare whole pictures.
    ASSERT_TRUE(demo().pressKey("Right", 30));
    ASSERT_TRUE(demo().pressKey("Up", 20));
    double elevation = stepped(kStartElevation, raisedElevation, 20);
    double azimuth = stepped(kStartAzimuth, azimuthTurnedRight, 30);
    const ReferenceCamera turned = programCamera(elevation, azimuth);
    const Image picture = demo().grabNextFrame();
    expectMarkersAt(picture, turned, "turned");
    expectFloorMatches(picture, turned, startLighting(turned), "turned");

    ASSERT_TRUE(demo().pressKey("Left", 60));
    ASSERT_TRUE(demo().pressKey("Down", 40));
    // Continues from the angles already reached, as the program does. Sixty presses left after
    // thirty right, and forty down after twenty up, carry the view past its start on both axes.
    elevation = stepped(elevation, loweredElevation, 40);
    azimuth = stepped(azimuth, azimuthTurnedLeft, 60);
    const ReferenceCamera other = programCamera(elevation, azimuth);
    const Image otherPicture = demo().grabNextFrame();
    expectMarkersAt(otherPicture, other, "turned the other way");
    expectFloorMatches(otherPicture, other, startLighting(other), "turned the other way");
}

TEST_F(SceneKeys, EscapeEndsTheProgramWithStatusZero) {
    ASSERT_TRUE(demo().pressKey("Escape"));
    // The exit status is read only once the process has ended.
    ASSERT_TRUE(demo().waitForExit());
    EXPECT_EQ(demo().exitStatus(), 0);
}
