// The probe's evaluation of what its pass found (per fragment in Phong mode, blended from the
// three vertices in Gouraud mode, in any view), its report and result line, the names of what
// it found, its arrows with their names and the spot light's cone outline, and the running
// shader's values taken into it beside the textbook's, with what it says where they differ. No
// OpenGL: samples and the shader's values are made by hand.

#include <gtest/gtest.h>

#include "inspect/Probe.h"
#include "inspect/SceneGuides.h"
#include "math/Matrix4.h"
#include "scene/SceneLights.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

phMaterial redFloor() {
    phMaterial m;
    m.AmbientColor = {0.5, 0.2, 0.2};
    m.DiffuseColor = {1.0, 0.4, 0.4};
    m.SpecularColor = {0.8, 0.8, 0.8};
    m.SpecularExponent = 10.0f;
    return m;
}

// Each test makes its own copy of this setup and changes the switches it needs, so no change
// carries over to another test.
struct Lighting {
    phGlobalLighting global;
    phLight lights[2];

    Lighting() {
        global.GlobalAmbientColor = {0.1, 0.1, 0.1};
        global.NumLights = 2;
        for (int i = 0; i < 2; ++i) {
            lights[i].IsEnabled = true;
            lights[i].DiffuseColor = {0.4, 0.4, 0.4};
            lights[i].SpecularColor = {0.9, 0.9, 0.9};
            // The lights mirror each other about x = 0 and have the same colours, so what tells
            // them apart at a point is which side of the middle it lies on.
            lights[i].Position = {i == 0 ? -3.0 : 3.0, 5.0, -8.0};
        }
    }
};

// A surface facing up in eye space, below the eye: its triangle and a point inside it.
ProbeSample floorSample() {
    // The sample holds both descriptions of one point: P and N for Phong mode, and the triangle's
    // vertices with their weights for Gouraud mode. A test that changes one of them must keep in
    // mind which mode reads it.
    ProbeSample s;
    s.hit = true;
    s.group = 0;
    s.drawInGroup = 0;
    s.material = redFloor();
    s.vertexP[0] = {-2.0, -3.0, -12.0};
    s.vertexP[1] = {2.0, -3.0, -12.0};
    s.vertexP[2] = {0.0, -3.0, -8.0};
    for (Vector3& n : s.vertexN) {
        n = {0.0, 1.0, 0.0};
    }
    // The weights must add up to 1, or the blended point would leave the triangle's plane and the
    // blended colour would change in brightness.
    s.weights[0] = 0.2;
    s.weights[1] = 0.3;
    s.weights[2] = 0.5;
    // P is built with the same weights, so it agrees with the triangle: x is -0.4 + 0.6 = 0.2, y
    // is -3, and z is -6 - 4 = -10.
    s.P = 0.2 * s.vertexP[0] + 0.3 * s.vertexP[1] + 0.5 * s.vertexP[2];
    s.N = {0.0, 0.9, 0.0};  // interpolated normals come out shorter than unit length
    return s;
}

// As fractions of 255 these print as 0.0039, 0.5020 and 1.0000, the numbers that the expected
// texts below contain.
const unsigned char kDrawn[3] = {1, 128, 255};

// Prints as the report does, but keeps the sign of a tiny negative: -0.00001 gives "-0.0000" here
// and "0.0000" in the report. Use it for values that do not round to a negative zero.
std::string fixed4(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string vectorText(const Vector3& v) {
    return "(" + fixed4(v.x) + ", " + fixed4(v.y) + ", " + fixed4(v.z) + ")";
}

// The tolerance suits values computed twice in double precision by the same steps. Guide vertices
// and printed numbers need the wider ones that their tests give.
void expectNear(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-12) << what;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what;
    EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

}  // namespace

// The expected colours are built here from phEvaluateLighting and phViewColour: one evaluation at
// the point for Phong, three at the vertices and a weighted sum for Gouraud. evaluateProbe has to
// match both.
TEST(ProbeReport, ComputesPerFragmentInPhongModeAndBlendsTheVerticesInGouraudMode) {
    Lighting l;
    // The specular term does not change linearly over the triangle, which helps to keep the
    // blended colour apart from the one computed at the point.
    l.global.EnableSpecular = true;
    ProbeSample s = floorSample();
    // Different normals at the vertices make their colours differ.
    s.vertexN[0] = unit({0.3, 1.0, 0.0});
    s.vertexN[2] = unit({0.0, 1.0, 0.4});
    // The sample's normal is 0.9 long. The evaluation has to bring it back to unit length first,
    // or N.L would come out a tenth too small.
    const Vector3 unitN{0.0, 1.0, 0.0};
    // The view's light is index 1 in the probe and in the expected colours alike; a view of a
    // single light would differ if the two indices did.
    for (const phView view : {phView::LitColour, phView::NdotL, phView::LightAlone}) {
        const std::string name = phViewOf(view).name;
        const ProbeReport phong =
            evaluateProbe(s, 7, 9, false, view, 1, l.global, l.lights, 2, kDrawn);
        const phLightingResult atPixel =
            phEvaluateLighting(s.P, unitN, s.material, l.global, l.lights, 2);
        expectNear(phong.computed, phViewColour(view, atPixel, 1), name + " phong");
        expectNear(phong.lighting.N, unitN, name + " unit normal");

        const ProbeReport gouraud =
            evaluateProbe(s, 7, 9, true, view, 1, l.global, l.lights, 2, kDrawn);
        // A new Vector3 is zero, so the weighted vertex colours can be added to it directly.
        Vector3 blend;
        for (int k = 0; k < 3; ++k) {
            const Vector3 colour = phViewColour(
                view,
                phEvaluateLighting(s.vertexP[k], s.vertexN[k], s.material, l.global, l.lights, 2),
                1);
            expectNear(gouraud.vertices[k].colour, colour, name + " vertex colour");
            EXPECT_EQ(gouraud.vertices[k].weight, s.weights[k]);
            blend = blend + s.weights[k] * colour;
        }
        expectNear(gouraud.computed, blend, name + " gouraud");
        // Without this check the test would also pass if both modes computed the colour in the
        // same way.
        EXPECT_NE(gouraud.computed.x, phong.computed.x) << name;
    }
}

// The bytes read back are divided by 255, not 256, so that 255 becomes exactly 1. The difference
// keeps its sign: it is drawn minus computed, and negative where the screen is darker.
TEST(ProbeReport, DrawnColourIsTheReadBackOverTwoHundredAndFiftyFive) {
    Lighting l;
    const ProbeReport report = evaluateProbe(floorSample(), 1, 2, false, phView::LitColour, 0,
                                             l.global, l.lights, 2, kDrawn);
    expectNear(report.drawn, {1.0 / 255, 128.0 / 255, 1.0}, "drawn");
    expectNear(report.difference(), report.drawn - report.computed, "difference");
}

TEST(ProbeReport, ResultLineHasFourDecimalsAndNoNegativeZero) {
    ProbeReport report;
    report.x = 12;
    report.y = 340;
    report.drawn = {1.0 / 255, 0.5, 1.0};
    // Each channel is a rounding case: 0.00004999 is just under half of the last digit and gives
    // 0.0000, -0.00001 must lose its minus sign, and 0.123456 rounds up to 0.1235.
    report.computed = {0.00004999, -0.00001, 0.123456};
    EXPECT_EQ(probeResultLine(report),
              "probe 12,340 drawn 0.0039 0.5000 1.0000 computed 0.0000 0.0000 0.1235");
}

// Each case lists names that must appear and names that must not, so a report that printed both
// the reflected and the halfway form would fail.
TEST(ProbeReport, TextNamesTheTermsAsTheShaderFileDoesAndEndsWithTheTextbookAndResultLines) {
    Lighting l;
    l.lights[1].IsEnabled = false;
    ProbeSample s = floorSample();
    const struct {
        bool halfway, fresnel;
        const char* present[3];
        const char* absent[3];
    } cases[] = {
        {false,
         false,
         {"R reflected", "k = max(R.V, 0)", "light 2: off"},
         {"H halfway", "N.H", "F Schlick-Fresnel"}},
        {true,
         true,
         {"H halfway", "k = max(N.H, 0)", "F Schlick-Fresnel"},
         {"R reflected", "R.V", "vertex 1"}},
    };
    for (const auto& c : cases) {
        // The two switches live in different places: the halfway vector belongs to the global
        // lighting, Fresnel to the sample's material.
        l.global.UseHalfwayVector = c.halfway;
        s.material.UseFresnel = c.fresnel;
        const ProbeReport report =
            evaluateProbe(s, 3, 4, false, phView::LitColour, 0, l.global, l.lights, 2, kDrawn);
        const std::string text = probeReportText(report);
        for (const char* name :
             {"E emissive", "A global ambient", "a ambient", "diffuse", "s specular", "NdotL",
              "spot", "att", "f = att * spot", "P eye position", "N eye normal", "sum", "drawn"}) {
            EXPECT_NE(text.find(name), std::string::npos) << name;
        }
        for (const char* name : c.present) {
            EXPECT_NE(text.find(name), std::string::npos) << name;
        }
        for (const char* name : c.absent) {
            EXPECT_EQ(text.find(name), std::string::npos) << name;
        }
        // The last two lines have a fixed order, the textbook's and then the result, and the text
        // ends with a line break; the end is compared as a whole.
        const std::string last = probeTextbookLine(report) + "\n" + probeResultLine(report) + "\n";
        ASSERT_GE(text.size(), last.size());
        EXPECT_EQ(text.substr(text.size() - last.size()), last);
        EXPECT_EQ(text.find("probe 3,4: floor grid, Phong shading, view lit\n"), 0u);
    }
    // The view's light counts from 0, so index 2 is named light 3 in the header.
    const ProbeReport gouraud =
        evaluateProbe(s, 3, 4, true, phView::Spot, 2, l.global, l.lights, 2, kDrawn);
    const std::string text = probeReportText(gouraud);
    EXPECT_EQ(text.find("probe 3,4: floor grid, Gouraud shading, view spot of light 3\n"), 0u);
    // Gouraud mode adds the three vertices with their weights, which the second Phong case above
    // requires to be absent.
    for (const char* name : {"vertex 1:", "vertex 2:", "vertex 3:", "weight"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

// A new ProbeSample has no hit. The report then keeps the pixel and its drawn colour, and the
// computed colour stays zero instead of being evaluated.
TEST(ProbeReport, APixelWithoutASurfaceHasOnlyItsDrawnColour) {
    Lighting l;
    ProbeSample nothing;
    const ProbeReport report =
        evaluateProbe(nothing, 5, 6, false, phView::LitColour, 0, l.global, l.lights, 2, kDrawn);
    EXPECT_FALSE(report.hit);
    expectNear(report.computed, {}, "computed");
    // The padding of 20 spaces puts the bracket in the column where the report's other vectors
    // begin.
    EXPECT_EQ(probeReportText(report), "probe 5,6: nothing, Phong shading, view lit\n  drawn" +
                                           std::string(20, ' ') + "(0.0039, 0.5020, 1.0000)\n" +
                                           probeTextbookLine(report) + "\n" +
                                           probeResultLine(report) + "\n");
    EXPECT_TRUE(probeArrows(report).empty());
}

TEST(ProbeReport, NamesWhatItFoundInTheOrderTheFrameDrawsIt) {
    // The marker names depend on theLights, which is shared by the whole program, so its state is
    // saved here and put back at the end of the test.
    const phLight saved[kNumLights] = {theLights[0], theLights[1], theLights[2], theLights[3]};
    for (phLight& light : theLights) {
        light.IsEnabled = true;
    }
    const struct {
        int group, draw;
        bool firstLightOn;
        const char* name;
    } cases[] = {
        {0, 0, true, "floor grid"},
        {1, 0, true, "ripple surface"},
        {2, 0, true, "first crossed bar"},
        {2, 1, true, "second crossed bar"},
        {2, 2, true, "ring"},
        {2, 3, true, "ellipsoid"},
        {3, 0, true, "marker of light 1"},
        {3, 2, true, "marker of light 3"},
        // Markers are drawn for the point lights that are on.
        {3, 0, false, "marker of light 2"},
        {3, 1, false, "marker of light 3"},
    };
    for (const auto& c : cases) {
        // Just the first light changes from case to case. While it is off, draw 0 of the markers
        // is light 2 and draw 1 is light 3, because a light that is off takes no draw number.
        theLights[0].IsEnabled = c.firstLightOn;
        ProbeSample s;
        s.hit = true;
        s.group = c.group;
        s.drawInGroup = c.draw;
        EXPECT_EQ(probeObjectName(s), c.name);
    }
    EXPECT_EQ(probeObjectName(ProbeSample()), "nothing");
    // A failed EXPECT does not leave the test, so this line is still reached and later tests find
    // the lights as they were. An ASSERT above it would break that.
    std::copy(saved, saved + kNumLights, theLights);
}

// The tagged lines are matched against the table in order, first the two vectors without a light
// (index -1) and then those of light 1. The panel-style list and the plain text must hold the same
// lines.
TEST(ProbeReport, LinesTagEachVectorWithItsArrowsColourAndJoinIntoTheText) {
    Lighting l;
    l.lights[1].IsEnabled = false;
    for (const bool halfway : {false, true}) {
        SCOPED_TRACE(halfway ? "halfway" : "reflected");
        l.global.UseHalfwayVector = halfway;
        // Gouraud mode brings the vertex lines into the report too. They must stay plain text,
        // since just four tagged lines are accepted.
        const ProbeReport report = evaluateProbe(floorSample(), 3, 4, true, phView::LitColour, 0,
                                                 l.global, l.lights, 2, kDrawn);
        // What each tagged line starts with, and the colour of its arrow; light 2 is off and
        // has no vectors.
        const struct {
            ProbeLineTag tag;
            int light;
            std::string start;
            Vector3 colour;
        } tagged[] = {
            {ProbeLineTag::Normal, -1, "  N eye normal ", probeNormalColour()},
            {ProbeLineTag::Viewer, -1, "  V to the viewer ", probeViewerColour()},
            {ProbeLineTag::ToLight, 0, "    L to the light ", probeLightColour(0)},
            {ProbeLineTag::HalfwayOrReflected, 0, halfway ? "    H halfway " : "    R reflected ",
             probeHalfwayColour(0)},
        };
        const std::vector<ProbeReportLine> lines = probeReportLines(report);
        std::string joined;
        size_t found = 0;
        for (const ProbeReportLine& line : lines) {
            joined += line.text + "\n";
            Vector3 colour;
            // A plain line has no arrow, so probeLineColour returns false for it and the colour
            // must not be used.
            if (line.tag == ProbeLineTag::Text) {
                EXPECT_FALSE(probeLineColour(line, colour)) << line.text;
                continue;
            }
            // This must be an ASSERT: with one tagged line too many, the next statement would read
            // past the end of the table.
            ASSERT_LT(found, std::size(tagged)) << line.text;
            const auto& expected = tagged[found++];
            EXPECT_EQ(line.tag, expected.tag) << line.text;
            EXPECT_EQ(line.light, expected.light) << line.text;
            EXPECT_EQ(line.text.rfind(expected.start, 0), 0u) << line.text;
            ASSERT_TRUE(probeLineColour(line, colour)) << line.text;
            expectNear(colour, expected.colour, line.text);
        }
        // The loop catches surplus tagged lines, and this count catches missing ones.
        EXPECT_EQ(found, std::size(tagged));
        EXPECT_EQ(joined, probeReportText(report));
    }
}

TEST(ProbeReport, TheDifferenceViewExplainsBothSidesAndEndsWithTheirAmplifiedDifference) {
    const struct {
        Vector3 left, right;
        int amplification;
        Vector3 expected;
    } differences[] = {
        {{0.5, 0.2, 0.9}, {0.25, 0.3, 0.1}, 4, {1.0, 0.4, 1.0}},
        {{0.5, 0.2, 0.9}, {0.25, 0.3, 0.1}, 1, {0.25, 0.1, 0.8}},
        {{0.3, 0.3, 0.3}, {0.3, 0.3, 0.3}, 255, {0.0, 0.0, 0.0}},
    };
    // Each channel is the absolute difference times the amplification, held at 1. With 4, the
    // differences 0.25, 0.1 and 0.8 become 1.0, 0.4 and 3.2, and the last is cut to 1.0.
    for (const auto& d : differences) {
        expectNear(amplifiedDifference(d.left, d.right, d.amplification), d.expected,
                   "amplified " + std::to_string(d.amplification));
    }

    Lighting l;
    ProbeAnswer answer;
    answer.report = evaluateProbe(floorSample(), 3, 4, true, phView::LitColour, 0, l.global,
                                  l.lights, 2, kDrawn);
    answer.report.side = "left";
    // Without the difference view the answer is its report.
    EXPECT_EQ(probeReportText(answer), probeReportText(answer.report));
    EXPECT_EQ(probeResultLine(answer), probeResultLine(answer.report));

    // From here the answer is told from its two sides and from its own drawn and computed colours;
    // the flag decides which form the text takes.
    answer.differenceView = true;
    answer.amplification = 4;
    answer.sides[0] = answer.report;
    // The right side is evaluated in Phong mode and the left in Gouraud, so the two headers differ
    // in more than the side's name.
    answer.sides[1] = evaluateProbe(floorSample(), 3, 4, false, phView::LitColour, 0, l.global,
                                    l.lights, 2, kDrawn);
    answer.sides[1].side = "right";
    // These colours are set by hand and do not follow from the sides. Drawn minus computed is then
    // -0.25, 0 and 0.25, which also tests that this line keeps its sign.
    answer.drawn = {0.0, 0.5, 1.0};
    answer.computed = {0.25, 0.5, 0.75};
    const std::string text = probeReportText(answer);
    const std::string ending =
        "  |left - right| * 4:\n"
        "    computed               (0.2500, 0.5000, 0.7500)\n"
        "    drawn                  (0.0000, 0.5000, 1.0000)\n"
        "    drawn - computed       (-0.2500, 0.0000, 0.2500)\n"
        "probe 3,4 drawn 0.0000 0.5000 1.0000 computed 0.2500 0.5000 "
        "0.7500\n";
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(text.find("probe 3,4: the difference of the sides, |left - right| * 4\n"), 0u);
    // Each search starts where the last one matched, so the texts must come in order: left header,
    // left result, right header, right result.
    size_t at = 0;
    for (const ProbeReport& side : answer.sides) {
        const std::string header = std::string("probe 3,4: floor grid, ") +
                                   (side.gouraud ? "Gouraud" : "Phong") + " shading, view lit, " +
                                   side.side + " side\n";
        const std::string result =
            "probe 3,4 " + side.side + " drawn 0.0039 0.5020 1.0000 computed ";
        at = text.find(header, at);
        ASSERT_NE(at, std::string::npos) << header;
        at = text.find(result, at);
        ASSERT_NE(at, std::string::npos) << result;
    }
    // One result line for the pixel: the last.
    EXPECT_EQ(text.find("probe 3,4 drawn"), text.size() - ending.size() + ending.find("probe"));
    int normals = 0;
    for (const ProbeReportLine& line : probeReportLines(answer)) {
        normals += line.tag == ProbeLineTag::Normal ? 1 : 0;
    }
    EXPECT_EQ(normals, 2) << "each side's normal in its colour";
}

// Light 1 is off and gives no arrows, which leaves four: N, V, and the L and H or R of light 2.
// The names count lights from 1, the array from 0.
TEST(ProbeGuides, ArrowsForNAndVAndEachUsedLightsLAndHOrR) {
    Lighting l;
    l.lights[0].IsEnabled = false;
    for (const bool halfway : {false, true}) {
        l.global.UseHalfwayVector = halfway;
        const ProbeReport report = evaluateProbe(floorSample(), 0, 0, false, phView::LitColour, 0,
                                                 l.global, l.lights, 2, kDrawn);
        const std::vector<ProbeArrow> arrows = probeArrows(report);
        ASSERT_EQ(arrows.size(), 4u);
        const phLightTerms& t = report.lighting.lights[1];
        const Vector3 directions[4] = {report.lighting.N, report.lighting.V, t.L,
                                       halfway ? t.H : t.R};
        const Vector3 colours[4] = {probeNormalColour(), probeViewerColour(), probeLightColour(1),
                                    probeHalfwayColour(1)};
        const std::string names[4] = {"N", "V", "L2", halfway ? "H2" : "R2"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(arrows[i].name, names[i]);
            expectNear(arrows[i].from, report.lighting.P, "from");
            // For two unit vectors a dot product of 1 means the same direction, so the arrow's
            // direction has to be of unit length as well.
            EXPECT_NEAR(dot(arrows[i].direction, unit(directions[i])), 1.0, 1e-12) << i;
            expectNear(arrows[i].colour, colours[i], "colour");
        }
        // Each arrow is a shaft of two triangles and a head whose tip is one arrow length out.
        const std::vector<GuideVertex> triangles = arrowTriangles(arrows);
        // Six vertices of the shaft and three of the head make nine for an arrow. The head's tip
        // is the last, hence index i * 9 + 8.
        ASSERT_EQ(triangles.size(), 4u * 9u);
        for (int i = 0; i < 4; ++i) {
            const GuideVertex& tip = triangles[i * 9 + 8];
            const Vector3 expected = arrows[i].from + kArrowLength * arrows[i].direction;
            EXPECT_NEAR(tip.position[0], expected.x, 1e-5);
            EXPECT_NEAR(tip.position[1], expected.y, 1e-5);
            EXPECT_NEAR(tip.position[2], expected.z, 1e-5);
        }
    }
}

// The floor is the plane y = 0 before the view matrix is applied, while the light and the
// resulting lines are in eye space. The test carries the floor's normal and origin through the
// same matrix to measure there.
TEST(ProbeGuides, TheConeOutlineMeetsTheFloorAtTheConesAngle) {
    Matrix4 view;
    view.setTranslation(0.0, -2.0, -20.0);
    view.rotate(0.3, 1.0, 0.0, 0.0);
    phLight spot;
    spot.IsSpotLight = true;
    // A cosine of 0.95 is an angle of about 18.2 degrees. The axis leans about 26.6 degrees from
    // straight down, so the flattest ray leans about 45 and the whole rim lands on the floor.
    spot.SpotCosCutoff = 0.95f;
    spot.Position = view.transformPoint({0.0, 6.0, 4.0});
    // A direction goes through transformDirection, which leaves the translation out;
    // transformPoint would shift it by the camera's position.
    spot.SpotDirection = unit(view.transformDirection({0.0, -1.0, -0.5}));
    const Vector3 floorNormal = unit(view.transformDirection({0.0, 1.0, 0.0}));
    const Vector3 origin = view.transformPoint({0.0, 0.0, 0.0});

    const std::vector<GuideVertex> lines = spotConeLines(spot, view);
    // Two vertices make a line. The rim's segments come first and the side lines after them, an
    // order on which the two loops below depend.
    ASSERT_EQ(lines.size(), 2u * (kConeRimSegments + kConeSideLines));
    for (int k = 0; k < kConeRimSegments * 2; ++k) {
        const Vector3 p{lines[k].position[0], lines[k].position[1], lines[k].position[2]};
        // The dot product with the floor's unit normal is the height above the floor. The rim is
        // drawn 0.01 above it, not in the plane itself.
        EXPECT_NEAR(dot(p - origin, floorNormal), 0.01, 1e-4) << k;
        const Vector3 ray = unit(p - spot.Position);
        EXPECT_NEAR(dot(ray, spot.SpotDirection), 0.95, 1e-5) << k;
    }
    // Stepping by two visits the first vertex of each side line, the end that lies at the light.
    for (int k = kConeRimSegments * 2; k < static_cast<int>(lines.size()); k += 2) {
        EXPECT_NEAR(lines[k].position[1], spot.Position.y, 1e-5);
    }

    // Pointing up, no ray of the cone meets the floor: they stop at the reach.
    spot.SpotDirection = floorNormal;
    // With the axis along the floor's normal each ray rises, so a vertex is either at the light,
    // at distance 0, or at the end of a ray cut off at kConeReach.
    for (const GuideVertex& v : spotConeLines(spot, view)) {
        const Vector3 p{v.position[0], v.position[1], v.position[2]};
        const double distance = (p - spot.Position).length();
        EXPECT_TRUE(distance < 1e-4 || std::fabs(distance - kConeReach) < 1e-3) << distance;
    }
}

// takeShaderValues puts the shader's results in lighting and in the computed colours, and the
// textbook's stay readable in textbook, textbookComputed and textbookColour.
TEST(ProbeShader, TheShadersValuesReplaceTheTextbooksWhichStayBesideThem) {
    Lighting l;
    const ProbeSample s = floorSample();
    for (const bool gouraud : {false, true}) {
        SCOPED_TRACE(gouraud ? "Gouraud" : "Phong");
        ProbeReport report =
            evaluateProbe(s, 3, 4, gouraud, phView::NdotL, 0, l.global, l.lights, 2, kDrawn);
        // The copy must be taken before takeShaderValues changes the report; afterwards it is the
        // record of what the textbook gave.
        const ProbeReport textbook = report;
        // A shader whose N.L is half the textbook's, at the pixel and at each vertex.
        const auto halved = [](phLightingResult r) {
            // The result comes in by value, so the report's own numbers stay whole. For light 1 at
            // the pixel N.L is 8 / 8.85, about 0.90, and halving it leaves about 0.45.
            r.lights[0].NdotL *= 0.5;
            return r;
        };
        const phLightingResult atPixel = halved(report.lighting);
        const phLightingResult atVertices[3] = {halved(report.vertices[0].lighting),
                                                halved(report.vertices[1].lighting),
                                                halved(report.vertices[2].lighting)};
        takeShaderValues(report, atPixel, atVertices);
        EXPECT_TRUE(report.shaderRan);
        EXPECT_EQ(report.lighting.lights[0].NdotL, atPixel.lights[0].NdotL);
        EXPECT_EQ(report.textbook.lights[0].NdotL, textbook.lighting.lights[0].NdotL);
        expectNear(report.textbookComputed, textbook.computed, "the textbook's colour");
        // The N.L view is used because a changed N.L shows in its colour directly, without a
        // recomputed sum of the lit terms.
        Vector3 expected = phViewColour(phView::NdotL, atPixel, 0);
        // In Gouraud mode the shader's colour is blended again from the vertex results, so a
        // changed value at the pixel alone would not alter it.
        if (gouraud) {
            expected = Vector3();
            for (int k = 0; k < 3; ++k) {
                expected = expected + report.vertices[k].weight *
                                          phViewColour(phView::NdotL, atVertices[k], 0);
                expectNear(report.vertices[k].textbookColour, textbook.vertices[k].colour,
                           "the textbook's vertex colour");
            }
        }
        expectNear(report.computed, expected, "the shader's colour");
        // The two colours must be clearly apart, or the comparisons above could pass with nothing
        // replaced.
        EXPECT_GT(std::fabs(report.computed.x - report.textbookComputed.x), 0.1);
    }
}

// A step is 1/255, the smallest change a drawn channel can show. A diffuse term 0.4 of a step
// apart counts as agreeing, and one 0.6 apart is reported.
TEST(ProbeShader, SaysInWordsWhereTheShaderAndTheTextbookDifferByMoreThanHalfAStep) {
    Lighting l;
    const ProbeReport textbook = evaluateProbe(floorSample(), 3, 4, false, phView::LitColour, 0,
                                               l.global, l.lights, 2, kDrawn);
    const phLightingResult& t = textbook.lighting;
    // The difference of 0.6 / 255 is about 0.0024, so it is visible in the four decimals that the
    // report prints.
    const Vector3 moreDiffuse = t.lights[0].diffuse + Vector3(0.6 / 255.0, 0.0, 0.0);
    // In the lit view the computed colour is the lit colour, so this one edit marks both lines. As
    // no term was raised with it, the report also says that the terms' sum falls short by 0.25 in
    // blue.
    const Vector3 moreBlue = t.colour + Vector3(0.0, 0.0, 0.25);
    const struct {
        const char* what;
        std::function<void(phLightingResult&)> edit;
        std::vector<std::string> said;    // lines of the comparison, after its first
        std::vector<std::string> marked;  // the lines of values that carry the mark
    } cases[] = {
        {"the same values",
         [](phLightingResult&) {},
         {"  (none: the shader and the textbook agree here)"},
         {}},
        {"diffuse 0.4 of a step apart",
         [](phLightingResult& r) { r.lights[0].diffuse.x += 0.4 / 255.0; },
         {"  (none: the shader and the textbook agree here)"},
         {}},
        {"diffuse 0.6 of a step apart, N.L of light 2 a tenth",
         [](phLightingResult& r) {
             r.lights[0].diffuse.x += 0.6 / 255.0;
             r.lights[1].NdotL += 0.1;
         },
         {"  * your shader's diffuse of light 1 here is " + vectorText(moreDiffuse) +
              "; the textbook's is " + vectorText(t.lights[0].diffuse),
          "  * your shader's NdotL of light 2 here is " + fixed4(t.lights[1].NdotL + 0.1) +
              "; the textbook's is " + fixed4(t.lights[1].NdotL)},
         {"*   diffuse                " + vectorText(moreDiffuse),
          "*   NdotL                  " + fixed4(t.lights[1].NdotL + 0.1)}},
        {"a colour beyond its terms' sum",
         [](phLightingResult& r) { r.colour.z += 0.25; },
         {"  * your shader's lit colour here is " + vectorText(moreBlue) + "; the textbook's is " +
              vectorText(t.colour),
          "  * the shader adds something its terms do not show: its colour is (0.0000, 0.0000, "
          "0.2500) more than its terms' sum, clamped"},
         {"* lit colour (clamped)     " + vectorText(moreBlue),
          "* computed                 " + vectorText(moreBlue)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the textbook's report, so the edits do not add up.
        ProbeReport report = textbook;
        phLightingResult shader = report.lighting;
        c.edit(shader);
        // The report is in Phong mode and has no vertex results to hand over, hence the null
        // pointer.
        takeShaderValues(report, shader, nullptr);
        std::string expected =
            "  the values are the running shader's; the textbook's where they differ (*):\n";
        for (const std::string& line : c.said) {
            expected += line + "\n";
        }
        EXPECT_EQ(probeShaderText(report), expected);
        const std::string text = probeReportText(report);
        // The comparison has to stand directly before the textbook's line, so the start of that
        // line is part of the text searched for.
        EXPECT_NE(text.find(expected + "textbook 3,4 "), std::string::npos) << text;
        std::vector<std::string> marked;
        for (const ProbeReportLine& line : probeReportLines(report)) {
            // The mark is a star in the first column. The sentences of the comparison have a star
            // too, but after two spaces, so they are not collected here.
            if (line.text.rfind('*', 0) == 0) {
                marked.push_back(line.text);
            }
        }
        // Comparing whole lists also fails on a mark too many, for example on a line whose values
        // agree.
        EXPECT_EQ(marked, c.marked);
    }
}

TEST(ProbeShader, SaysWhenItExplainsTheTextbookOrTheShadersKeptAfterARefusedReload) {
    Lighting l;
    ProbeReport report = evaluateProbe(floorSample(), 3, 4, false, phView::LitColour, 0, l.global,
                                       l.lights, 2, kDrawn);
    const std::string notRun =
        "  the running shader could not be evaluated here: the values are the textbook's\n";
    const std::string kept =
        "  the last reload was refused: the shaders explained are those kept in use\n";
    EXPECT_EQ(probeShaderText(report), notRun);
    report.shadersKept = true;
    // Both notes can apply together, and the one on the refused reload comes first.
    EXPECT_EQ(probeShaderText(report), kept + notRun);
    ProbeSample nothing;
    ProbeReport missed =
        evaluateProbe(nothing, 5, 6, false, phView::LitColour, 0, l.global, l.lights, 2, kDrawn);
    // Without a surface there was nothing to run the shader on, so its absence is not reported;
    // the refused reload still is, because it concerns the shaders and not the pixel.
    EXPECT_EQ(probeShaderText(missed), "");
    missed.shadersKept = true;
    EXPECT_EQ(probeShaderText(missed), kept);
    // No shader values were taken in, so the computed colour is still the textbook's and can be
    // used for its line.
    const Vector3& c = report.computed;
    EXPECT_EQ(probeTextbookLine(report),
              "textbook 3,4 " + fixed4(c.x) + " " + fixed4(c.y) + " " + fixed4(c.z));
}
