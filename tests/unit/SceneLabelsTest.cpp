// What the inspection tools write into the picture, laid out without OpenGL: the font has a
// glyph for every character they write; the probe's labels (each arrow's name past its tip, V's
// beside its ring, Gouraud's vertex weights outside the triangle) stay apart and inside the
// framebuffer; each view's legend names its term and what black and white mean, and fits the
// window, its bar and texts inside its box.

#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "inspect/GuideText.h"
#include "inspect/ProbeMarks.h"
#include "inspect/SceneGuides.h"
#include "inspect/ViewLegend.h"
#include "lights/LightCount.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

bool sameGlyph(char a, char b) {
    for (int y = 0; y < kGlyphRows; ++y) {
        for (int x = 0; x < kGlyphColumns; ++x) {
            if (glyphDot(a, x, y) != glyphDot(b, x, y)) {
                return false;
            }
        }
    }
    return true;
}

struct Box {
    int x0, y0, x1, y1;  // x1, y1 past the end
};

Box labelBox(const PlacedText& t, int scale) {
    return {t.x - scale, t.y - scale, t.x + textWidth(t.text, scale) + scale,
            t.y + textHeight(scale) + scale};
}

bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
           inner.y1 <= outer.y1;
}

double distance(const PixelPoint& a, double x, double y) {
    return std::hypot(a.x - x, a.y - y);
}

// A report of a surface below the eye with a triangle around the probed point.
ProbeReport floorReport(const Vector3& P, bool gouraud) {
    ProbeReport report;
    report.hit = true;
    report.gouraud = gouraud;
    report.lighting.P = P;
    const Vector3 corners[3] = {{-1.0, 0.0, -0.5}, {1.0, 0.0, -0.5}, {0.0, 0.0, 1.0}};
    const double weights[3] = {0.25, 0.5, 0.25};
    for (int k = 0; k < 3; ++k) {
        report.vertices[k].P = P + corners[k];
        report.vertices[k].weight = weights[k];
    }
    return report;
}

// N up, V at the eye, and a fan of light vectors, at the point.
std::vector<ProbeArrow> fanOfArrows(const Vector3& P) {
    std::vector<ProbeArrow> arrows = {{P, {0.0, 1.0, 0.0}, probeNormalColour(), "N"},
                                      {P, unit(-1.0 * P), probeViewerColour(), "V"}};
    for (int i = 0; i < kNumLights; ++i) {
        const double a = 0.3 + 0.25 * i;
        arrows.push_back(
            {P, unit({std::cos(a), 1.0, 0.2}), probeLightColour(i), "L" + std::to_string(i + 1)});
        arrows.push_back({P, unit({-std::cos(a), 1.0, 0.2}), probeHalfwayColour(i),
                          "R" + std::to_string(i + 1)});
    }
    return arrows;
}

}  // namespace

TEST(SceneLabels, EveryCharacterTheToolsWriteHasAGlyphOfItsOwn) {
    std::string written = "NVLRH0123456789: ";
    for (const phViewInfo& info : phViews) {
        for (const bool halfway : {false, true}) {
            const ViewLegendText t = viewLegendText(info.view, kNumLights - 1, halfway);
            written += t.title + t.low + t.middle + t.high + t.black + t.white;
        }
    }
    for (const char c : written) {
        if (c != ' ') {
            EXPECT_FALSE(sameGlyph(c, '?')) << "'" << c << "' has no glyph";
            EXPECT_FALSE(sameGlyph(c, ' ')) << "'" << c << "' draws nothing";
        }
    }
    // Text the font does not know shows as '?', and nothing outside the glyph's cell is a dot.
    EXPECT_TRUE(sameGlyph('\x7f', '?'));
    EXPECT_TRUE(sameGlyph('\xc3', '?'));
    EXPECT_FALSE(glyphDot('N', -1, 0));
    EXPECT_FALSE(glyphDot('N', kGlyphColumns, 0));
    EXPECT_FALSE(glyphDot('N', 0, kGlyphRows));
}

TEST(SceneLabels, ArrowNamesStandBesideTheirTipsApartFromEachOtherAndInsideTheFramebuffer) {
    const struct {
        const char* what;
        int width, height;
        Vector3 P;
    } cases[] = {
        {"in the middle", 800, 600, {0.0, -3.0, -25.0}},
        {"near the left edge", 800, 600, {-9.5, -3.0, -25.0}},
        {"near the top right corner", 800, 600, {9.0, 6.5, -25.0}},
        {"a framebuffer of high density", 1600, 1200, {0.0, -3.0, -25.0}},
        {"a small window", 240, 180, {0.0, -3.0, -25.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix4 projection = framebufferProjection(c.width, c.height);
        const int scale = textScale(c.height);
        for (const bool gouraud : {false, true}) {
            const ProbeReport report = floorReport(c.P, gouraud);
            const std::vector<ProbeArrow> arrows = fanOfArrows(c.P);
            const std::vector<PlacedText> labels =
                probeLabels(report, arrows, projection, c.width, c.height, scale);
            ASSERT_EQ(labels.size(), arrows.size() + (gouraud ? 3u : 0u));
            // In a window as small as 240 by 180 the arrows are a few pixels long and their
            // names may cover each other, but they stay inside.
            const Box framebuffer = {0, 0, c.width, c.height};
            for (size_t i = 0; i < labels.size(); ++i) {
                const Box box = labelBox(labels[i], scale);
                EXPECT_TRUE(inside(box, framebuffer)) << labels[i].text;
                for (size_t j = 0; j < i && c.width >= 800; ++j) {
                    EXPECT_FALSE(overlap(box, labelBox(labels[j], scale)))
                        << labels[i].text << " covers " << labels[j].text;
                }
            }
            PixelPoint foot;
            ASSERT_TRUE(pixelOf(projection, c.P, c.width, c.height, foot));
            for (size_t i = 0; i < arrows.size(); ++i) {
                EXPECT_EQ(labels[i].text, arrows[i].name);
                EXPECT_EQ(labels[i].colour.x, arrows[i].colour.x);
                PixelPoint tip;
                ASSERT_TRUE(pixelOf(projection, c.P + kArrowLength * arrows[i].direction, c.width,
                                    c.height, tip));
                const Box box = labelBox(labels[i], scale);
                const double cx = (box.x0 + box.x1) / 2.0, cy = (box.y0 + box.y1) / 2.0;
                if (arrows[i].name == "V") {
                    // Seen end on: beside its ring, not on the probed point.
                    EXPECT_GT(distance(foot, cx, cy), viewerRingRadius(scale));
                } else if (c.width >= 800 && tip.x > 40 * scale && tip.y > 40 * scale &&
                           tip.x < c.width - 40 * scale && tip.y < c.height - 40 * scale) {
                    // Beside the tip, turned aside where the names of arrows that point alike
                    // would cover each other; a tip near the edge has its name kept inside.
                    EXPECT_LT(distance(tip, cx, cy), distance(foot, cx, cy))
                        << arrows[i].name << " stands nearer its tip than the probed point";
                }
            }
        }
    }
}

TEST(SceneLabels, ArrowsSeenEndOnHaveRingsOneAroundTheOtherAndTheirNamesOutsideThem) {
    // V at the eye, and a light straight behind the point: both seen end on.
    const Vector3 P = {0.0, -3.0, -25.0};
    const std::vector<ProbeArrow> arrows = {{P, unit(-1.0 * P), probeViewerColour(), "V"},
                                            {P, unit(P), probeLightColour(0), "L1"}};
    const Matrix4 projection = framebufferProjection(800, 600);
    const int scale = textScale(600);
    const std::vector<PlacedText> labels =
        probeLabels(ProbeReport(), arrows, projection, 800, 600, scale);
    ASSERT_EQ(labels.size(), 2u);
    PixelPoint foot;
    ASSERT_TRUE(pixelOf(projection, P, 800, 600, foot));
    const double rings[2] = {double(viewerRingRadius(scale)),
                             double(viewerRingRadius(scale) + 3 * scale)};
    for (int i = 0; i < 2; ++i) {
        const Box box = labelBox(labels[i], scale);
        // The box's nearest point to the probed point lies outside the ring.
        const double nx = std::max(double(box.x0), std::min(foot.x, double(box.x1)));
        const double ny = std::max(double(box.y0), std::min(foot.y, double(box.y1)));
        EXPECT_GT(distance(foot, nx, ny), rings[i]) << labels[i].text;
    }
    EXPECT_FALSE(overlap(labelBox(labels[0], scale), labelBox(labels[1], scale)));

    // Drawn, V's ring lies inside the light's, V with a dot at the middle (coming at the eye),
    // the light's with a cross that leaves the middle free (going away from it).
    double nearest[2] = {1e9, 1e9}, furthest[2] = {0.0, 0.0};
    for (const GuideVertex& v : probeArrowMarks(ProbeReport(), arrows, projection, 800, 600)) {
        const double d = distance(foot, v.position[0], v.position[1]);
        if (d > rings[1] + 2 * scale) {
            continue;  // a name
        }
        const int which = v.colour[0] == float(probeViewerColour().x) &&
                                  v.colour[1] == float(probeViewerColour().y)
                              ? 0
                              : 1;
        nearest[which] = std::min(nearest[which], d);
        furthest[which] = std::max(furthest[which], d);
    }
    EXPECT_GT(furthest[1], furthest[0] + 2 * scale);
    EXPECT_LT(nearest[0], 0.01);
    EXPECT_GT(nearest[1], 2.0 * scale);
}

TEST(SceneLabels, GouraudsWeightsStandBesideTheirVerticesOutsideTheTriangle) {
    const Vector3 P = {0.0, -3.0, -25.0};
    const Matrix4 projection = framebufferProjection(800, 600);
    const int scale = textScale(600);
    const ProbeReport report = floorReport(P, true);
    const std::vector<PlacedText> labels = probeLabels(report, {}, projection, 800, 600, scale);
    ASSERT_EQ(labels.size(), 3u);
    const char* const texts[3] = {"1: 0.2500", "2: 0.5000", "3: 0.2500"};
    PixelPoint corners[3];
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(pixelOf(projection, report.vertices[k].P, 800, 600, corners[k]));
    }
    const double cx = (corners[0].x + corners[1].x + corners[2].x) / 3.0;
    const double cy = (corners[0].y + corners[1].y + corners[2].y) / 3.0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(labels[k].text, texts[k]);
        const Box box = labelBox(labels[k], scale);
        const double lx = (box.x0 + box.x1) / 2.0, ly = (box.y0 + box.y1) / 2.0;
        // Nearer its own vertex than the others, and further from the triangle's middle.
        for (int other = 0; other < 3; ++other) {
            if (other != k) {
                EXPECT_LT(distance(corners[k], lx, ly), distance(corners[other], lx, ly));
            }
        }
        EXPECT_GT(std::hypot(lx - cx, ly - cy), distance(corners[k], cx, cy));
    }
    // Phong mode, and no surface, have none; nor has a triangle behind the eye.
    EXPECT_TRUE(probeLabels(floorReport(P, false), {}, projection, 800, 600, scale).empty());
    ProbeReport missed = report;
    missed.hit = false;
    EXPECT_TRUE(probeLabels(missed, {}, projection, 800, 600, scale).empty());
    EXPECT_TRUE(
        probeLabels(floorReport({0.0, 0.0, 5.0}, true), {}, projection, 800, 600, scale).empty());
    EXPECT_TRUE(probeTriangleMarks(missed, projection, 800, 600).empty());
}

TEST(SceneLabels, EachViewsLegendNamesItsTermAndWhatBlackAndWhiteMean) {
    const struct {
        phView view;
        bool halfway;
        const char* title;
    } cases[] = {
        {phView::Normal, false, "normal N: red x, green y, blue z"},
        {phView::NdotL, false, "N.L of light 2"},
        {phView::SpecularCosine, false, "R.V of light 2"},
        {phView::SpecularCosine, true, "N.H of light 2"},
        {phView::Spot, false, "spot factor of light 2"},
        {phView::Attenuation, false, "attenuation of light 2"},
        {phView::LightAlone, false, "f * (a + diffuse + s) of light 2"},
        {phView::Fresnel, false, "Fresnel factor F of light 2"},
    };
    for (const auto& c : cases) {
        const ViewLegendText t = viewLegendText(c.view, 1, c.halfway);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.black.rfind("black: ", 0), 0u) << c.title;
        EXPECT_EQ(t.white.rfind("white: ", 0), 0u) << c.title;
        EXPECT_EQ(t.high, "1") << c.title;
        EXPECT_EQ(t.low, c.view == phView::Normal ? "-1" : "0") << c.title;
    }
    const ViewLegendText lit = viewLegendText(phView::LitColour, 1, false);
    EXPECT_TRUE(lit.title.empty());
    EXPECT_TRUE(viewLegendTriangles(viewLegendLayout(lit, 800, 600)).empty());
}

TEST(SceneLabels, TheLegendFitsTheWindowInItsBottomLeftCornerWithItsPartsInItsBox) {
    const ViewLegendText text = viewLegendText(phView::Spot, 3, false);
    const struct {
        int width, height, scale;
    } cases[] = {{800, 600, 2}, {1600, 1200, 4}, {1280, 720, 2}, {300, 600, 1}, {200, 150, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const ViewLegendLayout layout = viewLegendLayout(text, c.width, c.height);
        EXPECT_EQ(layout.scale, c.scale);
        const Box box = {layout.box.x, layout.box.y, layout.box.x + layout.box.width,
                         layout.box.y + layout.box.height};
        EXPECT_TRUE(inside(box, {0, 0, c.width, c.height}) || c.width < 300);
        EXPECT_LT(box.x0, c.width / 10 + 1);
        EXPECT_EQ(c.height - box.y1, box.x0) << "as far from the bottom as from the left";
        const Box bar = {layout.bar.x, layout.bar.y, layout.bar.x + layout.bar.width,
                         layout.bar.y + layout.bar.height};
        EXPECT_TRUE(inside(bar, box));
        EXPECT_GE(layout.bar.width, 100 * c.scale);
        ASSERT_EQ(layout.texts.size(), 5u);
        for (const PlacedText& t : layout.texts) {
            const Box textBox = {t.x, t.y, t.x + textWidth(t.text, c.scale),
                                 t.y + textHeight(c.scale)};
            EXPECT_TRUE(inside(textBox, box)) << t.text;
            EXPECT_FALSE(overlap(textBox, bar)) << t.text;
        }
        // The scale's ends stand under the bar's ends.
        EXPECT_EQ(layout.texts[1].x, layout.bar.x);
        EXPECT_EQ(layout.texts[2].x + textWidth("1", c.scale), layout.bar.x + layout.bar.width);
    }
}
