// What the real program writes into its picture to explain it, read back from its screenshots:
// the probe's arrows carry their names beside their tips and V, which points at the eye, is a
// ring with a dot; in Gouraud mode the probed triangle's outline and vertices are marked, each
// vertex with the weight the probe reports; each view of the terms shows its legend (its name,
// the bar from black to white with its scale, what black and white mean), and the lit colour
// none; in the split view each side shows its own view's legend in its columns, and the
// difference view none.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "camera/Camera.h"
#include "inspect/GuideText.h"
#include "inspect/ProbeMarks.h"
#include "inspect/SceneGuides.h"
#include "inspect/ViewLegend.h"
#include "split/SplitView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

Rgb rgbOf(const Vector3& colour) {
    return {static_cast<int>(std::lround(colour.x * 255)),
            static_cast<int>(std::lround(colour.y * 255)),
            static_cast<int>(std::lround(colour.z * 255))};
}

bool near(const Rgb& a, const Rgb& b, int levels = 2) {
    return std::abs(a.r - b.r) <= levels && std::abs(a.g - b.g) <= levels &&
           std::abs(a.b - b.b) <= levels;
}

bool colourWithin(const Image& picture, double x, double y, const Rgb& colour, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = static_cast<int>(std::floor(x)) + dx;
            const int py = static_cast<int>(std::floor(y)) + dy;
            if (px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
                near(picture.at(px, py), colour)) {
                return true;
            }
        }
    }
    return false;
}

// The share of the text's dot cells, and of the empty cells between them, that the picture
// shows as the font draws them at (x + dx, y + dy): a dot in the text's colour, an empty cell
// in the background's.
double textShown(const Image& picture, const PlacedText& text, int scale, const Rgb& background,
                 int dx, int dy) {
    int cells = 0, shown = 0;
    for (size_t i = 0; i < text.text.size(); ++i) {
        for (int row = 0; row < kGlyphRows; ++row) {
            for (int column = 0; column < kGlyphColumns; ++column) {
                const int x = text.x + dx + static_cast<int>(i) * (kGlyphColumns + 1) * scale +
                              column * scale + scale / 2;
                const int y = text.y + dy + row * scale + scale / 2;
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
                    continue;
                }
                ++cells;
                const bool dot = glyphDot(text.text[i], column, row);
                shown += near(picture.at(x, y), dot ? rgbOf(text.colour) : background) ? 1 : 0;
            }
        }
    }
    return cells == 0 ? 0.0 : static_cast<double>(shown) / cells;
}

// The best share within two pixels of where the text should stand: the program's own values
// differ from the test's in the last decimals, which may move a label by a pixel.
double textShownNear(const Image& picture, const PlacedText& text, int scale,
                     const Rgb& background) {
    double best = 0.0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            best = std::max(best, textShown(picture, text, scale, background, dx, dy));
        }
    }
    return best;
}

// The probe's arrows at a floor point from the tests' own values: N, V (no local viewer), and
// L and R of each light.
std::vector<ProbeArrow> expectedArrows(const ReferenceCamera& camera, const Vector3& P,
                                       const SceneLighting& scene) {
    const Vector3 N = camera.floorNormal();
    std::vector<ProbeArrow> arrows = {{P, N, probeNormalColour(), "N"},
                                      {P, {0.0, 0.0, 1.0}, probeViewerColour(), "V"}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 L = unit(scene.lights[i].Position - P);
        const std::string number = std::to_string(i + 1);
        arrows.push_back({P, L, probeLightColour(i), "L" + number});
        arrows.push_back({P, unit(2.0 * dot(N, L) * N - L), probeHalfwayColour(i), "R" + number});
    }
    return arrows;
}

// The triangle's vertices and weights as the probe's report gives them.
bool parseVertices(const std::string& out, ProbeReport& report) {
    std::istringstream in(out);
    std::string line;
    int vertex = -1, found = 0;
    while (std::getline(in, line)) {
        int k = 0;
        double x = 0, y = 0, z = 0, w = 0;
        if (std::sscanf(line.c_str(), "  vertex %d:", &k) == 1 && k >= 1 && k <= 3) {
            vertex = k - 1;
        } else if (vertex >= 0 &&
                   std::sscanf(line.c_str(), " P (%lf, %lf, %lf)", &x, &y, &z) == 3) {
            report.vertices[vertex].P = {x, y, z};
        } else if (vertex >= 0 && std::sscanf(line.c_str(), " weight %lf", &w) == 1) {
            report.vertices[vertex].weight = w;
            ++found;
        }
    }
    report.hit = report.gouraud = found == 3;
    return found == 3;
}

class SceneOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(folder.ok());
    }

    // The picture of one frame of the program run with the arguments, and its output.
    Image picture(std::vector<std::string> arguments, std::string* out = nullptr) {
        const std::string shot = folder.file("shot.png");
        arguments.insert(arguments.end(), {"--frames", "2", "--screenshot", shot});
        const auto demo = runDemoToEnd(display.name(), arguments);
        EXPECT_EQ(demo->exitStatus(), 0);
        EXPECT_EQ(demo->stderrText(), "");
        if (out != nullptr) {
            *out = demo->stdoutText();
        }
        return loadPng(shot);
    }

    VirtualDisplay display;
    const TempFolder folder{"phong-overlays"};
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
    const Matrix4 projection = framebufferProjection(kWidth, kHeight);
    const int scale = textScale(kHeight);
};

}  // namespace

TEST_F(SceneOverlays, TheArrowsCarryTheirNamesAndVIsARingWithADotAroundTheProbedPoint) {
    const SceneLighting scene = startLighting(camera);
    const std::vector<FloorPixel> floor = floorSamplePixels(camera);
    for (const size_t sample : {size_t(0), size_t(3)}) {
        const FloorPixel& pixel = floor[sample];
        SCOPED_TRACE("probe at " + std::to_string(pixel.x) + "," + std::to_string(pixel.y));
        const std::string at = std::to_string(pixel.x) + "," + std::to_string(pixel.y);
        const Image shot = picture({"--keys", "rwp", "--probe", at, "--arrows"});
        ASSERT_EQ(shot.width, kWidth);
        const std::vector<ProbeArrow> arrows = expectedArrows(camera, pixel.eyePoint, scene);
        const std::vector<PlacedText> labels =
            probeLabels(ProbeReport(), arrows, projection, kWidth, kHeight, scale);
        ASSERT_EQ(labels.size(), arrows.size());
        for (const PlacedText& label : labels) {
            EXPECT_GE(textShownNear(shot, label, scale, {0, 0, 0}), 0.97) << label.text;
        }
        // V's ring around the point, all the way round.
        PixelPoint foot;
        ASSERT_TRUE(pixelOf(projection, pixel.eyePoint, kWidth, kHeight, foot));
        int ring = 0;
        for (int k = 0; k < 16; ++k) {
            const double a = 2.0 * M_PI * k / 16;
            const double r = viewerRingRadius(scale);
            ring += colourWithin(shot, foot.x + r * std::cos(a), foot.y + r * std::sin(a),
                                 rgbOf(probeViewerColour()), 1)
                        ? 1
                        : 0;
        }
        EXPECT_GE(ring, 12) << "of 16 points around the ring show V's colour";
    }
    // Without the arrows there are no names either.
    const Image plain = picture({"--keys", "rwp", "--probe", "300,450"});
    const std::vector<PlacedText> labels =
        probeLabels(ProbeReport(), expectedArrows(camera, floor[0].eyePoint, scene), projection,
                    kWidth, kHeight, scale);
    for (const PlacedText& label : labels) {
        EXPECT_LT(textShownNear(plain, label, scale, {0, 0, 0}), 0.8) << label.text;
    }
}

TEST_F(SceneOverlays, InGouraudModeTheProbedTriangleAndItsVerticesAreMarkedWithTheirWeights) {
    const FloorPixel pixel = floorSamplePixels(camera)[0];
    const std::string at = std::to_string(pixel.x) + "," + std::to_string(pixel.y);
    std::string out;
    const Image shot = picture({"--keys", "rw", "--probe", at, "--arrows"}, &out);
    ProbeReport report;
    ASSERT_TRUE(parseVertices(out, report)) << out;
    double total = 0.0;
    PixelPoint corners[3];
    for (int k = 0; k < 3; ++k) {
        total += report.vertices[k].weight;
        ASSERT_TRUE(pixelOf(projection, report.vertices[k].P, kWidth, kHeight, corners[k]));
    }
    EXPECT_NEAR(total, 1.0, 2e-4);
    const Rgb colour = rgbOf(probeTriangleColour());
    // Each corner's mark, where the corner is in the picture, and the outline between them.
    for (int k = 0; k < 3; ++k) {
        const PixelPoint& c = corners[k];
        if (c.x >= 0 && c.y >= 0 && c.x < kWidth && c.y < kHeight) {
            EXPECT_TRUE(colourWithin(shot, c.x, c.y, colour, 1)) << "vertex " << k + 1;
        }
        int outlined = 0, inside = 0;
        for (double t = 0.1; t < 0.95; t += 0.1) {
            const PixelPoint& d = corners[(k + 1) % 3];
            const double x = c.x + t * (d.x - c.x), y = c.y + t * (d.y - c.y);
            if (x >= 1 && y >= 1 && x < kWidth - 1 && y < kHeight - 1) {
                ++inside;
                outlined += colourWithin(shot, x, y, colour, 1) ? 1 : 0;
            }
        }
        // The arrows and their names are drawn over the outline where they cross it.
        EXPECT_GE(outlined, inside * 6 / 10) << "side " << k + 1;
    }
    const std::vector<ProbeArrow> arrows =
        expectedArrows(camera, pixel.eyePoint, startLighting(camera));
    const std::vector<PlacedText> labels =
        probeLabels(report, arrows, projection, kWidth, kHeight, scale);
    ASSERT_EQ(labels.size(), arrows.size() + 3);
    for (size_t i = arrows.size(); i < labels.size(); ++i) {
        EXPECT_GE(textShownNear(shot, labels[i], scale, {0, 0, 0}), 0.97) << labels[i].text;
    }

    // In Phong mode nothing of the triangle's colour is drawn.
    const Image phong = picture({"--keys", "rwp", "--probe", at, "--arrows"});
    int marked = 0;
    for (int y = 0; y < phong.height; ++y) {
        for (int x = 0; x < phong.width; ++x) {
            marked += near(phong.at(x, y), colour, 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(marked, 0);
}

TEST_F(SceneOverlays, EachViewOfTheTermsShowsItsLegendAndTheLitColourNone) {
    for (const phViewInfo& info : phViews) {
        if (info.view == phView::LitColour) {
            continue;
        }
        SCOPED_TRACE(info.name);
        const Image shot = picture({"--keys", "rwp", "--view", std::string(info.name) + ":2"});
        ASSERT_EQ(shot.width, kWidth);
        const ViewLegendLayout layout =
            viewLegendLayout(viewLegendText(info.view, 1, false), kWidth, kHeight);
        const Rgb box = rgbOf(legendBoxColour());
        EXPECT_TRUE(near(shot.at(layout.box.x, layout.box.y), box, 0));
        EXPECT_TRUE(near(
            shot.at(layout.box.x + layout.box.width - 1, layout.box.y + layout.box.height - 1),
            box, 0));
        // The bar runs from black to white, a level of grey for each column.
        const int middle = layout.bar.y + layout.bar.height / 2;
        for (int column = 0; column < layout.bar.width; ++column) {
            const Rgb c = shot.at(layout.bar.x + column, middle);
            const int grey =
                static_cast<int>(std::lround(255.0 * column / (layout.bar.width - 1)));
            ASSERT_TRUE(near(c, {grey, grey, grey}, 1)) << "column " << column;
        }
        for (const PlacedText& text : layout.texts) {
            EXPECT_EQ(textShown(shot, text, layout.scale, box, 0, 0), 1.0) << text.text;
        }
    }
    // The lit colour chosen on the command line draws the designed picture.
    EXPECT_EQ(picture({"--keys", "rwp", "--view", "lit"}).rgb, picture({"--keys", "rwp"}).rgb);
}

TEST_F(SceneOverlays, InTheSplitViewEachSideShowsTheLegendOfItsOwnViewInItsColumns) {
    const std::string sides =
        "version = 1\n[switches]\nfill = true\n[animation]\nrunning = false\n"
        "[split]\non = true\nselected = \"right\"\n"
        "[split.left]\nview = \"ndotl\"\nview_light = 2\n"
        "[split.right]\ngouraud = false\nview = \"spot\"\nview_light = 4\n";
    const std::string state = folder.write("split.toml", sides);
    const Image shot = picture({"--state", state});
    ASSERT_EQ(shot.width, kWidth);
    const DividerColumns divider = dividerColumns(kWidth, 0.5);
    const struct {
        const char* side;
        phView view;
        int light, left, width;
    } legends[] = {{"left", phView::NdotL, 1, 0, divider.first},
                   {"right", phView::Spot, 3, divider.end, kWidth - divider.end}};
    const Rgb box = rgbOf(legendBoxColour());
    for (const auto& legend : legends) {
        SCOPED_TRACE(legend.side);
        const ViewLegendLayout layout = viewLegendLayout(
            viewLegendText(legend.view, legend.light, false), legend.width, kHeight, legend.left);
        EXPECT_GE(layout.box.x, legend.left);
        EXPECT_LE(layout.box.x + layout.box.width, legend.left + legend.width);
        for (const PlacedText& text : layout.texts) {
            EXPECT_EQ(textShown(shot, text, layout.scale, box, 0, 0), 1.0) << text.text;
        }
    }
    // The difference view shows neither: its picture is the sides' difference, no view.
    const Image difference = picture({"--state", state, "--difference", "8"});
    for (const auto& legend : legends) {
        const ViewLegendLayout layout = viewLegendLayout(
            viewLegendText(legend.view, legend.light, false), legend.width, kHeight, legend.left);
        EXPECT_LT(textShown(difference, layout.texts[0], layout.scale, box, 0, 0), 0.5)
            << legend.side;
    }
}
