/*
 * Turns a line across the drawn frame into a table of lighting values, and the table into text or
 * single curve values. The two end pixels become a list of pixels; those inside the framebuffer
 * pass in pieces through a read of the drawn colour, one probe pass and the textbook's evaluation,
 * after which the running shader's values replace the textbook's where it can run. Results go back
 * to the table by stored row index, so the rows keep the order of the line. The text and curve
 * functions then take their values from the rows and evaluate no lighting again.
 */
#include "inspect/Plot.h"

#include "inspect/ShaderTerms.h"
#include "scene/SceneLights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// a * b / c rounded to the nearest whole number, halves up, for any signs of a and b (c > 0).
int roundedRatio(long long a, long long b, long long c) {
    // Adding c before dividing by 2c makes the rounding a floor: 1 * 1 / 2 gives floor(4 / 4) = 1,
    // and 1 * -1 / 2 gives floor(0 / 4) = 0, so both halves go up.
    const long long twice = 2 * a * b + c;
    // Whole-number division in C++ drops the fraction towards zero, hence the separate case for
    // negatives below: -14 over 8 becomes -((14 + 7) / 8) = -2, where a plain division would give
    // -1.
    const long long denominator = 2 * c;
    // Division that rounds towards minus infinity.
    return static_cast<int>(twice >= 0 ? twice / denominator
                                       : -((-twice + denominator - 1) / denominator));
}

// The running shader at every report's point, and in Gouraud mode at its three vertices, in one
// evaluation; the reports keep the textbook's values where it cannot run.
void explainWithRunningShader(std::vector<ProbeReport>& reports) {
    // Points lie back to back: one for a hit in Phong mode, four in Gouraud mode (the pixel, then
    // its three vertices). The textbook's results are pushed in step, so one index means the same
    // point in all the arrays.
    std::vector<ShaderTermPoint> points;
    std::vector<phLightingResult> textbook;
    for (ProbeReport& report : reports) {
        report.shadersKept = probeShadersKept;
        // A report without a surface has no point to light. It adds nothing here, and the loop
        // that hands the values out must skip it too.
        if (!report.hit) {
            continue;
        }
        points.push_back({report.lighting.P, report.lighting.N, report.material});
        textbook.push_back(report.textbook);
        for (int k = 0; report.gouraud && k < 3; ++k) {
            points.push_back({report.vertices[k].P, report.vertices[k].N, report.material});
            textbook.push_back(report.vertices[k].lighting);
        }
    }
    std::vector<phLightingResult> shader(points.size());
    // A piece that shows only background leaves the list empty, and then there is nothing to
    // evaluate.
    if (points.empty() || !evaluateShaderTermPoints(points.data(), static_cast<int>(points.size()),
                                                    textbook.data(), shader.data())) {
        return;
    }
    // Walks the reports in the order in which the points were pushed. In Gouraud mode the second
    // hit starts at index 4 and its vertices are at 5 to 7; a different step here would give
    // reports each other's values.
    size_t at = 0;
    for (ProbeReport& report : reports) {
        if (report.hit) {
            takeShaderValues(report, shader[at], report.gouraud ? &shader[at + 1] : nullptr);
            at += report.gouraud ? 4 : 1;
        }
    }
}

// The braces fill PlotLightValues by position, so this order must follow its fields.
PlotLightValues lightValues(const phLightTerms& t) {
    return {t.used, t.diffuse, t.s, t.spot, t.att, t.NdotL, t.k};
}

// A value such as -0.00003 would print as -0.0000; the sign is dropped so that zero has one form
// in the table.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return std::string(text) == "-0.0000" ? "0.0000" : text;
}

// The shader's value, and after a slash the textbook's where the two differ by more than half a
// step of 1/255.
std::string compared(double shader, double textbook) {
    // Half a step is about 0.002: 0.5 beside 0.503 prints as 0.5000/0.5030, while 0.5 beside 0.501
    // prints as 0.5000 alone.
    return std::fabs(shader - textbook) > kProbeHalfStep ? number(shader) + "/" + number(textbook)
                                                         : number(shader);
}

void addColumn(std::string& line, const std::string& text) {
    line += " " + text;
}

void addColour(std::string& line, const Vector3& shader, const Vector3& textbook) {
    addColumn(line, compared(shader.x, textbook.x));
    addColumn(line, compared(shader.y, textbook.y));
    addColumn(line, compared(shader.z, textbook.z));
}

const char* const kChannels[] = {".r", ".g", ".b"};

// The columns of each light after the colours, in the order of lightColumns below.
std::string lightHeader(int light, bool halfway) {
    const std::string name = " light" + std::to_string(light + 1) + ".";
    std::string header;
    // Two colours of three channels and the four single values after them make ten names, which
    // must stay equal to kLightColumns and in the order that addLightColumns writes.
    for (const char* term : {"diffuse", "specular"}) {
        for (const char* channel : kChannels) {
            header += name + term + channel;
        }
    }
    return header + name + "spot" + name + "att" + name + "NdotL" + name +
           (halfway ? "NdotH" : "RdotV");
}
constexpr int kLightColumns = 10;

void addLightColumns(std::string& line, const PlotLightValues& shader,
                     const PlotLightValues& textbook) {
    // A light that is off still fills its ten columns, which keeps the values of later lights
    // under their own names.
    if (!textbook.used) {
        for (int column = 0; column < kLightColumns; ++column) {
            addColumn(line, "off");
        }
        return;
    }
    addColour(line, shader.diffuse, textbook.diffuse);
    addColour(line, shader.specular, textbook.specular);
    addColumn(line, compared(shader.spot, textbook.spot));
    addColumn(line, compared(shader.att, textbook.att));
    addColumn(line, compared(shader.NdotL, textbook.NdotL));
    addColumn(line, compared(shader.k, textbook.k));
}

double largest(const Vector3& v) {
    return std::max({v.x, v.y, v.z});
}

}  // namespace

// Steps along the longer side, so neighbouring pixels touch and none repeats. From (0, 0) to (4,
// 2) there are four steps and the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
std::vector<FramePixel> plotLinePixels(int x1, int y1, int x2, int y2) {
    // Widened before subtracting, since the difference of two far apart ints may not fit an int.
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    std::vector<FramePixel> pixels;
    pixels.reserve(static_cast<size_t>(steps) + 1);
    pixels.push_back({x1, y1});
    // Equal ends give zero steps: the loop does not run, nothing is divided by zero, and the line
    // is its one pixel.
    for (long long k = 1; k <= steps; ++k) {
        pixels.push_back({x1 + roundedRatio(k, dx, steps), y1 + roundedRatio(k, dy, steps)});
    }
    return pixels;
}

// Leaves inside at its default of true, so it suits only reports of pixels within the framebuffer;
// plotFrameLine writes the other rows itself.
PlotRow plotRowOf(const ProbeReport& report) {
    PlotRow row;
    row.x = report.x;
    row.y = report.y;
    row.hit = report.hit;
    row.object = report.object;
    row.drawn = report.drawn;
    row.computed = report.computed;
    row.textbookComputed = report.textbookComputed;
    row.shaderRan = report.shaderRan;
    row.shadersKept = report.shadersKept;
    // Bounded by the row's arrays and by the lights evaluated; entries past either keep used =
    // false and read as off.
    for (int i = 0; i < kNumLights && i < report.textbook.lightCount; ++i) {
        row.shader[i] = lightValues(report.lighting.lights[i]);
        row.textbook[i] = lightValues(report.textbook.lights[i]);
    }
    return row;
}

PlotTable plotFrameLine(int x1, int y1, int x2, int y2, int width, int height,
                        const float projection[16], bool gouraud, phView view, int viewLight) {
    PlotTable table;
    table.x1 = x1;
    table.y1 = y1;
    table.x2 = x2;
    table.y2 = y2;
    table.gouraud = gouraud;
    // The switch is stored with the rows, so that a later change of it cannot rename the cosine of
    // values already computed.
    table.halfway = theGlobalLighting.UseHalfwayVector;
    table.view = view;
    table.viewLight = viewLight;
    const std::vector<FramePixel> pixels = plotLinePixels(x1, y1, x2, y2);
    table.rows.resize(pixels.size());
    std::vector<FramePixel> piece;
    std::vector<size_t> rowOf;
    std::vector<unsigned char> drawn;
    std::vector<ProbeReport> reports;
    // The outer loop has no step of its own: the inner one moves first on until the piece is full
    // or the line ends. Pixels outside get their row but take no room in the piece, so rowOf
    // records which row each pixel of the piece belongs to.
    for (size_t first = 0; first < pixels.size();) {
        piece.clear();
        rowOf.clear();
        for (; first < pixels.size() && piece.size() < static_cast<size_t>(kPlotPiecePixels);
             ++first) {
            const FramePixel& p = pixels[first];
            PlotRow& row = table.rows[first];
            row.x = p.x;
            row.y = p.y;
            row.inside = p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
            if (row.inside) {
                piece.push_back(p);
                rowOf.push_back(first);
            } else {
                row.object = "outside the framebuffer";
            }
        }
        // The frame's colours before the pass, which draws into a framebuffer of its own.
        drawn.resize(piece.size() * 3);
        // Three bytes a pixel, packed in the order of the piece: pixel k starts at byte 3 * k, and
        // evaluateProbe is handed the same offset below.
        for (size_t k = 0; k < piece.size(); ++k) {
            readFramePixel(piece[k].x, piece[k].y, width, height, &drawn[3 * k]);
        }
        const std::vector<ProbeSample> samples =
            runProbePassAt(piece, width, height, projection, gouraud);
        reports.clear();
        for (size_t k = 0; k < piece.size(); ++k) {
            reports.push_back(evaluateProbe(samples[k], piece[k].x, piece[k].y, gouraud, view,
                                            viewLight, theGlobalLighting, theLights, kNumLights,
                                            &drawn[3 * k]));
        }
        // Must follow evaluateProbe for the whole piece, since the shader is run at the points
        // which that has put in the reports.
        explainWithRunningShader(reports);
        for (size_t k = 0; k < piece.size(); ++k) {
            table.rows[rowOf[k]] = plotRowOf(reports[k]);
        }
    }
    return table;
}

std::string plotTermName(PlotTerm term, bool halfway) {
    switch (term) {
        case PlotTerm::Red:
            return "red";
        case PlotTerm::Green:
            return "green";
        case PlotTerm::Blue:
            return "blue";
        case PlotTerm::Diffuse:
            return "diffuse";
        case PlotTerm::Specular:
            return "specular";
        case PlotTerm::Spot:
            return "spot";
        case PlotTerm::Attenuation:
            return "attenuation";
        case PlotTerm::NdotL:
            return "N.L";
        case PlotTerm::SpecularCosine:
            break;
    }
    return halfway ? "N.H" : "R.V";
}

// Writes value only when it returns true. The computed colour needs just a surface; the other
// terms also need a light that is in range and on.
bool plotValue(const PlotRow& row, PlotTerm term, int light, bool textbook, double& value) {
    if (!row.hit) {
        return false;
    }
    const Vector3& computed = textbook ? row.textbookComputed : row.computed;
    switch (term) {
        case PlotTerm::Red:
            value = computed.x;
            return true;
        case PlotTerm::Green:
            value = computed.y;
            return true;
        case PlotTerm::Blue:
            value = computed.z;
            return true;
        default:
            break;
    }
    // The textbook's flag decides for both kinds of value, so the shader's curve and the
    // textbook's have their gaps at the same rows.
    if (light < 0 || light >= kNumLights || !row.textbook[light].used) {
        return false;
    }
    const PlotLightValues& t = textbook ? row.textbook[light] : row.shader[light];
    switch (term) {
        case PlotTerm::Diffuse:
            value = largest(t.diffuse);
            break;
        case PlotTerm::Specular:
            value = largest(t.specular);
            break;
        case PlotTerm::Spot:
            value = t.spot;
            break;
        case PlotTerm::Attenuation:
            value = t.att;
            break;
        case PlotTerm::NdotL:
            value = t.NdotL;
            break;
        // The colour channels have returned above, so what is left here is the highlight's cosine.
        default:
            value = t.k;
            break;
    }
    return true;
}

std::string plotTableText(const PlotTable& table) {
    // One row with the shader's values is enough for the heading to speak of them.
    const bool shaderRan = std::any_of(table.rows.begin(), table.rows.end(),
                                       [](const PlotRow& row) { return row.shaderRan; });
    const bool anySurface = std::any_of(table.rows.begin(), table.rows.end(),
                                        [](const PlotRow& row) { return row.hit; });
    std::string text = "plot " + std::to_string(table.x1) + "," + std::to_string(table.y1) +
                       " to " + std::to_string(table.x2) + "," + std::to_string(table.y2) + ": " +
                       std::to_string(table.rows.size()) + " pixels, " +
                       (table.gouraud ? "Gouraud shading" : "Phong shading") + ", view " +
                       phViewOf(table.view).name;
    // The lit colour and the normal belong to no single light, so the heading names one only for
    // the other views.
    if (table.view != phView::LitColour && table.view != phView::Normal) {
        text += " of light " + std::to_string(table.viewLight + 1);
    }
    if (!anySurface) {
        text += "; no surface along it";
    } else if (shaderRan) {
        text += "; the running shader's values, a/b where the textbook's b differs";
    } else {
        text += "; the running shader could not be evaluated: the textbook's values";
    }
    if (!table.rows.empty() && table.rows.front().shadersKept) {
        text += "; the last reload was refused: the shaders explained are those kept in use";
    }
    text += "\nx y drawn.r drawn.g drawn.b computed.r computed.g computed.b";
    for (int i = 0; i < kNumLights; ++i) {
        text += lightHeader(i, table.halfway);
    }
    // The object comes last because its name may hold blanks, as "floor grid" does; a reader can
    // split the columns before it at blanks.
    text += " object\n";
    for (const PlotRow& row : table.rows) {
        std::string line = std::to_string(row.x) + " " + std::to_string(row.y);
        // A row outside has neither a drawn nor a computed colour, so its line stops after the
        // position.
        if (!row.inside) {
            text += line + " outside the framebuffer\n";
            continue;
        }
        addColumn(line, number(row.drawn.x));
        addColumn(line, number(row.drawn.y));
        addColumn(line, number(row.drawn.z));
        // Background has a drawn colour but nothing was lit, so its line ends after the three
        // drawn columns.
        if (!row.hit) {
            text += line + " background\n";
            continue;
        }
        addColour(line, row.computed, row.textbookComputed);
        for (int i = 0; i < kNumLights; ++i) {
            addLightColumns(line, row.shader[i], row.textbook[i]);
        }
        text += line + " " + row.object + "\n";
    }
    return text;
}
