// The pixel probe of the real program: --probe over a grid of pixels of the floor, the ripple
// surface, the objects and the markers, in a table of switch states, in Phong and in Gouraud
// mode, agrees with the colour drawn; on the floor it also agrees with the tests' own table of
// the scene's designed values. Each view of the terms on the floor matches the CPU model's value
// for that view. The arrows are drawn where the probe's vectors point, also after a Ctrl+click
// in the window, and the spot light's cone meets the floor where the cone does. In the split
// view each side's pixels are explained with that side's switches, and in the difference view
// both sides are, each as drawn alone, beside the difference the pixel shows. The window's probe
// and its arrows stay on their floor point through a resize and a view turn, and a pixel of
// --probe is carried through a resize along its line of sight.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "camera/Camera.h"
#include "inspect/Probe.h"
#include "inspect/SceneGuides.h"
#include "lighting/phLightingModel.h"
#include "split/SplitView.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

constexpr double kTwoLevels = 2.0 / 255.0 + 1e-4;  // the report rounds to four decimals

struct ProbeLine {
    int x = 0, y = 0;
    std::string object;
    Vector3 drawn, computed;
};

// The reports' headers and result lines, in order.
std::vector<ProbeLine> parseProbes(const std::string& out) {
    std::vector<ProbeLine> lines;
    std::istringstream in(out);
    std::string line, object;
    while (std::getline(in, line)) {
        int x = 0, y = 0, used = 0;
        char rest[256] = {};
        if (std::sscanf(line.c_str(), "probe %d,%d: %255[^,]", &x, &y, rest) == 3) {
            object = rest;
            continue;
        }
        ProbeLine p;
        double v[6];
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
    Arguments arguments = {"--keys", keys, "--frames", "2"};
    for (const auto& pixel : pixels) {
        arguments.push_back("--probe");
        arguments.push_back(std::to_string(pixel.first) + "," + std::to_string(pixel.second));
    }
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

double largestDifference(const Vector3& a, const Vector3& b) {
    return std::fmax(std::fabs(a.x - b.x), std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

// A grid over the part of the window where the scene is.
std::vector<std::pair<int, int>> pixelsOf(const std::vector<FloorPixel>& floor) {
    std::vector<std::pair<int, int>> pixels;
    for (const FloorPixel& p : floor) {
        pixels.push_back({p.x, p.y});
    }
    return pixels;
}

// A switch state by its keys, and what it does to the scene's designed lighting.
struct SwitchState {
    const char* what;
    const char* keys;  // after r, w and, in Phong mode, p
    std::function<void(SceneLighting&)> apply;
};

const std::vector<SwitchState>& switchStates() {
    static const std::vector<SwitchState> states = {
        {"every term", "", [](SceneLighting&) {}},
        {"local viewer", "v", [](SceneLighting& s) { s.global.LocalViewer = true; }},
        {"halfway vector", "H", [](SceneLighting& s) { s.global.UseHalfwayVector = true; }},
        {"Fresnel factor on the ripple", "f", [](SceneLighting&) {}},
        {"the spot light alone", "123",
         [](SceneLighting& s) {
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

class Probe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.ok()); }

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
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
};

}  // namespace

TEST_F(Probe, ComputedAgreesWithDrawnOverTheSceneInEverySwitchStateInBothModes) {
    const std::vector<std::pair<int, int>> grid = sceneGridPixels(camera);
    for (const bool gouraud : {false, true}) {
        std::map<std::string, double> largest;
        for (const SwitchState& state : switchStates()) {
            const std::string keys = std::string(gouraud ? "rw" : "rwp") + state.keys;
            SCOPED_TRACE(keys);
            const std::vector<ProbeLine> lines = probe(probeArguments(keys, grid));
            ASSERT_EQ(lines.size(), grid.size());
            int surfaces = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                const ProbeLine& p = lines[i];
                EXPECT_EQ(p.x, grid[i].first);
                EXPECT_EQ(p.y, grid[i].second);
                if (p.object == "nothing") {
                    continue;
                }
                ++surfaces;
                const double difference = largestDifference(p.drawn, p.computed);
                largest[p.object] = std::fmax(largest[p.object], difference);
                EXPECT_LE(difference, kTwoLevels)
                    << p.object << " at " << p.x << "," << p.y << " in " << state.what;
            }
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
        SceneLighting scene = startLighting(camera);
        state.apply(scene);
        const std::vector<ProbeLine> lines = probe(probeArguments(keys, pixelsOf(floor)));
        ASSERT_EQ(lines.size(), floor.size());
        for (size_t i = 0; i < floor.size(); ++i) {
            EXPECT_EQ(lines[i].object, "floor grid");
            const ReferenceColour expected =
                referenceColour(floor[i].eyePoint, camera.floorNormal(), floorMaterial(),
                                scene.global, scene.lights, 4);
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
    if (eye.z >= 0.0) {
        return false;
    }
    const double ndcX = 20.0 * eye.x / (-eye.z * half.halfWidth);
    const double ndcY = 20.0 * eye.y / (-eye.z * half.halfHeight);
    x = static_cast<int>(std::floor((ndcX + 1.0) / 2.0 * camera.width));
    y = camera.height - 1 - static_cast<int>(std::floor((ndcY + 1.0) / 2.0 * camera.height));
    return x >= 0 && y >= 0 && x < camera.width && y < camera.height;
}

struct ExpectedArrow {
    std::string name;
    Vector3 direction;
    Vector3 colour;
};

// The probe's arrows at a floor point, from the tests' own values: N, V, L and R of each light.
std::vector<ExpectedArrow> expectedArrows(const ReferenceCamera& camera, const Vector3& P,
                                          const SceneLighting& scene) {
    const Vector3 N = camera.floorNormal();
    std::vector<ExpectedArrow> arrows = {{"N", N, probeNormalColour()},
                                         {"V", {0.0, 0.0, 1.0}, probeViewerColour()}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 L = unit(scene.lights[i].Position - P);
        arrows.push_back({"L" + std::to_string(i + 1), L, probeLightColour(i)});
        arrows.push_back(
            {"R" + std::to_string(i + 1), unit(2.0 * dot(N, L) * N - L), probeHalfwayColour(i)});
    }
    return arrows;
}

// Each arrow shows its colour a little before its head, unless another arrow passes there.
void expectArrowsAt(const Image& picture, const ReferenceCamera& camera, const Vector3& P,
                    const SceneLighting& scene) {
    const std::vector<ExpectedArrow> arrows = expectedArrows(camera, P, scene);
    int seen = 0;
    for (size_t a = 0; a < arrows.size(); ++a) {
        const Vector3 point = P + 0.8 * kArrowLength * arrows[a].direction;
        int x = 0, y = 0;
        ASSERT_TRUE(pixelOfEyePoint(camera, point, x, y)) << arrows[a].name;
        bool crossed = false;
        for (size_t b = 0; b < arrows.size(); ++b) {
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
    const SceneLighting scene = startLighting(wide);
    DemoProcess demo(display.name(), PHONG_BUILD_DIR, {},
                     {"--keys", "rwp", "--arrows", "--size", "1200x600"});
    ASSERT_TRUE(demo.waitForWindow());
    const Image before = demo.grabNextFrame();
    FloorPixel pixel{};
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
    const double cosine = 0.95f, sine = std::sqrt(1.0 - cosine * cosine);
    const Vector3 u{1.0, 0.0, 0.0};
    const Vector3 v = cross(axis, u);
    for (int k = 0; k < 24; ++k) {
        const double angle = 6.283185307179586 * k / 24;
        const Vector3 ray = cosine * axis + sine * (std::cos(angle) * u + std::sin(angle) * v);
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
    EXPECT_GT(normal.g, 200) << "the floor faces up";

    const std::string from = "    return clamp(N * 0.5 + 0.5, 0.0, 1.0);";
    std::string edited = shipped;
    const size_t at = edited.find(from);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, from.size(), "    return vec3(1.0, 0.0, 0.0);");
    folder.write("Lumora.glsl", edited);
    ASSERT_TRUE(demo.pressKey("F5"));
    ASSERT_TRUE(demo.waitForStdout("Reloaded the shaders"));
    const Rgb red = demo.grabNextFrame().at(pixel.x, pixel.y);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    EXPECT_EQ(demo.stop(), 0);
}

namespace {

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
                    EXPECT_NEAR(world.x / spacing, std::round(world.x / spacing), 2e-3);
                    EXPECT_NEAR(world.z / spacing, std::round(world.z / spacing), 2e-3);
                    const Vector3 grid{std::round(world.x / spacing) * spacing, 0.0,
                                       std::round(world.z / spacing) * spacing};
                    const ReferenceColour c =
                        referenceColour(camera.view.transformPoint(grid), camera.floorNormal(),
                                        floorMaterial(), scene.global, scene.lights, 4);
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
    const size_t views = shipped.find("#beginglsl vertexshader vertexShader_ViewGouraud");
    ASSERT_NE(views, std::string::npos);
    folder.write("Lumora.glsl", shipped.substr(0, views));
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    DemoProcess demo(display.name(), folder.path(), {},
                     probeArguments("rwp", pixelsOf(floor), {"--view", "normal"}));
    ASSERT_TRUE(demo.waitForExit());
    EXPECT_EQ(demo.exitStatus(), 0);
    const std::string missing =
        "GlShaderMgr::CompileShader: No shader with name 'fragmentShader_ViewPhong'.\n";
    const std::string err = demo.stderrText();
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    EXPECT_EQ(err.find(missing, err.find(missing) + 1), std::string::npos) << "said once";
    const SceneLighting scene = startLighting(camera);
    const std::vector<ProbeLine> lines = parseProbes(demo.stdoutText());
    ASSERT_EQ(lines.size(), floor.size());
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
