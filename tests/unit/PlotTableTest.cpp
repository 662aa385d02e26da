// The plot of a line without OpenGL: which framebuffer pixels a line covers, the table that
// --plot prints of rows made by hand (its columns, the background, pixels outside the frame,
// lights that are off, the textbook's value beside the shader's where they differ), and the
// values its curves show; and what a press with Control becomes, a probe or a line.

#include <gtest/gtest.h>

#include "TextFields.h"
#include "inspect/Plot.h"
#include "inspect/PlotTool.h"
#include "lights/LightCount.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A floor below the eye lit by one light straight above it, and a second light that is off.
ProbeReport floorRow(int x, int y) {
    phGlobalLighting global;
    global.NumLights = 2;
    global.GlobalAmbientColor = {0.1, 0.1, 0.1};
    phLight lights[2];
    lights[0].IsEnabled = true;
    // The light's diffuse is equal in the three channels, so the material alone decides which
    // channel of the diffuse term is largest: red, at 1.0 against 0.5 and 0.25. The curve test
    // relies on this when it expects diffuse.x.
    lights[0].DiffuseColor = {0.5, 0.5, 0.5};
    lights[0].SpecularColor = {1.0, 1.0, 1.0};
    lights[0].Position = {0.0, 5.0, -10.0};
    ProbeSample sample;
    sample.hit = true;
    sample.group = 0;
    // The point lies 8 below the light and 0.5 to its side, so the cosine between the normal and
    // the direction to the light is 8 / sqrt(64.25), about 0.998.
    sample.P = {0.5, -3.0, -10.0};
    sample.N = {0.0, 1.0, 0.0};
    sample.material.AmbientColor = {0.2, 0.1, 0.1};
    sample.material.DiffuseColor = {1.0, 0.5, 0.25};
    sample.material.SpecularColor = {0.5, 0.5, 0.5};
    sample.material.SpecularExponent = 8.0f;
    // Divided by 255 these bytes give 1, 0 and 0.2, which the table test expects as 1.0000, 0.0000
    // and 0.2000.
    const unsigned char drawn[3] = {255, 0, 51};
    return evaluateProbe(sample, x, y, false, phView::LitColour, 0, global, lights, 2, drawn);
}

}  // namespace

// Short lines are compared with a written list of pixels. The long ones are held to rules instead:
// the number of pixels, both ends, the distance from the true line, and no gap between neighbours.
TEST(PlotLinePixels, OnePixelForEachStepOfTheLongerSideEachNearestToTheLine) {
    const struct {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;  // all of them, where the case lists them
    } cases[] = {
        {5, 7, 5, 7, {{5, 7}}},
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {2, 5, 2, 2, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // Halves round up, whichever way the line runs.
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 4, -1, {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {4, -1}}},
        {10, 20, 13, 10, {}},
        {799, 0, 0, 599, {}},
        {-40, 300, 840, 310, {}},
        {0, 0, 16383, 16383, {}},
    };
    for (const auto& c : cases) {
        const std::string line = std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " +
                                 std::to_string(c.x2) + "," + std::to_string(c.y2);
        SCOPED_TRACE(line);
        const std::vector<FramePixel> pixels = plotLinePixels(c.x1, c.y1, c.x2, c.y2);
        const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        // The longer side sets the number of steps, and the first pixel adds one. From 10,20 to
        // 13,10 the sides are 3 and 10, so there are 11 pixels and x advances by 0.3 a step.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(pixels.size(), static_cast<size_t>(steps) + 1);
        EXPECT_EQ(pixels.front().x, c.x1);
        EXPECT_EQ(pixels.front().y, c.y1);
        EXPECT_EQ(pixels.back().x, c.x2);
        EXPECT_EQ(pixels.back().y, c.y2);
        // A line of a single pixel has no steps, so t is set to 0 there instead of dividing 0 by
        // 0.
        for (size_t k = 0; k < pixels.size(); ++k) {
            // Each pixel is within half a pixel of the line at its step, on the shorter side.
            const double t = steps == 0 ? 0.0 : static_cast<double>(k) / steps;
            EXPECT_LE(std::fabs(pixels[k].x - (c.x1 + t * dx)), 0.5) << k;
            EXPECT_LE(std::fabs(pixels[k].y - (c.y1 + t * dy)), 0.5) << k;
            if (k > 0) {
                // A move of at most one pixel in x and in y keeps the line connected, if only by a
                // corner.
                EXPECT_LE(std::abs(pixels[k].x - pixels[k - 1].x), 1) << k;
                EXPECT_LE(std::abs(pixels[k].y - pixels[k - 1].y), 1) << k;
            }
        }
        // An empty list means that the case does not write its pixels out, not that the line
        // should have none.
        if (!c.pixels.empty()) {
            std::vector<std::pair<int, int>> got;
            for (const FramePixel& p : pixels) {
                got.push_back({p.x, p.y});
            }
            EXPECT_EQ(got, c.pixels);
        }
    }
}

// The four rows are a surface, the background, a pixel outside the frame, and the same surface
// with one shader term changed. Fields are found by index: eight for the position and the two
// colours, then ten for each light, so light 1 has 8 to 17 and light 2 has 18 to 27.
TEST(PlotTable, NamesItsColumnsAndHasARowForEachPixelThatSaysWhatIsThere) {
    PlotTable table;
    table.x1 = 10;
    table.y1 = 20;
    table.x2 = 13;
    table.y2 = 20;
    ProbeReport surface = floorRow(10, 20);
    ProbeReport background;
    background.x = 11;
    background.y = 20;
    background.object = "nothing";
    background.drawn = {0.0, 0.0, 1.0};
    // This row is filled by hand and not from a report, because a pixel outside the frame has
    // nothing to evaluate.
    PlotRow outside;
    outside.x = 12;
    outside.y = 20;
    outside.inside = false;
    // The shader's diffuse differs from the textbook's: the table shows both.
    ProbeReport edited = floorRow(13, 20);
    phLightingResult shader = edited.lighting;
    // The term is doubled but the result's colour is left as it was. The computed columns
    // therefore still agree with the textbook, and the three diffuse columns are the ones that
    // show two values.
    shader.lights[0].diffuse = 2.0 * shader.lights[0].diffuse;
    takeShaderValues(edited, shader, nullptr);
    table.rows = {plotRowOf(surface), plotRowOf(background), outside, plotRowOf(edited)};

    const std::vector<std::string> lines = textLines(plotTableText(table));
    // The headline and the column names come before the rows, so row n of the table is at lines[n
    // + 2].
    ASSERT_EQ(lines.size(), 2u + table.rows.size());
    EXPECT_EQ(lines[0],
              "plot 10,20 to 13,20: 4 pixels, Phong shading, view lit; the running shader's "
              "values, a/b where the textbook's b differs");
    const std::vector<std::string> columns = textFields(lines[1]);
    ASSERT_EQ(columns.size(), 2u + 3u + 3u + 10u * kNumLights + 1u);
    const std::vector<std::string> first = {"x",          "y",          "drawn.r",
                                            "drawn.g",    "drawn.b",    "computed.r",
                                            "computed.g", "computed.b", "light1.diffuse.r"};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), columns.begin())) << lines[1];
    EXPECT_EQ(columns[17], "light1.RdotV");
    EXPECT_EQ(columns.back(), "object");

    const std::vector<std::string> row = textFields(lines[2]);
    ASSERT_EQ(row.size(), columns.size() + 1) << "the object's name is two words";
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 5),
              (std::vector<std::string>{"10", "20", "1.0000", "0.0000", "0.2000"}));
    const phLightTerms& light = surface.lighting.lights[0];
    // The table prints four decimals, so a value read back may be off by half of the last digit,
    // 0.00005.
    EXPECT_NEAR(std::atof(row[8].c_str()), light.diffuse.x, 5e-5);
    EXPECT_NEAR(std::atof(row[14].c_str()), light.spot, 5e-5);
    EXPECT_NEAR(std::atof(row[16].c_str()), light.NdotL, 5e-5);
    EXPECT_NEAR(std::atof(row[17].c_str()), light.k, 5e-5);
    // The second light is off: each of its columns says so.
    for (size_t at = 18; at < 28; ++at) {
        EXPECT_EQ(row[at], "off") << columns[at];
    }
    EXPECT_EQ(row[row.size() - 2] + " " + row.back(), "floor grid");
    // No shader values were taken into this report, so there is no second value to set beside the
    // first and no field may hold a slash.
    for (const std::string& field : row) {
        EXPECT_EQ(field.find('/'), std::string::npos) << field;
    }

    // The columns stop early where there is no surface: the background still has its drawn colour,
    // and a pixel outside the frame has no colour either.
    EXPECT_EQ(lines[3], "11 20 0.0000 0.0000 1.0000 background");
    EXPECT_EQ(lines[4], "12 20 outside the framebuffer");

    const std::vector<std::string> differing = textFields(lines[5]);
    ASSERT_EQ(differing.size(), row.size());
    // The two-word object name gives the row one field more than there are columns, so the column
    // index is clamped to the last one, the object's.
    for (size_t at = 0; at < differing.size(); ++at) {
        // The diffuse term's channels, and nothing else: the colour is the shader's own.
        const bool differs =
            columns[std::min(at, columns.size() - 1)].rfind("light1.diffuse") == 0;
        EXPECT_EQ(differing[at].find('/') != std::string::npos, differs) << columns[at];
        if (differs) {
            // After the slash stands the textbook's value. It equals the first row's field because
            // both rows evaluate the same sample and differ just in their pixel.
            EXPECT_EQ(differing[at].substr(differing[at].find('/') + 1), row[at]) << columns[at];
        }
    }
}

TEST(PlotTable, SaysWhenThereIsNoSurfaceOrTheShaderCouldNotRunOrWasKept) {
    PlotTable table;
    table.gouraud = true;
    table.halfway = true;
    table.view = phView::Spot;
    // The view's light is an index from 0, so 3 is printed as light 4.
    table.viewLight = 3;
    table.rows = {PlotRow()};
    EXPECT_EQ(textLines(plotTableText(table))[0],
              "plot 0,0 to 0,0: 1 pixels, Gouraud shading, view spot of light 4; no surface "
              "along it");
    // This report never goes through takeShaderValues, so its numbers are the textbook's and the
    // headline has to say so; shadersKept adds the note on the refused reload.
    ProbeReport textbookOnly = floorRow(0, 0);
    textbookOnly.shadersKept = true;
    table.rows = {plotRowOf(textbookOnly)};
    const std::vector<std::string> lines = textLines(plotTableText(table));
    EXPECT_EQ(lines[0],
              "plot 0,0 to 0,0: 1 pixels, Gouraud shading, view spot of light 4; the running "
              "shader could not be evaluated: the textbook's values; the last reload was "
              "refused: the shaders explained are those kept in use");
    // The halfway setting of the table renames the specular cosine's column from RdotV to NdotH;
    // its place stays the same.
    EXPECT_EQ(textFields(lines[1])[17], "light1.NdotH");
}

// plotValue returns whether the row has such a value and writes the value to its last argument. A
// caller must look at the result first, since the background and a light that is off give false.
TEST(PlotTable, ACurveShowsTheComputedColourOrOneLightsValueWhereTheRowHasIt) {
    const ProbeReport report = floorRow(0, 0);
    const PlotRow row = plotRowOf(report);
    const phLightTerms& t = report.lighting.lights[0];
    const struct {
        PlotTerm term;
        double expected;
    } cases[] = {
        {PlotTerm::Red, row.computed.x},
        {PlotTerm::Green, row.computed.y},
        {PlotTerm::Blue, row.computed.z},
        {PlotTerm::Diffuse, t.diffuse.x},  // the largest channel
        {PlotTerm::Specular, std::max({t.s.x, t.s.y, t.s.z})},
        {PlotTerm::Spot, t.spot},
        {PlotTerm::Attenuation, t.att},
        {PlotTerm::NdotL, t.NdotL},
        {PlotTerm::SpecularCosine, t.k},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plotTermName(c.term, false));
        // The start value of -1 is none of the expected ones, so a first call that returned true
        // without writing would be noticed.
        double value = -1.0;
        ASSERT_TRUE(plotValue(row, c.term, 0, false, value));
        EXPECT_DOUBLE_EQ(value, c.expected);
        ASSERT_TRUE(plotValue(row, c.term, 0, true, value));
        EXPECT_DOUBLE_EQ(value, c.expected);
        // No value on the background, and none of a light that is off but for the colour.
        EXPECT_FALSE(plotValue(PlotRow(), c.term, 0, false, value));
        // Light index 1 is off in the sample. The three colour terms belong to the pixel and not
        // to a light, so they still have a value there.
        const bool colour =
            c.term == PlotTerm::Red || c.term == PlotTerm::Green || c.term == PlotTerm::Blue;
        EXPECT_EQ(plotValue(row, c.term, 1, false, value), colour);
    }
    EXPECT_EQ(plotTermName(PlotTerm::SpecularCosine, true), "N.H");
    EXPECT_EQ(plotTermName(PlotTerm::SpecularCosine, false), "R.V");
}

// Each case with a press starts at 100,50. Once a move has gone far enough the drag stays a line:
// after 100,20 the pointer returns to 101,51, one pixel from the start, and the release still
// plots.
TEST(ControlDrag, AClickProbesItsPixelAndADragOfAFewPixelsDrawsTheLineThatItPlots) {
    using Release = ControlDrag::Release;
    const struct {
        const char* what;
        bool pressed;
        std::vector<FramePixel> moves;  // with the button down
        bool drawing;                   // after the moves
        Release release;
        FramePixel to;  // the line's end, when it plots
    } cases[] = {
        {"a click", true, {}, false, Release::Probe, {}},
        {"a tremble below the drag's distance",
         true,
         {{101, 52}, {98, 48}},
         false,
         Release::Probe,
         {}},
        {"a drag to the right",
         true,
         {{101, 50}, {100 + kPlotDragPixels, 50}},
         true,
         Release::Plot,
         {100 + kPlotDragPixels, 50}},
        {"a drag up that comes back near its start",
         true,
         {{100, 20}, {101, 51}},
         true,
         Release::Plot,
         {101, 51}},
        {"moves without a press", false, {{300, 300}}, false, Release::Nothing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlDrag drag;
        if (c.pressed) {
            drag.press({100, 50});
        }
        for (const FramePixel& at : c.moves) {
            drag.move(at);
        }
        // drawing() is asked before release(), because the release ends the drag as well as
        // telling what it was.
        EXPECT_EQ(drag.drawing(), c.drawing);
        EXPECT_EQ(drag.release(), c.release);
        // Both ends are read after the release, so release() has to leave them in place for the
        // caller that plots the line.
        if (c.release == Release::Plot) {
            EXPECT_EQ(drag.from().x, 100);
            EXPECT_EQ(drag.from().y, 50);
            EXPECT_EQ(drag.to().x, c.to.x);
            EXPECT_EQ(drag.to().y, c.to.y);
        }
        // Released, the next move draws nothing.
        EXPECT_FALSE(drag.move({500, 500}));
        // A press is answered once. A second release finds none and gives Nothing, so one click
        // cannot probe twice.
        EXPECT_EQ(drag.release(), Release::Nothing);
    }
}
