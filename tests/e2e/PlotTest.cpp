// The plot of a line through the real program: --plot prints a table with a header naming its
// columns and one row for each framebuffer pixel along the line; across the spot light's rim the
// spot factor falls from full at the cone's axis to zero exactly where the floor leaves the
// cone, with the background's rows saying so; and each row is what --probe says at its pixel,
// in Phong and in Gouraud mode. In the window a Control-drag draws the line and opens the plot
// window, whose close button takes both away.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "ScenePixels.h"
#include "TextFields.h"
#include "panel/PlotWindow.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

struct PlotRow {
    int x = 0, y = 0;
    std::string object;  // "background" or "outside the framebuffer" without a surface
    std::vector<std::string> values;  // the columns after x and y, before the object
};

struct Plot {
    std::string title;
    std::vector<std::string> columns;
    std::vector<PlotRow> rows;

    // The shader's value (before a slash) of a named column of the row.
    double value(const PlotRow& row, const std::string& column) const {
        for (size_t at = 2; at + 1 < columns.size(); ++at) {
            if (columns[at] == column && at - 2 < row.values.size()) {
                return std::atof(row.values[at - 2].c_str());
            }
        }
        ADD_FAILURE() << "no value of " << column << " at " << row.x << "," << row.y;
        return NAN;
    }
};

// The table that follows its "plot " title in the program's output.
Plot parsePlot(const std::string& out) {
    Plot plot;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line) && line.rfind("plot ", 0) != 0) {
    }
    plot.title = line;
    std::getline(in, line);
    plot.columns = textFields(line);
    const size_t valueColumns = plot.columns.size() < 3 ? 0 : plot.columns.size() - 3;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = textFields(line);
        if (fields.size() < 3 || line.rfind("probe ", 0) == 0) {
            break;
        }
        PlotRow row;
        row.x = std::atoi(fields[0].c_str());
        row.y = std::atoi(fields[1].c_str());
        size_t end = 2;
        for (; end < fields.size() && end - 2 < valueColumns; ++end) {
            if (fields[end].find_first_of("0123456789") != 0 && fields[end] != "off") {
                break;
            }
        }
        row.values.assign(fields.begin() + 2, fields.begin() + static_cast<long>(end));
        for (size_t k = end; k < fields.size(); ++k) {
            row.object += (row.object.empty() ? "" : " ") + fields[k];
        }
        plot.rows.push_back(row);
    }
    return plot;
}

// A probe report's result line and the value lines of one light, from the program's output.
struct ProbeValues {
    std::string resultLine;
    std::string textbookLine;
    std::vector<std::string> lightLines;  // the lines of "  light N:", as printed
};

ProbeValues probeValuesOf(const std::string& out, int x, int y, int light) {
    ProbeValues values;
    const std::string where = std::to_string(x) + "," + std::to_string(y);
    const std::string lightHeader = "  light " + std::to_string(light) + ":";
    std::istringstream in(out);
    bool inReport = false, inLight = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("probe " + where + ": ", 0) == 0) {
            inReport = true;
            continue;
        }
        if (!inReport) {
            continue;
        }
        if (line.rfind("  light ", 0) == 0 || line.rfind("  sum", 0) == 0) {
            inLight = line == lightHeader;
            continue;
        }
        if (inLight) {
            values.lightLines.push_back(line);
        }
        if (line.rfind("textbook " + where + " ", 0) == 0) {
            values.textbookLine = line;
        }
        if (line.rfind("probe " + where + " drawn ", 0) == 0) {
            values.resultLine = line;
            break;
        }
    }
    return values;
}

// The value on the probe's line of that label ("  spot", "  NdotL").
double probeLineValue(const ProbeValues& values, const std::string& label) {
    for (const std::string& line : values.lightLines) {
        const std::vector<std::string> fields = textFields(line);
        if (line.rfind("  " + label + " ", 0) == 0 && !fields.empty()) {
            return std::atof(fields.back().c_str());
        }
    }
    ADD_FAILURE() << "the probe has no line " << label;
    return NAN;
}

// What two colours printed to four decimals may differ by: the pass of a plot and of a probe
// interpolate in the last bits of a float apart, which can tip a rounding.
constexpr double kFourDecimals = 1.5e-4;

void expectColoursNear(const std::string& a, const std::string& b, const std::string& what) {
    const std::vector<std::string> left = textFields(a), right = textFields(b);
    ASSERT_EQ(left.size(), 3u) << what << ": " << a;
    ASSERT_EQ(right.size(), 3u) << what << ": " << b;
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(std::atof(left[k].c_str()), std::atof(right[k].c_str()), kFourDecimals)
            << what << ": " << a << " against " << b;
    }
}

std::string fourDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

class PlotLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.ok()); }

    std::string run(const Arguments& arguments) {
        DemoProcess demo(display.name(), PHONG_BUILD_DIR, {}, arguments);
        EXPECT_TRUE(demo.waitForExit()) << "the program did not end";
        EXPECT_EQ(demo.exitStatus(), 0);
        EXPECT_EQ(demo.stderrText(), "");
        return demo.stdoutText();
    }

    VirtualDisplay display;
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
};

// From the middle of the spot light's pool on the floor to the left, out of the pool, past the
// floor's edge onto the background.
constexpr int kFromX = 400, kToX = 150, kRow = 425;
const std::string kLine = std::to_string(kFromX) + "," + std::to_string(kRow) + "," +
                          std::to_string(kToX) + "," + std::to_string(kRow);

}  // namespace

TEST_F(PlotLine, AcrossTheSpotsRimTheSpotFallsFromFullToZeroWhereTheFloorLeavesTheCone) {
    const Plot plot = parsePlot(run({"--keys", "wp", "--frames", "2", "--plot", kLine}));
    EXPECT_EQ(plot.title.rfind("plot " + std::to_string(kFromX) + "," + std::to_string(kRow) +
                                   " to " + std::to_string(kToX) + "," + std::to_string(kRow) +
                                   ": 251 pixels, Phong shading, view lit; the running "
                                   "shader's values",
                               0),
              0u)
        << plot.title;
    ASSERT_EQ(plot.columns.size(), 2u + 6u + 4u * 10u + 1u);
    EXPECT_EQ(plot.columns.front(), "x");
    EXPECT_EQ(plot.columns.back(), "object");
    ASSERT_EQ(plot.rows.size(), 251u);

    const phLight spot = startLighting(camera).lights[3];
    double previous = 2.0;
    int inside = 0, outside = 0, background = 0;
    for (size_t k = 0; k < plot.rows.size(); ++k) {
        const PlotRow& row = plot.rows[k];
        const std::string where = std::to_string(row.x) + "," + std::to_string(row.y);
        EXPECT_EQ(row.x, kFromX - static_cast<int>(k)) << where;
        EXPECT_EQ(row.y, kRow) << where;
        if (row.object == "background") {
            EXPECT_EQ(row.values.size(), 3u) << where << ": only the drawn colour";
            ++background;
            continue;
        }
        ASSERT_EQ(row.object, "floor grid") << where;
        ASSERT_EQ(background, 0) << where << ": the floor after the background";
        // The spot is full on the cone's axis and never grows on the way out.
        const double factor = plot.value(row, "light4.spot");
        EXPECT_LE(factor, previous + 1e-4) << where;
        previous = factor;
        if (k == 0) {
            EXPECT_GE(factor, 0.99) << where;
        }
        Vector3 floorPoint;
        ASSERT_TRUE(camera.floorPointUnderPixel(row.x, row.y, floorPoint)) << where;
        // Right on the rim a rounding may tip the pixel either way.
        if (std::fabs(spotCosine(floorPoint, spot) - spot.SpotCosCutoff) < 1e-5) {
            continue;
        }
        if (insideSpotCone(floorPoint, spot)) {
            EXPECT_GT(factor, 0.0) << where;
            EXPECT_EQ(outside, 0) << where << ": inside the cone again";
            ++inside;
        } else {
            EXPECT_EQ(factor, 0.0) << where;
            ++outside;
        }
        // The computed colour is the one drawn.
        for (const char* channel : {"r", "g", "b"}) {
            EXPECT_NEAR(plot.value(row, std::string("computed.") + channel),
                        plot.value(row, std::string("drawn.") + channel), 2.0 / 255.0 + 1e-4)
                << where << " " << channel;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_GT(outside, 20);
    EXPECT_GT(background, 20);
}

TEST_F(PlotLine, EachRowIsWhatTheProbeSaysAtItsPixelInBothModes) {
    // In the pool, on both sides of its rim, out of it, and on the background.
    const int columns[] = {400, 371, 329, 326, 322, 300, 250, 160};
    for (const bool gouraud : {false, true}) {
        SCOPED_TRACE(gouraud ? "Gouraud" : "Phong");
        Arguments arguments = {"--keys", gouraud ? "w" : "wp", "--frames", "2", "--plot", kLine};
        for (const int x : columns) {
            arguments.push_back("--probe");
            arguments.push_back(std::to_string(x) + "," + std::to_string(kRow));
        }
        const std::string out = run(arguments);
        const Plot plot = parsePlot(out);
        ASSERT_EQ(plot.rows.size(), 251u);
        for (const int x : columns) {
            const PlotRow& row = plot.rows[static_cast<size_t>(kFromX - x)];
            const std::string where = std::to_string(x) + "," + std::to_string(kRow);
            ASSERT_EQ(row.x, x);
            const ProbeValues probe = probeValuesOf(out, x, kRow, 4);
            ASSERT_FALSE(probe.resultLine.empty()) << where;
            std::string drawn = "drawn", computed = "computed";
            for (const char* channel : {"r", "g", "b"}) {
                drawn += " " + fourDecimals(plot.value(row, std::string("drawn.") + channel));
            }
            if (row.object == "background") {
                EXPECT_EQ(probe.resultLine.find(drawn), probe.resultLine.find(" drawn ") + 1)
                    << where << ": " << probe.resultLine;
                continue;
            }
            for (const char* channel : {"r", "g", "b"}) {
                computed +=
                    " " + fourDecimals(plot.value(row, std::string("computed.") + channel));
            }
            EXPECT_EQ(probe.resultLine.find(drawn), probe.resultLine.find(" drawn ") + 1)
                << where << ": " << probe.resultLine;
            expectColoursNear(probe.resultLine.substr(probe.resultLine.find(" computed ") + 10),
                              computed.substr(9), where + " computed");
            // Unedited, the shader's colour is the textbook's.
            expectColoursNear(probe.textbookLine.substr(("textbook " + where + " ").size()),
                              computed.substr(9), where + " textbook");
            const struct {
                const char* probe;
                const char* plot;
            } values[] = {{"  spot", "light4.spot"},
                          {"  NdotL", "light4.NdotL"},
                          {"  k = max(R.V, 0)", "light4.RdotV"},
                          {"  att", "light4.att"}};
            for (const auto& value : values) {
                EXPECT_NEAR(probeLineValue(probe, value.probe), plot.value(row, value.plot),
                            kFourDecimals)
                    << where << " " << value.plot;
            }
        }
    }
}

TEST_F(PlotLine, AControlDragDrawsTheLineAndOpensThePlotWhoseCloseButtonTakesBothAway) {
    // Wide enough for the floor to show between the panel and the plot window.
    constexpr int kWidth = 1200, kHeight = 600;
    DemoProcess demo(
        display.name(), PHONG_BUILD_DIR, {},
        {"--keys", "rwp", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    ASSERT_TRUE(demo.waitForWindow());
    ASSERT_TRUE(demo.pressKey("F1"));
    ASSERT_TRUE(demo.movePointer(kWidth / 2, 5));
    const Image before = demo.grabNextFrame();
    ASSERT_EQ(before.width, kWidth) << "no frame came";
    // Across the front of the floor, left of where the plot window opens.
    constexpr int kFromX = 430, kToX = 630, kY = 470;
    ASSERT_TRUE(demo.keyDown("ctrl"));
    const bool dragged = demo.drag(kFromX, kY, kToX, kY);
    ASSERT_TRUE(demo.keyUp("ctrl"));
    ASSERT_TRUE(dragged);
    ASSERT_TRUE(demo.movePointer(kWidth / 2, 5));
    // The line in its colour over the floor, from end to end.
    const auto onTheLine = [&](const Image& picture) {
        int pixels = 0;
        for (int x = kFromX; x <= kToX; ++x) {
            const Rgb c = picture.at(x, kY);
            pixels += c.r == 255 && c.g == 255 && c.b == 76 ? 1 : 0;
        }
        return pixels;
    };
    // The plot window where it starts: the pixels that differ from before the drag, and those of
    // its curves' dark ground.
    const PanelRect plot = plotWindowStartPlace(1.0f, kWidth, kHeight);
    const auto plotArea = [&](const Image& picture, int& changed, int& dark) {
        changed = dark = 0;
        for (int y = static_cast<int>(plot.y); y < static_cast<int>(plot.y + plot.height); ++y) {
            for (int x = static_cast<int>(plot.x); x < static_cast<int>(plot.x + plot.width);
                 ++x) {
                const Rgb a = picture.at(x, y), b = before.at(x, y);
                changed += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
                dark += a.r == 20 && a.g == 20 && a.b == 20 ? 1 : 0;
            }
        }
    };
    const auto plotShown = [&](const Image& picture) {
        if (picture.width != kWidth || picture.height != kHeight) {
            return false;
        }
        int changed = 0, dark = 0;
        plotArea(picture, changed, dark);
        return onTheLine(picture) > (kToX - kFromX) * 9 / 10 &&
               changed > static_cast<int>(plot.width * plot.height) / 2 && dark > 20000;
    };
    // The drag ends as its last events reach the panel, a frame or more after they were sent.
    const Image shown = demo.grabWhen(plotShown);
    ASSERT_EQ(shown.width, kWidth) << "no frame came";
    EXPECT_GT(onTheLine(shown), (kToX - kFromX) * 9 / 10);
    int changed = 0, dark = 0;
    plotArea(shown, changed, dark);
    EXPECT_GT(changed, static_cast<int>(plot.width * plot.height) / 2);
    EXPECT_GT(dark, 20000);

    // Right of the panel, the picture is the one before the drag: no line, no window.
    const auto differing = [&](const Image& picture) {
        if (picture.width != kWidth || picture.height != kHeight) {
            return -1;
        }
        int pixels = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 360; x < kWidth; ++x) {
                const Rgb a = picture.at(x, y), b = before.at(x, y);
                pixels += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
            }
        }
        return pixels;
    };
    // The window's close button, at the right end of its title bar. On a machine so busy that
    // the program draws a frame a second, the click is made again, as a user would, while the
    // window stays.
    Image closed;
    for (int attempt = 0; attempt < 3 && differing(closed) != 0; ++attempt) {
        ASSERT_TRUE(demo.movePointer(static_cast<int>(plot.x + plot.width) - 11,
                                     static_cast<int>(plot.y) + 10));
        ASSERT_TRUE(demo.waitUntilDrawn());
        ASSERT_TRUE(demo.click());
        ASSERT_TRUE(demo.movePointer(kWidth / 2, 5));
        closed = demo.grabWhen([&](const Image& picture) { return differing(picture) == 0; },
                               kDeadlineSeconds / 3);
    }
    EXPECT_EQ(differing(closed), 0);
    EXPECT_EQ(demo.stop(), 0);
}
