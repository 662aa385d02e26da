// The plot of a line in the program's own set-up: every row, however many pieces the line's
// pass is drawn in, is the probe's report of its pixel (the surface, the drawn colour, the
// running shader's values and the textbook's), in Phong and in Gouraud mode, with the shipped
// file and with a learner's edit, which the table then shows beside the textbook; a highlight
// narrows as the exponent rises; the plot leaves the drawing state as it was; and the state
// file keeps the plot window's line.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "GlTestContext.h"
#include "SceneSetUp.h"
#include "VectorExpect.h"
#include "app/App.h"
#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "inspect/Inspection.h"
#include "inspect/Plot.h"
#include "inspect/PlotTool.h"
#include "inspect/ViewPrograms.h"
#include "runstate/RunState.h"
#include "runstate/RunTimeState.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The pass draws each piece with the viewport moved by a whole number of pixels, which moves the
// rasteriser's interpolation in the last bits of a float: far below the report's four decimals.
constexpr double kSame = 2e-5;

class Plot : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Filled polygons, and frames drawn one after the other show the same scene.
        pressKey(GLFW_KEY_W);
        pressKey(GLFW_KEY_R);
    }
    void TearDown() override {
        std::string out, errors;
        EXPECT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
    }

    // Phong or Gouraud shading, as P and Shift+P choose it.
    void useMode(bool gouraud) { pressKey(GLFW_KEY_P, gouraud ? GLFW_MOD_SHIFT : 0); }

    float* projection() { return projMatrix.dumpByColumns(projectionFloats); }

    float projectionFloats[16];
};

void expectSameLight(const PlotLightValues& plot, const phLightTerms& probe,
                     const std::string& at) {
    EXPECT_EQ(plot.used, probe.used) << at;
    expectWithin(plot.diffuse, probe.diffuse, kSame, at + " diffuse");
    expectWithin(plot.specular, probe.s, kSame, at + " s");
    EXPECT_NEAR(plot.spot, probe.spot, kSame) << at;
    EXPECT_NEAR(plot.att, probe.att, kSame) << at;
    EXPECT_NEAR(plot.NdotL, probe.NdotL, kSame) << at;
    EXPECT_NEAR(plot.k, probe.k, kSame) << at;
}

}  // namespace

TEST_F(Plot, EachRowIsTheProbesReportOfItsPixelInBothModesWithTheShippedAndAnEditedFile) {
    const struct {
        const char* what;
        std::string file;
    } files[] = {
        {"the shipped file", shippedShaderFile()},
        {"half-Lambert diffuse",
         replaced(shippedShaderFile(), "Md * max(t.NdotL, 0.0)", "Md * (0.5 * t.NdotL + 0.5)")},
    };
    // Across the whole frame corner to corner, in many pieces, and along the floor through the
    // spot's pool, the ripple surface and the background, in one.
    const int lines[][4] = {{0, 599, 799, 0}, {150, 425, 650, 425}};
    // Each file in each mode: the file reloaded, then the mode's key.
    for (int run = 0; run < 4; ++run) {
        const auto& file = files[run / 2];
        const bool gouraud = run % 2 == 1;
        SCOPED_TRACE(std::string(file.what) + (gouraud ? ", Gouraud" : ", Phong"));
        std::string out, errors;
        ASSERT_TRUE(reloadShadersFrom(file.file, out, errors)) << errors;
        useMode(gouraud);
        std::set<std::string> objects;
        for (const auto& line : lines) {
            drawFrame();
            const PlotTable table =
                plotFrameLine(line[0], line[1], line[2], line[3], kWidth, kHeight, projection(),
                              gouraud, phView::LitColour, viewLight);
            ASSERT_EQ(table.rows.size(),
                      plotLinePixels(line[0], line[1], line[2], line[3]).size());
            for (size_t k = 0; k < table.rows.size(); k += 3) {
                const PlotRow& row = table.rows[k];
                const std::string at = std::to_string(row.x) + "," + std::to_string(row.y);
                const ProbeReport probe =
                    probeFramePixel(row.x, row.y, kWidth, kHeight, projection(), gouraud,
                                    phView::LitColour, viewLight);
                ASSERT_EQ(row.hit, probe.hit) << at;
                EXPECT_EQ(row.object, probe.object) << at;
                expectWithin(row.drawn, probe.drawn, 0.0, at + " drawn");
                objects.insert(row.object);
                if (!row.hit) {
                    continue;
                }
                EXPECT_TRUE(row.shaderRan) << at;
                expectWithin(row.computed, probe.computed, kSame, at + " computed");
                expectWithin(row.textbookComputed, probe.textbookComputed, kSame,
                             at + " textbook");
                for (int i = 0; i < kNumLights; ++i) {
                    const std::string light = at + " light " + std::to_string(i + 1);
                    expectSameLight(row.shader[i], probe.lighting.lights[i], light);
                    expectSameLight(row.textbook[i], probe.textbook.lights[i],
                                    light + " textbook");
                }
            }
            // The table shows the textbook's diffuse beside an edited one, and only then.
            const std::string text = plotTableText(table);
            const bool edited = &file != &files[0];
            EXPECT_EQ(text.find('/', text.find('\n', text.find('\n') + 1)) != std::string::npos,
                      edited);
        }
        for (const char* object : {"floor grid", "ripple surface", "nothing"}) {
            EXPECT_EQ(objects.count(object), 1u) << object;
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Plot, LeavesTheFramebufferViewportProgramAndBuffersAsTheyWere) {
    useMode(false);
    drawFrame();
    GLint before[5] = {}, after[5] = {};
    const GLenum names[5] = {GL_DRAW_FRAMEBUFFER_BINDING, GL_CURRENT_PROGRAM,
                             GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING,
                             GL_TRANSFORM_FEEDBACK_BUFFER_BINDING};
    GLint viewportBefore[4] = {}, viewportAfter[4] = {};
    for (int i = 0; i < 5; ++i) {
        glGetIntegerv(names[i], &before[i]);
    }
    glGetIntegerv(GL_VIEWPORT, viewportBefore);
    const GLint modelviewBefore = modelviewMatLoc;
    const PlotTable table = plotFrameLine(100, 450, 700, 300, kWidth, kHeight, projection(), false,
                                          phView::LitColour, viewLight);
    EXPECT_EQ(table.rows.size(), 601u);
    for (int i = 0; i < 5; ++i) {
        glGetIntegerv(names[i], &after[i]);
        EXPECT_EQ(after[i], before[i]) << i;
    }
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(viewportAfter[i], viewportBefore[i]) << i;
    }
    EXPECT_EQ(modelviewMatLoc, modelviewBefore);
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Plot, ALineBeyondTheFramebufferExplainsItsPixelsInsideAndSaysTheOthersAreOutside) {
    useMode(true);
    drawFrame();
    // The longest line the command line takes, through the floor in front of the crossed bars.
    const PlotTable table = plotFrameLine(0, 450, 65535, 450, kWidth, kHeight, projection(), true,
                                          phView::LitColour, viewLight);
    ASSERT_EQ(table.rows.size(), 65536u);
    int inside = 0, hits = 0;
    for (const PlotRow& row : table.rows) {
        EXPECT_EQ(row.inside, row.x < kWidth) << row.x;
        inside += row.inside ? 1 : 0;
        hits += row.hit ? 1 : 0;
        if (!row.inside) {
            EXPECT_FALSE(row.hit) << row.x;
        }
    }
    EXPECT_EQ(inside, kWidth);
    EXPECT_GT(hits, 300);
    const ProbeReport probe = probeFramePixel(300, 450, kWidth, kHeight, projection(), true,
                                              phView::LitColour, viewLight);
    expectWithin(table.rows[300].computed, probe.computed, kSame, "300,450");
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Plot, AHighlightNarrowsAsTheExponentRisesAndStaysWhereItsCosineIsLargest) {
    useMode(false);
    // Across the highlight of light 2 on the ripple surface in the first view.
    const int line[4] = {455, 425, 505, 425};
    const auto highlight = [&](float exponent, int& peak) {
        materialYellow.SpecularExponent = exponent;
        drawFrame();
        const PlotTable table = plotFrameLine(line[0], line[1], line[2], line[3], kWidth, kHeight,
                                              projection(), false, phView::LitColour, viewLight);
        std::vector<double> specular;
        double largest = 0.0, largestCosine = 0.0;
        int cosinePeak = -1;
        peak = -1;
        for (size_t k = 0; k < table.rows.size(); ++k) {
            const PlotRow& row = table.rows[k];
            EXPECT_EQ(row.object, "ripple surface") << row.x;
            const PlotLightValues& light = row.shader[1];
            specular.push_back(light.specular.x);
            if (light.specular.x > largest) {
                largest = light.specular.x;
                peak = static_cast<int>(k);
            }
            if (light.k > largestCosine) {
                largestCosine = light.k;
                cosinePeak = static_cast<int>(k);
            }
            // The term is the textbook's at the pixel: the exponent reaches the shader.
            EXPECT_NEAR(light.specular.x, row.textbook[1].specular.x, 1e-4) << row.x;
        }
        EXPECT_NEAR(peak, cosinePeak, 1) << "exponent " << exponent;
        // How many pixels the highlight spans at half its height.
        return std::count_if(specular.begin(), specular.end(),
                             [largest](double s) { return s >= 0.5 * largest; });
    };
    int peakAt50 = 0, peakAt200 = 0;
    const long wide = highlight(50.0f, peakAt50);
    const long narrow = highlight(200.0f, peakAt200);
    // A power of the cosine four times as high: half as wide, near enough, at the same place.
    EXPECT_GE(wide, 6);
    EXPECT_LE(narrow, wide * 7 / 10);
    EXPECT_GE(narrow, 1);
    EXPECT_NEAR(peakAt200, peakAt50, 1);
}

TEST_F(Plot, TheStateKeepsThePlotItsLineAndItsLight) {
    showPlot({120, 430}, {650, 410});
    plotLight = 1;
    const DemoState saved = captureDemoState();
    EXPECT_TRUE(saved.plot);
    const std::string text = stateText(saved, demoStateLimits());
    EXPECT_NE(text.find("plot_from = [120, 430]"), std::string::npos) << text;
    const StateReading read = parseState(text, DemoState(), demoStateLimits());
    ASSERT_TRUE(read.ok) << read.fault;
    EXPECT_TRUE(read.state == saved);
    closePlot();
    plotLight = kStartPlotLight;
    applyDemoState(read.state);
    EXPECT_TRUE(plotShown);
    EXPECT_EQ(plotFrom.x, 120);
    EXPECT_EQ(plotFrom.y, 430);
    EXPECT_EQ(plotTo.x, 650);
    EXPECT_EQ(plotTo.y, 410);
    EXPECT_EQ(plotLight, 1);
    // Reset takes it away, ends and light too, as a state without it does.
    resetRunTimeState();
    EXPECT_FALSE(plotShown);
    EXPECT_EQ(plotFrom.x, 0);
    EXPECT_EQ(plotTo.y, 0);
    EXPECT_EQ(plotLight, kStartPlotLight);
    restoreSceneStart();
}
