// The pixel probe of the real program: --probe over a grid of pixels of the floor, the ripple
// surface, the objects and the markers, in a table of switch states, in Phong and in Gouraud
// mode, agrees with the colour drawn; on the floor it also agrees with the tests' own table of
// the scene's designed values. Each view of the terms on the floor matches the CPU model's value
// for that view. The arrows are drawn where the probe's vectors point, also after a Ctrl+click
// in the window, and the spot light's cone meets the floor where the cone does. In the split
// view each side's pixels are explained with that side's switches, and in the difference view
// both sides are, each as drawn alone, beside the difference the pixel shows. The window's probe
// and its arrows stay on their floor point through a resize and a view turn, and a pixel of
// --probe is carried through a resize along its line of sight. A learner's edits of the shader
// (half-Lambert diffuse, a rim after the lights' sum, a lower specular exponent), saved and
// reloaded while the program runs, are explained with the shader's own values, each held against
// the edited formula evaluated from the report's own inputs, the textbook's against the CPU
// model, and marked with `*` and in words exactly where the two leave each other.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "VectorExpect.h"
#include "camera/Camera.h"
#include "inspect/Probe.h"
#include "inspect/SceneGuides.h"
#include "lighting/phLightingModel.h"
#include "split/SplitView.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Drawn colours come in steps of 1/255, about 0.0039, so two steps allow 0.0078. The extra 1e-4
// covers two printed numbers, each up to 0.00005 away from its true value.
constexpr double kTwoLevels = 2.0 / 255.0 + 1e-4;  // the report rounds to four decimals

// One result line of the output together with the object named by the header line before it. The
// colours are in the range 0 to 1, not 0 to 255.
struct ProbeLine {
    int x = 0, y = 0;
    std::string object;
    Vector3 drawn, computed;
};

// The reports' headers and result lines, in order.
std::vector<ProbeLine> parseProbes(const std::string& out) {
    // Headers and results are told apart by the text after the coordinates: a header has a colon
    // there, a result the word drawn. The object's name is carried over from the latest header, so
    // a result with no header before it gets an empty name. Lines that match neither form are
    // passed over.
    std::vector<ProbeLine> lines;
    std::istringstream in(out);
    std::string line, object;
    while (std::getline(in, line)) {
        int x = 0, y = 0, used = 0;
        char rest[256] = {};
        // The name ends at the first comma. The width 255 leaves room in the buffer for the
        // terminating zero.
        if (std::sscanf(line.c_str(), "probe %d,%d: %255[^,]", &x, &y, rest) == 3) {
            object = rest;
            continue;
        }
        ProbeLine p;
        double v[6];
        // The %n stores how many characters were read and does not count in the return value, so a
        // full match gives 8. Comparing it with the line's length turns away a line that has more
        // text after the sixth number.
        if (std::sscanf(line.c_str(), "probe %d,%d drawn %lf %lf %lf computed %lf %lf %lf%n", &p.x,
                        &p.y, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &used) == 8 &&
            static_cast<size_t>(used) == line.size()) {
            p.object = object;
            p.drawn = {v[0], v[1], v[2]};
            p.computed = {v[3], v[4], v[5]};
            lines.push_back(p);
        }
    }
    return lines;
}

Arguments probeArguments(const std::string& keys, const std::vector<std::pair<int, int>>& pixels,
                         const Arguments& more = {}) {
    // The --frames switch makes the program end by itself, which probe() waits for. There is one
    // --probe for each pixel, in the order given, and the tests rely on that order when they
    // compare result i with pixel i.
    Arguments arguments = {"--keys", keys, "--frames", "2"};
    for (const auto& pixel : pixels) {
        arguments.push_back("--probe");
        arguments.push_back(std::to_string(pixel.first) + "," + std::to_string(pixel.second));
    }
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The largest difference in a single channel, not a distance in colour space: (0.5, 0.2, 0.1) and
// (0.5, 0.21, 0.13) differ by 0.03.
double largestDifference(const Vector3& a, const Vector3& b) {
    return std::fmax(std::fabs(a.x - b.x), std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

// A grid over the part of the window where the scene is.
std::vector<std::pair<int, int>> pixelsOf(const std::vector<FloorPixel>& floor) {
    // Only the eye points are dropped. The order stays, so index i means the same pixel here, in
    // the floor samples and in the parsed results.
    std::vector<std::pair<int, int>> pixels;
    for (const FloorPixel& p : floor) {
        pixels.push_back({p.x, p.y});
    }
    return pixels;
}

// A switch state by its keys, and what it does to the scene's designed lighting.
struct SwitchState {
    // The keys change the running program and apply changes the tests' own lighting in the same
    // way. The two must be kept in step, or the floor tests compare pictures of different states.
    const char* what;
    const char* keys;  // after r, w and, in Phong mode, p
    std::function<void(SceneLighting&)> apply;
};

const std::vector<SwitchState>& switchStates() {
    // Built once, at the first call, and shared by the tests. The Fresnel key f has an empty
    // apply, and no counterpart in the last entry either: it concerns the ripple surface, while
    // the reference lighting is used for the floor only.
    static const std::vector<SwitchState> states = {
        {"every term", "", [](SceneLighting&) {}},
        {"local viewer", "v", [](SceneLighting& s) { s.global.LocalViewer = true; }},
        {"halfway vector", "H", [](SceneLighting& s) { s.global.UseHalfwayVector = true; }},
        {"Fresnel factor on the ripple", "f", [](SceneLighting&) {}},
        {"the spot light alone", "123",
         [](SceneLighting& s) {
             // Indices 0 to 2 are the lights of the keys 1, 2 and 3, which leaves index 3, the
             // spot light, as the only one on.
             for (int i = 0; i < 3; ++i) {
                 s.lights[i].IsEnabled = false;
             }
         }},
        {"every light off", "1234",
         [](SceneLighting& s) {
             for (phLight& light : s.lights) {
                 light.IsEnabled = false;
             }
         }},
        {"local viewer, halfway vector, Fresnel, no ambient", "vHfa",
         [](SceneLighting& s) {
             s.global.LocalViewer = true;
             s.global.UseHalfwayVector = true;
             s.global.EnableAmbient = false;
         }},
    };
    return states;
}

// Base of the probe tests: it gives each test its own display and the reference camera, and
// probe() runs the program from start to end and returns what it reported.
class Probe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.ok()); }

    // Runs the program to its end and parses its report. A run that writes anything to standard
    // error fails the test, so a case that expects a message there must start DemoProcess itself.
    // The checks here do not stop the test, so callers assert the number of results before they
    // index them. If out is given, it receives the whole standard output.
    std::vector<ProbeLine> probe(const Arguments& arguments, std::string* out = nullptr) {
        DemoProcess demo(display.name(), PHONG_BUILD_DIR, {}, arguments);
        EXPECT_TRUE(demo.waitForExit()) << "the program did not end";
        EXPECT_EQ(demo.exitStatus(), 0);
        EXPECT_EQ(demo.stderrText(), "");
        EXPECT_EQ(demo.stdoutText().find("OpenGL ERROR"), std::string::npos);
        if (out != nullptr) {
            *out = demo.stdoutText();
        }
        return parseProbes(demo.stdoutText());
    }

    VirtualDisplay display;
    // Sample pixels and expected colours are worked out from this camera at the start angles, so
    // the keys of a probe run must not turn the view.
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
};

}  // namespace

TEST_F(Probe, ComputedAgreesWithDrawnOverTheSceneInEverySwitchStateInBothModes) {
    const std::vector<std::pair<int, int>> grid = sceneGridPixels(camera);
    for (const bool gouraud : {false, true}) {
        // Kept for each mode apart and over all switch states, so that each mode must meet every
        // kind of surface by itself.
        std::map<std::string, double> largest;
        for (const SwitchState& state : switchStates()) {
            // The key p makes the difference between the modes: the last state runs as rwpvHfa in
            // Phong mode and as rwvHfa in Gouraud mode.
            const std::string keys = std::string(gouraud ? "rw" : "rwp") + state.keys;
            SCOPED_TRACE(keys);
            const std::vector<ProbeLine> lines = probe(probeArguments(keys, grid));
            ASSERT_EQ(lines.size(), grid.size());
            int surfaces = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                const ProbeLine& p = lines[i];
                EXPECT_EQ(p.x, grid[i].first);
                EXPECT_EQ(p.y, grid[i].second);
                // A pixel of the background has no surface whose colour could be computed. It
                // still has its result line, which keeps the index in step with the grid.
                if (p.object == "nothing") {
                    continue;
                }
                ++surfaces;
                const double difference = largestDifference(p.drawn, p.computed);
                // The first access to a name creates its entry with 0.0, so an entry exists
                // exactly for the objects that were hit, even when their difference is zero. The
                // count check below depends on this.
                largest[p.object] = std::fmax(largest[p.object], difference);
                EXPECT_LE(difference, kTwoLevels)
                    << p.object << " at " << p.x << "," << p.y << " in " << state.what;
            }
            // Without a lower limit the test would also pass if the grid missed the scene and
            // nothing was compared.
            EXPECT_GT(surfaces, static_cast<int>(grid.size()) / 3);
        }
        // Every kind of surface was probed.
        for (const char* object :
             {"floor grid", "ripple surface", "first crossed bar", "second crossed bar", "ring",
              "ellipsoid", "marker of light 1"}) {
            EXPECT_EQ(largest.count(object), 1u) << object;
        }
        for (const auto& entry : largest) {
            std::printf("%s: largest |drawn - computed| on the %s: %.4f (%.2f/255)\n",
                        gouraud ? "Gouraud" : "Phong", entry.first.c_str(), entry.second,
                        entry.second * 255.0);
        }
    }
}

TEST_F(Probe, OnTheFloorTheComputedColourIsTheTestsOwnReference) {
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    for (const SwitchState& state : switchStates()) {
        const std::string keys = std::string("rwp") + state.keys;
        SCOPED_TRACE(keys);
        // Made afresh for each state, because apply changes it in place and the switches of one
        // state would otherwise carry over to the next.
        SceneLighting scene = startLighting(camera);
        state.apply(scene);
        const std::vector<ProbeLine> lines = probe(probeArguments(keys, pixelsOf(floor)));
        ASSERT_EQ(lines.size(), floor.size());
        for (size_t i = 0; i < floor.size(); ++i) {
            // The samples are meant to show bare floor. If another object came to stand in front
            // of one, this names the cause before the colour comparisons fail.
            EXPECT_EQ(lines[i].object, "floor grid");
            const ReferenceColour expected =
                referenceColour(floor[i].eyePoint, camera.floorNormal(), floorMaterial(),
                                scene.global, scene.lights, 4);
            // The computed colour never passes through the 8-bit picture, so it is held to 1e-3,
            // while the drawn one below gets the two levels.
            EXPECT_LE(largestDifference(lines[i].computed, {expected.r, expected.g, expected.b}),
                      1e-3)
                << lines[i].x << "," << lines[i].y;
            EXPECT_LE(largestDifference(lines[i].drawn, {expected.r, expected.g, expected.b}),
                      kTwoLevels)
                << lines[i].x << "," << lines[i].y;
        }
    }
}

TEST_F(Probe, EachViewOfTheFloorIsTheModelsValueForThatView) {
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    const SceneLighting scene = startLighting(camera);
    for (const phViewInfo& view : phViews) {
        for (const bool gouraud : {false, true}) {
            // Light 1 and the spot light, light 4. The number in the switch counts from 1 and the
            // model's index from 0, so a name ending in :4 is compared with index 3.
            for (const int light : {1, 4}) {
                const std::string name = std::string(view.name) + ":" + std::to_string(light);
                SCOPED_TRACE(name + (gouraud ? " Gouraud" : " Phong"));
                const std::vector<ProbeLine> lines = probe(
                    probeArguments(gouraud ? "rw" : "rwp", pixelsOf(floor), {"--view", name}));
                ASSERT_EQ(lines.size(), floor.size());
                for (size_t i = 0; i < floor.size(); ++i) {
                    EXPECT_LE(largestDifference(lines[i].drawn, lines[i].computed), kTwoLevels)
                        << lines[i].x << "," << lines[i].y;
                    if (gouraud) {
                        continue;  // the vertex blend is held against the drawn colour above
                    }
                    // The expected value comes from the program's CPU lighting model, evaluated at
                    // the sample's own eye point, and phViewColour picks the part that this view
                    // shows.
                    const phLightingResult model =
                        phEvaluateLighting(floor[i].eyePoint, camera.floorNormal(),
                                           floorMaterial(), scene.global, scene.lights, 4);
                    EXPECT_LE(largestDifference(lines[i].computed,
                                                phViewColour(view.view, model, light - 1)),
                              1e-3)
                        << lines[i].x << "," << lines[i].y;
                }
            }
        }
    }
}

namespace {

// The pixel (column, row from the top) of an eye-space point in a window of the camera's size.
bool pixelOfEyePoint(const ReferenceCamera& camera, const Vector3& eye, int& x, int& y) {
    const FrustumHalfExtents half = frustumHalfExtents(camera.width, camera.height);
    // A point level with the eye would divide by zero, and one behind it would appear mirrored in
    // the window. In this case x and y are left as they were.
    if (eye.z >= 0.0) {
        return false;
    }
    // A point at eye z = -20 whose x equals halfWidth lands at 1, the right edge; at z = -40 the
    // same x lands at 0.5.
    const double ndcX = 20.0 * eye.x / (-eye.z * half.halfWidth);
    const double ndcY = 20.0 * eye.y / (-eye.z * half.halfHeight);
    x = static_cast<int>(std::floor((ndcX + 1.0) / 2.0 * camera.width));
    // The projected y grows upwards and picture rows grow downwards, hence the flip: in a window
    // 600 high, 0 gives floor(300) = 300 and so row 299.
    y = camera.height - 1 - static_cast<int>(std::floor((ndcY + 1.0) / 2.0 * camera.height));
    return x >= 0 && y >= 0 && x < camera.width && y < camera.height;
}

// An arrow as the picture should show it: a unit direction in eye space and a colour with channels
// from 0 to 1.
struct ExpectedArrow {
    std::string name;
    Vector3 direction;
    Vector3 colour;
};

// The probe's arrows at a floor point, from the tests' own values: N, V, L and R of each light.
std::vector<ExpectedArrow> expectedArrows(const ReferenceCamera& camera, const Vector3& P,
                                          const SceneLighting& scene) {
    const Vector3 N = camera.floorNormal();
    // V is the fixed direction (0, 0, 1), which holds only while the local viewer is off, so the
    // arrow tests must not press v.
    std::vector<ExpectedArrow> arrows = {{"N", N, probeNormalColour()},
                                         {"V", {0.0, 0.0, 1.0}, probeViewerColour()}};
    for (int i = 0; i < 4; ++i) {
        // The light's position and P are both in eye space. L points from the surface towards the
        // light.
        const Vector3 L = unit(scene.lights[i].Position - P);
        arrows.push_back({"L" + std::to_string(i + 1), L, probeLightColour(i)});
        // R is L mirrored about N. With N = (0, 1, 0) and L = (0.6, 0.8, 0), dot is 0.8 and R =
        // (0, 1.6, 0) - L = (-0.6, 0.8, 0).
        arrows.push_back(
            {"R" + std::to_string(i + 1), unit(2.0 * dot(N, L) * N - L), probeHalfwayColour(i)});
    }
    return arrows;
}

// Each arrow shows its colour a little before its head, unless another arrow passes there.
void expectArrowsAt(const Image& picture, const ReferenceCamera& camera, const Vector3& P,
                    const SceneLighting& scene) {
    const std::vector<ExpectedArrow> arrows = expectedArrows(camera, P, scene);
    // Counts the arrows whose colour was really compared. Crossed ones are skipped, so at least
    // four of the ten must remain, or the check would say too little.
    int seen = 0;
    for (size_t a = 0; a < arrows.size(); ++a) {
        const Vector3 point = P + 0.8 * kArrowLength * arrows[a].direction;
        int x = 0, y = 0;
        ASSERT_TRUE(pixelOfEyePoint(camera, point, x, y)) << arrows[a].name;
        bool crossed = false;
        for (size_t b = 0; b < arrows.size(); ++b) {
            // Walks along each other arrow in steps of a fiftieth of its length and calls the
            // point crossed if a step comes within 4 pixels in both directions. The b != a in the
            // condition leaves out the arrow under test.
            for (double t = 0.0; b != a && t <= 1.0; t += 0.02) {
                int bx = 0, by = 0;
                if (pixelOfEyePoint(camera, P + t * kArrowLength * arrows[b].direction, bx, by) &&
                    std::abs(bx - x) <= 4 && std::abs(by - y) <= 4) {
                    crossed = true;
                }
            }
        }
        if (crossed) {
            continue;
        }
        const Rgb actual = picture.at(x, y);
        const Vector3& c = arrows[a].colour;
        EXPECT_NEAR(actual.r, std::lround(c.x * 255), 2)
            << arrows[a].name << " at " << x << "," << y;
        EXPECT_NEAR(actual.g, std::lround(c.y * 255), 2) << arrows[a].name;
        EXPECT_NEAR(actual.b, std::lround(c.z * 255), 2) << arrows[a].name;
        ++seen;
    }
    // N and V stand apart from the lights' arrows, and so do some of those.
    EXPECT_GE(seen, 4);
}

}  // namespace

TEST_F(Probe, ArrowsPointWhereTheProbesVectorsPoint) {
    const TempFolder folder("phong-arrows");
    ASSERT_TRUE(folder.ok());
    const SceneLighting scene = startLighting(camera);
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    for (const size_t sample : {size_t(0), size_t(3)}) {
        const FloorPixel& pixel = floor[sample];
        const std::string shot = folder.file("arrows.png");
        // The returned lines are not needed here, but the checks inside probe() still apply to the
        // run. The picture is complete when the call returns, because the program has ended.
        probe(probeArguments("rwp", {{pixel.x, pixel.y}}, {"--arrows", "--screenshot", shot}));
        expectArrowsAt(loadPng(shot), camera, pixel.eyePoint, scene);
        // Without the switch the picture has no arrows.
        const std::string plain = folder.file("plain.png");
        probe(probeArguments("rwp", {{pixel.x, pixel.y}}, {"--screenshot", plain}));
        EXPECT_GT(differingPixels(loadPng(shot), loadPng(plain)), 200);
    }
}

TEST_F(Probe, ControlClickOnTheSceneWithThePanelShownProbesThatPixel) {
    // Wide enough for the scene to show between the panel and the probe window.
    const ReferenceCamera wide = programCamera(kStartElevation, kStartAzimuth, 1200, 600);
    // The lights must be taken with the wide camera, not the fixture's, since its size is the one
    // that matches the --size switch below.
    const SceneLighting scene = startLighting(wide);
    DemoProcess demo(display.name(), PHONG_BUILD_DIR, {},
                     {"--keys", "rwp", "--arrows", "--size", "1200x600"});
    ASSERT_TRUE(demo.waitForWindow());
    // The program was started with --arrows, but no pixel has been probed yet, so this picture is
    // the one without arrows.
    const Image before = demo.grabNextFrame();
    FloorPixel pixel{};
    // The world point only chooses the pixel. The eye point is then taken back from that pixel,
    // because rounding to whole pixels moves it a little and the arrows start from the point that
    // was really clicked.
    wide.pixelOf({-1.0, 0.0, 2.5}, pixel.x, pixel.y);
    ASSERT_TRUE(wide.floorPointUnderPixel(pixel.x, pixel.y, pixel.eyePoint));
    // Without the panel a Control click is a click: it probes nothing.
    ASSERT_TRUE(demo.movePointer(pixel.x, pixel.y));
    ASSERT_TRUE(demo.clickWithControl());
    EXPECT_EQ(differingPixels(demo.grabNextFrame(), before), 0);

    ASSERT_TRUE(demo.pressKey("F1"));
    ASSERT_TRUE(demo.movePointer(pixel.x, pixel.y));
    ASSERT_TRUE(demo.clickWithControl());
    // The pointer moves off the arrows, so that only the scene is under it.
    ASSERT_TRUE(demo.movePointer(600, 590));
    expectArrowsAt(demo.grabNextFrame(), wide, pixel.eyePoint, scene);
    EXPECT_EQ(demo.stop(), 0);
}

namespace {

// The world point of an eye-space point under the camera's rigid view.
Vector3 worldOf(const ReferenceCamera& camera, const Vector3& eye) {
    // The matrix is stored by columns, with the translation in elements 12 to 14. Subtracting that
    // and multiplying by the transposed rotation undoes the view, which is right only as long as
    // the view has no scaling.
    const double* m = camera.view.m;
    const Vector3 d = eye - Vector3(m[12], m[13], m[14]);
    return {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
            m[8] * d.x + m[9] * d.y + m[10] * d.z};
}

}  // namespace

TEST_F(Probe, TheProbeAndItsArrowsStayOnTheirFloorPointThroughAResizeAndAViewTurn) {
    // Room for a window of 1500 by 950.
    const VirtualDisplay large(1600, 1200);
    ASSERT_TRUE(large.ok());
    const FloorPixel pixel = floorSamplePixels(camera)[0];
    const Vector3 world = worldOf(camera, pixel.eyePoint);
    const struct {
        const char* what;
        int width, height;
        int stepsLeft;  // of the view, by the arrow key
    } cases[] = {
        {"a resize to 1500x950", 1500, 950, 0},
        {"a resize to 1024x640", 1024, 640, 0},
        {"thirty steps of the view to the left", 800, 600, 30},
        {"both", 1500, 950, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoProcess demo(large.name(), PHONG_BUILD_DIR, {},
                         {"--keys", "rwp", "--arrows", "--probe",
                          std::to_string(pixel.x) + "," + std::to_string(pixel.y)});
        ASSERT_TRUE(demo.waitForWindow());
        ASSERT_TRUE(demo.waitUntilDrawn(2));
        if (c.width != camera.width || c.height != camera.height) {
            ASSERT_TRUE(demo.resize(c.width, c.height));
        }
        if (c.stepsLeft > 0) {
            ASSERT_TRUE(demo.pressKey("Left", c.stepsLeft));
        }
        ASSERT_TRUE(demo.waitUntilDrawn(3));
        const Image picture = demo.grabWhen([&](const Image& image) {
            return image.width == c.width && image.height == c.height;
        });
        ASSERT_EQ(picture.width, c.width);
        const ReferenceCamera moved = programCamera(
            kStartElevation, kStartAzimuth - c.stepsLeft * kViewStep, c.width, c.height);
        expectArrowsAt(picture, moved, moved.view.transformPoint(world), startLighting(moved));
        EXPECT_EQ(demo.stop(), 0);
        EXPECT_EQ(demo.stderrText(), "");

        // The report of --probe is of the pixel given, or after a resize of the pixel on the
        // same line of sight: the one that shows the same floor point in the view of the start.
        const std::vector<ProbeLine> lines = parseProbes(demo.stdoutText());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].object, "floor grid");
        EXPECT_LE(largestDifference(lines[0].drawn, lines[0].computed), kTwoLevels);
        int x = 0, y = 0;
        programCamera(kStartElevation, kStartAzimuth, c.width, c.height).pixelOf(world, x, y);
        EXPECT_NEAR(lines[0].x, x, 1);
        EXPECT_NEAR(lines[0].y, y, 1);
    }
}

TEST_F(Probe, TheConeMeetsTheFloorWhereTheSpotLightsConeDoes) {
    const TempFolder folder("phong-cone");
    ASSERT_TRUE(folder.ok());
    const std::string shot = folder.file("cone.png");
    const std::string plain = folder.file("plain.png");
    probe({"--keys", "rwp", "--frames", "2", "--cone", "--screenshot", shot});
    probe({"--keys", "rwp", "--frames", "2", "--screenshot", plain});
    const Image cone = loadPng(shot);
    const Image without = loadPng(plain);
    const Vector3 colour = probeLightColour(3);
    // Floor points just inside the cone's edge have the outline within a pixel or two.
    int checked = 0, found = 0;
    const Vector3 apex{0.0, 6.0, 4.0};
    const Vector3 axis = unit({0.0, -1.0, -0.5});
    // The cosine of the cone's half angle, as the nearest float widened to double. The sine comes
    // out at about 0.312.
    const double cosine = 0.95f, sine = std::sqrt(1.0 - cosine * cosine);
    // Together with v this spans the plane across the axis. It is perpendicular to the axis only
    // because the axis has no x part; another axis would need another u.
    const Vector3 u{1.0, 0.0, 0.0};
    const Vector3 v = cross(axis, u);
    // Twenty-four directions around the rim, 15 degrees apart. At least 16 of them must show the
    // outline.
    for (int k = 0; k < 24; ++k) {
        const double angle = 6.283185307179586 * k / 24;
        const Vector3 ray = cosine * axis + sine * (std::cos(angle) * u + std::sin(angle) * v);
        // Follows the ray from the apex down to y = 0. The rim's rays all point downwards, so the
        // factor is positive. The axis itself, for comparison, meets the floor at (0, 0, 1).
        const Vector3 world = apex + (-apex.y / ray.y) * ray;
        int x = 0, y = 0;
        camera.pixelOf(world, x, y);
        ++checked;
        bool near = false;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const Rgb p = cone.at(x + dx, y + dy);
                near |= std::abs(p.r - std::lround(colour.x * 255)) <= 3 &&
                        std::abs(p.g - std::lround(colour.y * 255)) <= 3 &&
                        std::abs(p.b - std::lround(colour.z * 255)) <= 3;
            }
        }
        found += near ? 1 : 0;
    }
    // The ripple surface, which stands above the floor, hides a part of the rim.
    EXPECT_GE(found, checked * 2 / 3);
    // Away from the outline the picture is the designed one.
    EXPECT_EQ(cone.at(100, 100).r, without.at(100, 100).r);
    EXPECT_TRUE(sameColour(cone.at(250, 470), without.at(250, 470)));
}

TEST_F(Probe, AViewIsBuiltAgainFromTheBlocksOfAReloadedFile) {
    const TempFolder folder("phong-view-reload");
    ASSERT_TRUE(folder.ok());
    const std::string shipped = shippedShaderFile();
    folder.write("Lumora.glsl", shipped);
    DemoProcess demo(display.name(), folder.path(), {}, {"--keys", "rwp", "--view", "normal"});
    ASSERT_TRUE(demo.waitForWindow());
    const FloorPixel pixel = floorSamplePixels(camera)[0];
    const Rgb normal = demo.grabNextFrame().at(pixel.x, pixel.y);
    // The view stores N * 0.5 + 0.5, so a green above 200 means that the normal's y is above about
    // 0.57.
    EXPECT_GT(normal.g, 200) << "the floor faces up";

    // This must match a line of the shipped shader file letter for letter, spaces included. If
    // that line is reworded, the assertion on the search stops the test.
    const std::string from = "    return clamp(N * 0.5 + 0.5, 0.0, 1.0);";
    std::string edited = shipped;
    const size_t at = edited.find(from);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, from.size(), "    return vec3(1.0, 0.0, 0.0);");
    folder.write("Lumora.glsl", edited);
    ASSERT_TRUE(demo.pressKey("F5"));
    // The picture may be grabbed only after this message; an earlier frame could still be drawn
    // with the old shader.
    ASSERT_TRUE(demo.waitForStdout("Reloaded the shaders"));
    const Rgb red = demo.grabNextFrame().at(pixel.x, pixel.y);
    // Red is 1.0 and the other channels are 0.0, which 8 bits hold exactly, so no tolerance is
    // needed.
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    EXPECT_EQ(demo.stop(), 0);
}

namespace {

// One corner of the triangle that a Gouraud report explains: its position in eye space and its
// share in the blended colour. The weight stays 0 until its line has been read.
struct ReportedVertex {
    Vector3 P;
    double weight = 0.0;
};

// The vertices of each Gouraud report in the output, in order.
std::vector<std::vector<ReportedVertex>> reportedVertices(const std::string& out) {
    std::vector<std::vector<ReportedVertex>> reports;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        double x = 0, y = 0, z = 0, w = 0;
        // A probe line without the word drawn is a header and opens a new report, even if no
        // vertices follow, so report i belongs to pixel i. Position and weight lines count only
        // after a header, and a weight goes to the vertex read last, so the position has to come
        // first.
        if (line.rfind("probe ", 0) == 0 && line.find(" drawn ") == std::string::npos) {
            reports.emplace_back();
        } else if (std::sscanf(line.c_str(), "    P (%lf, %lf, %lf)", &x, &y, &z) == 3 &&
                   !reports.empty()) {
            reports.back().push_back({{x, y, z}, 0.0});
        } else if (std::sscanf(line.c_str(), "    weight %lf", &w) == 1 && !reports.empty() &&
                   !reports.back().empty()) {
            reports.back().back().weight = w;
        }
    }
    return reports;
}

}  // namespace

TEST_F(Probe, InGouraudModeTheFloorIsTheBlendOfTheReferenceAtItsGridVertices) {
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    for (const SwitchState& state : switchStates()) {
        // At mesh resolution 4 and 8 the floor's vertices are 2.5 and 1.25 apart.
        for (const int resolution : {4, 8}) {
            // Leaving out p keeps the program in Gouraud mode. The four M presses take the mesh
            // resolution from 4 to 8.
            const std::string keys =
                std::string("rw") + state.keys + (resolution == 8 ? "MMMM" : "");
            SCOPED_TRACE(keys);
            SceneLighting scene = startLighting(camera);
            state.apply(scene);
            std::string out;
            const std::vector<ProbeLine> lines =
                probe(probeArguments(keys, pixelsOf(floor)), &out);
            const std::vector<std::vector<ReportedVertex>> vertices = reportedVertices(out);
            ASSERT_EQ(lines.size(), floor.size());
            ASSERT_EQ(vertices.size(), floor.size());
            const double spacing = 10.0 / resolution;
            for (size_t i = 0; i < floor.size(); ++i) {
                ASSERT_EQ(vertices[i].size(), 3u);
                Vector3 blend;
                for (const ReportedVertex& v : vertices[i]) {
                    const Vector3 world = worldOf(camera, v.P);
                    // Each vertex is a point of the floor's grid.
                    EXPECT_NEAR(world.y, 0.0, 2e-3);
                    // A grid vertex is a whole number of spacings from the origin: at spacing
                    // 1.25, x = 3.75 gives 3, whereas 3.0 would give 2.4 and fail.
                    EXPECT_NEAR(world.x / spacing, std::round(world.x / spacing), 2e-3);
                    EXPECT_NEAR(world.z / spacing, std::round(world.z / spacing), 2e-3);
                    // The position is snapped to the exact grid point, so that the rounding of the
                    // printed digits does not enter the reference colour.
                    const Vector3 grid{std::round(world.x / spacing) * spacing, 0.0,
                                       std::round(world.z / spacing) * spacing};
                    const ReferenceColour c =
                        referenceColour(camera.view.transformPoint(grid), camera.floorNormal(),
                                        floorMaterial(), scene.global, scene.lights, 4);
                    // Gouraud shading lights the vertices and blends the results, so the reference
                    // is evaluated at the three corners and weighted, not at the pixel's own
                    // point.
                    blend = blend + v.weight * Vector3(c.r, c.g, c.b);
                }
                EXPECT_LE(largestDifference(lines[i].computed, blend), 2e-3)
                    << lines[i].x << "," << lines[i].y;
                EXPECT_LE(largestDifference(lines[i].drawn, blend), kTwoLevels + 1e-3)
                    << lines[i].x << "," << lines[i].y;
            }
        }
    }
}

TEST_F(Probe, AFileWithoutTheViewBlocksSaysSoOnceAndDrawsAndExplainsTheLitColour) {
    const TempFolder folder("phong-no-views");
    ASSERT_TRUE(folder.ok());
    const std::string shipped = shippedShaderFile();
    // Cuts the file from the first view block to its end. This works only while the blocks that
    // the scene needs stand before that one.
    const size_t views = shipped.find("#beginglsl vertexshader vertexShader_ViewGouraud");
    ASSERT_NE(views, std::string::npos);
    folder.write("Lumora.glsl", shipped.substr(0, views));
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    // Started directly and not through probe(), which would fail on the message that this test
    // expects on standard error.
    DemoProcess demo(display.name(), folder.path(), {},
                     probeArguments("rwp", pixelsOf(floor), {"--view", "normal"}));
    ASSERT_TRUE(demo.waitForExit());
    EXPECT_EQ(demo.exitStatus(), 0);
    const std::string missing =
        "GlShaderMgr::CompileShader: No shader with name 'fragmentShader_ViewPhong'.\n";
    const std::string err = demo.stderrText();
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    // The second search starts one character after the first find, so it finds only a repetition.
    // The message must not come back with each frame or each probed pixel.
    EXPECT_EQ(err.find(missing, err.find(missing) + 1), std::string::npos) << "said once";
    const SceneLighting scene = startLighting(camera);
    const std::vector<ProbeLine> lines = parseProbes(demo.stdoutText());
    ASSERT_EQ(lines.size(), floor.size());
    // Though the normal view was asked for, both colours must be the ordinary lit colour: the
    // probe has to explain what is really drawn, not the view that could not be built.
    for (size_t i = 0; i < floor.size(); ++i) {
        const ReferenceColour lit =
            referenceColour(floor[i].eyePoint, camera.floorNormal(), floorMaterial(), scene.global,
                            scene.lights, 4);
        EXPECT_LE(largestDifference(lines[i].drawn, {lit.r, lit.g, lit.b}), kTwoLevels);
        EXPECT_LE(largestDifference(lines[i].computed, {lit.r, lit.g, lit.b}), 1e-3);
    }
}

namespace {

// A result line of a side in the difference view: "probe X,Y left drawn R G B computed R G B".
struct SideLine {
    std::string side;
    Vector3 drawn, computed;
};

// The side's result lines of the difference view, by pixel, in order.
std::map<std::pair<int, int>, std::vector<SideLine>> parseSideLines(const std::string& out) {
    std::map<std::pair<int, int>, std::vector<SideLine>> sides;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        int x = 0, y = 0, used = 0;
        char side[16] = {};
        double v[6];
        if (std::sscanf(line.c_str(), "probe %d,%d %15s drawn %lf %lf %lf computed %lf %lf %lf%n",
                        &x, &y, side, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &used) == 9 &&
            static_cast<size_t>(used) == line.size()) {
            sides[{x, y}].push_back({side, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
        }
    }
    return sides;
}

// The side named at the end of each report's first line, by pixel: "left", "right" or "".
std::map<std::pair<int, int>, std::string> reportedSides(const std::string& out) {
    std::map<std::pair<int, int>, std::string> sides;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "probe %d,%d:", &x, &y) != 2) {
            continue;
        }
        for (const char* side : {"left", "right"}) {
            const std::string ending = std::string(", ") + side + " side";
            if (line.size() > ending.size() &&
                line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
                sides[{x, y}] = side;
            }
        }
    }
    return sides;
}

Vector3 pictureColour(const Image& picture, int x, int y) {
    const Rgb p = picture.at(x, y);
    return (1.0 / 255.0) * Vector3(p.r, p.g, p.b);
}

// The grid over the scene with the pixel of a known fault of the split view's probe among them.
std::vector<std::pair<int, int>> splitGridPixels(const ReferenceCamera& camera) {
    std::vector<std::pair<int, int>> pixels = sceneGridPixels(camera);
    pixels.push_back({350, 400});
    return pixels;
}

}  // namespace

TEST_F(Probe, InTheSplitViewEachSideIsExplainedWithItsOwnSwitchesAndShaders) {
    const TempFolder folder("phong-split-probe");
    ASSERT_TRUE(folder.ok());
    const std::vector<std::pair<int, int>> grid = splitGridPixels(camera);
    const DividerColumns divider = dividerColumns(camera.width, 0.5);
    const struct {
        const char* what;
        const char* keys;
        const char* split;  // the right side's keys of --split; null for none
    } cases[] = {
        {"Gouraud left, Phong right, the right side selected", "rw", "p"},
        {"Gouraud left, Phong right, the left side selected", "rwb", nullptr},
        {"the right side without specular, light 3 and with the halfway vector", "rw", "ps3H"},
        {"both sides in Gouraud mode, the right one with a local viewer", "rw", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shot = folder.file("split.png");
        Arguments more = {"--screenshot", shot};
        if (c.split != nullptr) {
            more.insert(more.end(), {"--split", c.split});
        }
        const Arguments arguments = probeArguments(c.keys, grid, more);
        std::string out;
        const std::vector<ProbeLine> lines = probe(arguments, &out);
        const Image picture = loadPng(shot);
        const std::map<std::pair<int, int>, std::string> sides = reportedSides(out);
        ASSERT_EQ(lines.size(), grid.size());
        for (const ProbeLine& p : lines) {
            const std::string at = std::to_string(p.x) + "," + std::to_string(p.y);
            // What the report says was drawn is what the picture holds there.
            EXPECT_LE(largestDifference(p.drawn, pictureColour(picture, p.x, p.y)), 1e-4) << at;
            EXPECT_LE(largestDifference(p.drawn, p.computed), kTwoLevels)
                << p.object << " at " << at;
            const auto side = sides.find({p.x, p.y});
            if (p.x >= divider.first && p.x < divider.end) {
                EXPECT_EQ(p.object, "the divider between the sides") << at;
            } else {
                EXPECT_EQ(side == sides.end() ? "no side" : side->second,
                          p.x < divider.first ? "left" : "right")
                    << at;
            }
        }
    }
}

TEST_F(Probe, InTheDifferenceViewEachSideIsExplainedBesideTheirDifference) {
    const TempFolder folder("phong-difference-probe");
    ASSERT_TRUE(folder.ok());
    const std::vector<std::pair<int, int>> grid = splitGridPixels(camera);
    constexpr int kAmplification = 4;
    // Each side's report beside the report of its keys drawn alone.
    std::string leftAlone, rightAlone;
    const std::vector<ProbeLine> left = probe(probeArguments("rw", grid), &leftAlone);
    const std::vector<ProbeLine> right = probe(probeArguments("rwps3", grid), &rightAlone);
    const std::string shot = folder.file("difference.png");
    std::string out;
    const std::vector<ProbeLine> lines =
        probe(probeArguments("rw", grid,
                             {"--split", "ps3", "--difference", std::to_string(kAmplification),
                              "--screenshot", shot}),
              &out);
    const Image picture = loadPng(shot);
    const auto sides = parseSideLines(out);
    ASSERT_EQ(lines.size(), grid.size());
    ASSERT_EQ(left.size(), grid.size());
    ASSERT_EQ(right.size(), grid.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const ProbeLine& p = lines[i];
        const std::string at = std::to_string(p.x) + "," + std::to_string(p.y);
        const auto found = sides.find({p.x, p.y});
        ASSERT_NE(found, sides.end()) << at;
        const std::vector<SideLine>& both = found->second;
        ASSERT_EQ(both.size(), 2u) << at;
        EXPECT_EQ(both[0].side, "left");
        EXPECT_EQ(both[1].side, "right");
        for (int s = 0; s < 2; ++s) {
            const ProbeLine& alone = (s == 0 ? left : right)[i];
            EXPECT_LE(largestDifference(both[s].drawn, alone.drawn), 1e-4) << both[s].side << at;
            EXPECT_LE(largestDifference(both[s].computed, alone.computed), 1e-4)
                << both[s].side << at;
        }
        // The pixel shows the sides' amplified difference, and the report says so.
        EXPECT_LE(largestDifference(p.drawn, pictureColour(picture, p.x, p.y)), 1e-4) << at;
        const Vector3 drawnDifference =
            amplifiedDifference(both[0].drawn, both[1].drawn, kAmplification);
        EXPECT_LE(largestDifference(p.drawn, drawnDifference), (kAmplification + 1) * 1e-4) << at;
        EXPECT_LE(
            largestDifference(p.computed, amplifiedDifference(both[0].computed, both[1].computed,
                                                              kAmplification)),
            (kAmplification + 1) * 1e-4)
            << at;
        EXPECT_LE(largestDifference(p.drawn, p.computed), kAmplification * 2 * kTwoLevels) << at;
    }
}

namespace {

// The numbers in a text, in order: each starts with a digit or a minus sign before one.
std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> numbers;
    for (const char* p = text.c_str(); *p != '\0';) {
        if (std::isdigit(static_cast<unsigned char>(*p)) ||
            (*p == '-' && std::isdigit(static_cast<unsigned char>(p[1])))) {
            char* end = nullptr;
            numbers.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// A line of a report's values: whether its first column marks it, and its numbers.
struct ReportValue {
    bool marked = false;
    std::vector<double> numbers;
};

// One report, read back: its values by name ("sum", "NdotL of light 2"), what it says in words
// of each value where the shader leaves the textbook (the shader's numbers, then the
// textbook's), what it says the shader adds beyond its terms, and its textbook line's colour.
struct ReadReport {
    std::map<std::string, ReportValue> values;
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> words;
    std::vector<double> beyondItsTerms;
    std::vector<double> textbook;
};

std::vector<ReadReport> readReports(const std::string& out) {
    std::vector<ReadReport> reports;
    std::istringstream in(out);
    std::string line;
    int light = 0;
    const std::string said = "  * your shader's ", here = " here is ",
                      textbook = "; the textbook's is ";
    while (std::getline(in, line)) {
        int number = 0;
        if (line.rfind("probe ", 0) == 0 && line.find(" drawn ") == std::string::npos) {
            reports.emplace_back();
            light = 0;
        } else if (reports.empty()) {
            continue;
        } else if (std::sscanf(line.c_str(), "  light %d:", &number) == 1) {
            light = number;
        } else if (line.rfind(said, 0) == 0 && line.find(here) != std::string::npos) {
            const size_t at = line.find(here), split = line.find(textbook);
            reports.back().words[line.substr(said.size(), at - said.size())] = {
                numbersIn(line.substr(at, split - at)), numbersIn(line.substr(split))};
        } else if (line.rfind("  * the shader adds something its terms do not show", 0) == 0) {
            reports.back().beyondItsTerms = numbersIn(line);
        } else if (line.rfind("textbook ", 0) == 0) {
            const std::vector<double> all = numbersIn(line);
            reports.back().textbook.assign(all.end() - 3, all.end());
        } else if (line.size() > 27 && line[1] == ' ' && line[2] != ' ' && line[2] != '*') {
            const std::string label = line.substr(2, line.find_last_not_of(' ', 26) - 1);
            reports.back().values[label] = {line[0] == '*', numbersIn(line.substr(27))};
        } else if (line.size() > 27 && line.compare(1, 3, "   ") == 0 && line[4] != ' ' &&
                   light > 0) {
            const std::string label = line.substr(4, line.find_last_not_of(' ', 26) - 3);
            reports.back().values[label + " of light " + std::to_string(light)] = {
                line[0] == '*', numbersIn(line.substr(27))};
        }
    }
    return reports;
}

// A reported triple, or a factor as the same value thrice.
Vector3 vectorOf(const std::vector<double>& numbers) {
    if (numbers.size() == 1) {
        return {numbers[0], numbers[0], numbers[0]};
    }
    return numbers.size() == 3 ? Vector3(numbers[0], numbers[1], numbers[2]) : Vector3();
}

Vector3 clampedColour(const Vector3& c) {
    const auto unit = [](double v) { return std::fmin(1.0, std::fmax(0.0, v)); };
    return {unit(c.x), unit(c.y), unit(c.z)};
}

double powOrOne(double x, double e) {
    return e == 0.0 ? 1.0 : std::pow(x, e);
}

}  // namespace

TEST_F(Probe, ALearnersEditIsExplainedWithTheShadersOwnValuesAndMarkedWhereItLeavesTheTextbook) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
        // The edited formulas, from the probe's own inputs: the diffuse factor of N.L, the
        // highlight of k and n, and what the colour gets after the lights' sum, of N and V.
        std::function<double(double)> diffuse;
        std::function<double(double, double)> highlight;
        std::function<double(const Vector3&, const Vector3&)> afterTheSum;
    } edits[] = {
        {"half-Lambert diffuse", "Md * max(t.NdotL, 0.0)", "Md * (0.5 * t.NdotL + 0.5)",
         [](double NdotL) { return 0.5 * NdotL + 0.5; }, powOrOne,
         [](const Vector3&, const Vector3&) { return 0.0; }},
        {"a rim after the lights' sum", "    return clamp(color, 0.0, 1.0);",
         "    color += 0.4 * pow(1.0 - max(dot(N, V), 0.0), 2.0);\n"
         "    return clamp(color, 0.0, 1.0);",
         [](double NdotL) { return std::fmax(NdotL, 0.0); }, powOrOne,
         [](const Vector3& N, const Vector3& V) {
             return 0.4 * std::pow(1.0 - std::fmax(dot(N, V), 0.0), 2.0);
         }},
        {"a tenth of the specular exponent", "t.highlight = powOrOne(t.k, n);",
         "t.highlight = powOrOne(t.k, 0.1 * n);",
         [](double NdotL) { return std::fmax(NdotL, 0.0); },
         [](double k, double n) { return powOrOne(k, 0.1 * n); },
         [](const Vector3&, const Vector3&) { return 0.0; }},
    };
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    const SceneLighting scene = startLighting(camera);
    const double tolerance = 1e-3;  // the report's four decimals, carried through a few terms
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        // As a learner does: the program runs, the file is edited and reloaded.
        const TempFolder folder("phong-learner-edit");
        ASSERT_TRUE(folder.ok());
        folder.write("Lumora.glsl", shippedShaderFile());
        Arguments arguments = {"--keys", "rwp"};
        for (const FloorPixel& p : floor) {
            arguments.insert(arguments.end(),
                             {"--probe", std::to_string(p.x) + "," + std::to_string(p.y)});
        }
        DemoProcess demo(display.name(), folder.path(), {}, arguments);
        ASSERT_TRUE(demo.waitForWindow());
        folder.write("Lumora.glsl", replaced(shippedShaderFile(), edit.from, edit.to));
        ASSERT_TRUE(demo.pressKey("F5"));
        ASSERT_TRUE(demo.waitForStdout("Reloaded the shaders")) << demo.stdoutText();
        EXPECT_EQ(demo.stop(), 0);
        EXPECT_EQ(demo.stderrText(), "");
        const std::vector<ReadReport> reports = readReports(demo.stdoutText());
        ASSERT_EQ(reports.size(), floor.size());

        int marks = 0;
        for (size_t i = 0; i < floor.size(); ++i) {
            const ReadReport& r = reports[i];
            const std::string at =
                "pixel " + std::to_string(floor[i].x) + "," + std::to_string(floor[i].y);
            const phLightingResult model =
                phEvaluateLighting(floor[i].eyePoint, camera.floorNormal(), floorMaterial(),
                                   scene.global, scene.lights, 4);
            const auto value = [&](const std::string& name) {
                const auto found = r.values.find(name);
                EXPECT_NE(found, r.values.end()) << name << " at " << at;
                return found == r.values.end() ? ReportValue() : found->second;
            };
            // A value: the shader's as reported, against the edited formula; marked, and said
            // in words with the textbook's value as the CPU model has it, where the two leave
            // each other by more than half a step of 1/255.
            const auto check = [&](const std::string& name, const std::string& said,
                                   const Vector3& edited, const Vector3& textbook) {
                const ReportValue reported = value(name);
                const Vector3 shown = vectorOf(reported.numbers);
                expectWithin(shown, edited, tolerance, name + " at " + at);
                const double apart = largestDifference(edited, textbook);
                if (std::fabs(apart - kProbeHalfStep) < tolerance) {
                    return;  // too near the line to say from four decimals
                }
                const bool differs = apart > kProbeHalfStep;
                EXPECT_EQ(reported.marked, differs) << name << " at " << at;
                marks += reported.marked ? 1 : 0;
                if (said.empty()) {
                    return;
                }
                const auto words = r.words.find(said);
                ASSERT_EQ(words != r.words.end(), differs) << said << " at " << at;
                if (differs) {
                    expectWithin(vectorOf(words->second.first), shown, 1e-4,
                                 said + ", the shader's, at " + at);
                    expectWithin(vectorOf(words->second.second), textbook, tolerance,
                                 said + ", the textbook's, at " + at);
                }
            };
            const auto factor = [](double v) { return Vector3(v, v, v); };

            const double n = value("n exponent").numbers.at(0);
            const Vector3 Md = vectorOf(value("Md diffuse").numbers);
            const Vector3 Ms = vectorOf(value("Ms specular").numbers);
            const Vector3 N = vectorOf(value("N eye normal").numbers);
            check("V to the viewer", "V", model.V, model.V);
            Vector3 sum = vectorOf(value("E emissive").numbers) +
                          vectorOf(value("A global ambient").numbers);
            for (int l = 0; l < 4; ++l) {
                const phLightTerms& t = model.lights[l];
                const phLight& light = scene.lights[l];
                const std::string of = " of light " + std::to_string(l + 1);
                // The inputs of the edited terms, which no edit here changes.
                check("L to the light" + of, "L" + of, t.L, t.L);
                check("R reflected" + of, "R" + of, t.R, t.R);
                const double NdotL = value("NdotL" + of).numbers.at(0);
                const double k = value("k = max(R.V, 0)" + of).numbers.at(0);
                const double f = value("f = att * spot" + of).numbers.at(0);
                const Vector3 a = vectorOf(value("a ambient" + of).numbers);
                check("NdotL" + of, "NdotL" + of, factor(t.NdotL), factor(t.NdotL));
                check("k = max(R.V, 0)" + of, "k" + of, factor(t.k), factor(t.k));
                check("spot" + of, "spot" + of, factor(t.spot), factor(t.spot));
                check("att" + of, "att" + of, factor(t.att), factor(t.att));
                check("f = att * spot" + of, "f" + of, factor(t.f), factor(t.f));
                check("a ambient" + of, "ambient a" + of, t.a, t.a);
                // The edited terms from them.
                const Vector3 diffuse =
                    edit.diffuse(NdotL) * times(Vector3(light.DiffuseColor), Md);
                const double highlight = edit.highlight(k, n);
                const Vector3 s =
                    NdotL > 0.0 ? highlight * times(Vector3(light.SpecularColor), Ms) : Vector3();
                const Vector3 contribution = f * (a + diffuse + s);
                check("diffuse" + of, "diffuse" + of, diffuse, t.diffuse);
                check("powOrOne(k, n)" + of, "powOrOne(k, n)" + of, factor(highlight),
                      factor(t.highlight));
                check("s specular" + of, "specular s" + of, s, t.s);
                check("f * (a + diffuse + s)" + of, "f * (a + diffuse + s)" + of, contribution,
                      t.contribution);
                sum = sum + contribution;
            }
            check("sum", "", sum, model.sum);
            const Vector3 colour = clampedColour(
                sum + factor(edit.afterTheSum(N, vectorOf(value("V to the viewer").numbers))));
            check("lit colour (clamped)", "lit colour", colour, model.colour);
            check("computed", "", colour, model.colour);
            // What the shader adds beyond its terms, said with how much.
            const Vector3 beyond = colour - clampedColour(sum);
            if (largestDifference(beyond, Vector3()) > kProbeHalfStep + tolerance) {
                expectWithin(vectorOf(r.beyondItsTerms), beyond, tolerance, "beyond " + at);
            } else {
                EXPECT_TRUE(r.beyondItsTerms.empty()) << at;
            }
            expectWithin(vectorOf(r.textbook), model.colour, 1e-4, "textbook line at " + at);
        }
        EXPECT_GT(marks, 0) << "the edit shows in the report";
    }
}
