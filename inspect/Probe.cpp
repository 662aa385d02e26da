/*
 * Explains one pixel of the frame: what covers it, which lighting terms make its colour, and how
 * far the running shader departs from the textbook. A probe pass supplies a sample of the surface,
 * evaluateProbe computes the textbook's report from it, and takeShaderValues then overwrites the
 * shown values with the running shader's while the textbook's copies stay for comparison. The text
 * functions only read a finished report. The drawn colour has to be read before the pass is run,
 * and the shader can be evaluated only after the textbook's report exists, because it takes its
 * points from there.
 */
#include "inspect/Probe.h"

#include "inspect/ShaderTerms.h"
#include "scene/SceneLights.h"
#include "scene/SceneModel.h"
#include "scene/SceneObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    // A value that rounds to zero prints without a sign.
    return std::string(text) == "-0.0000" ? "0.0000" : text;
}

std::string triple(const Vector3& v) {
    return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

std::string spaced(const Vector3& v) {
    return number(v.x) + " " + number(v.y) + " " + number(v.z);
}

// Pads the label to 27 characters so that the values line up, and leaves at least one blank after
// a longer label. "  N eye normal" has 14 characters and gets 13 blanks.
ProbeReportLine line(const std::string& label, const std::string& value,
                     ProbeLineTag tag = ProbeLineTag::Text, int light = -1) {
    std::string text = "  " + label;
    text.resize(std::max<size_t>(text.size() + 1, 27), ' ');
    return {tag, light, text + value};
}

// The line with a mark in its first column, where a narrow probe window still shows it, when the
// shader's value and the textbook's differ by more than half a step of 1/255; the lines after
// the values say by how much, in words. Every line of a value begins with two blanks.
ProbeReportLine marked(ProbeReportLine line, const Vector3& shader, const Vector3& textbook) {
    // The largest channel decides. Text that comes in must not be empty, as its first character is
    // overwritten; the rest keeps its place, so a marked value stays in line with the others.
    const Vector3 d = shader - textbook;
    if (std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}) > kProbeHalfStep) {
        line.text[0] = '*';
    }
    return line;
}

// One number is spread over three equal channels, so factors and vectors are held to the same
// limit.
ProbeReportLine marked(const ProbeReportLine& line, double shader, double textbook) {
    return marked(line, Vector3(shader, shader, shader), Vector3(textbook, textbook, textbook));
}

ProbeReportLine textLine(const std::string& text) {
    return {ProbeLineTag::Text, -1, text};
}

std::string joinedLines(const std::vector<ProbeReportLine>& lines) {
    std::string text;
    for (const ProbeReportLine& line : lines) {
        text += line.text + "\n";
    }
    return text;
}

// "probe X,Y[ SIDE] drawn R G B computed R G B".
std::string resultLine(int x, int y, const std::string& side, const Vector3& drawn,
                       const Vector3& computed) {
    return "probe " + std::to_string(x) + "," + std::to_string(y) +
           (side.empty() ? "" : " " + side) + " drawn " + spaced(drawn) + " computed " +
           spaced(computed);
}

// Defined below, beside the comparison of the shader with the textbook.
void explainWithRunningShader(ProbeReport& report);

// Sized by kNumLights, so a light added there needs a hue of its own here; a row left out would
// hold only a default vector.
const Vector3 kLightHues[kNumLights] = {
    {1.0, 1.0, 1.0},
    {1.0, 0.9, 0.1},
    {0.1, 0.9, 0.9},
    {1.0, 0.55, 0.1},
};

}  // namespace

// Positive where the frame is brighter than the computed colour.
Vector3 ProbeReport::difference() const {
    return drawn - computed;
}

Vector3 probeNormalColour() {
    return {0.3, 0.55, 1.0};
}

Vector3 probeViewerColour() {
    return {1.0, 0.3, 1.0};
}

// The remainder keeps a large index within the table but not a negative one: light must be 0 or
// more. The light of -1 on a plain text line does not get here, since probeLineColour asks only
// for lines tagged with a light's vector.
Vector3 probeLightColour(int light) {
    return kLightHues[light % kNumLights];
}

// The light's own hue made darker, so that the two vectors of one light look related but can be
// told apart.
Vector3 probeHalfwayColour(int light) {
    return 0.55 * kLightHues[light % kNumLights];
}

// Turns the group and the draw within it into words. It reads the model and the lights as they are
// now, so the name holds only while they are as they were when the sample was taken.
std::string probeObjectName(const ProbeSample& sample) {
    if (!sample.hit) {
        return "nothing";
    }
    switch (sample.group) {
        case 0:
            return "floor grid";
        case 1:
            return "ripple surface";
        case 2:
            if (sceneModelShown()) {
                // A draw past the end of the materials still gets the model's name, without
                // reading beyond the list.
                return sample.drawInGroup < static_cast<int>(sceneModelMaterials().size())
                           ? "model " + sceneModelName() + ", material " +
                                 sceneModelMaterials()[sample.drawInGroup].name
                           : "model " + sceneModelName();
            }
            return sample.drawInGroup < kSceneObjectCount ? kSceneObjectNames[sample.drawInGroup]
                                                          : "animated group";
        default:
            break;
    }
    // The markers are drawn for the enabled point lights only, in their order.
    int marker = 0;
    for (int i = 0; i < kNumPointLights; ++i) {
        // The count moves on only for a light that is enabled, because the second test is not
        // evaluated for the others. With the first light off and the second on, draw 0 is the
        // marker of light 2.
        if (theLights[i].IsEnabled && marker++ == sample.drawInGroup) {
            return "marker of light " + std::to_string(i + 1);
        }
    }
    return "light marker";
}

namespace {
// applyTextureMap multiplies the lit colour by the texel; the views show their values alone.
void texturedColour(ProbeReport& report) {
    // Runs once after the colour has been built anew, in evaluateProbe and in takeShaderValues
    // alike; a second run on the same colour would multiply the texel in twice.
    if (report.texel.used && report.view == phView::LitColour) {
        report.computed = times(report.computed, report.texel.colour);
    }
}
}  // namespace

// Computes the textbook's report from the sample and the lighting records passed in, without
// running the shader. In Gouraud mode the terms at the pixel are still evaluated, for the report
// and the plot, although the colour then comes from the vertices.
ProbeReport evaluateProbe(const ProbeSample& sample, int x, int y, bool gouraud, phView view,
                          int viewLight, const phGlobalLighting& global, const phLight* lights,
                          int lightCount, const unsigned char drawnRgb[3]) {
    ProbeReport report;
    report.x = x;
    report.y = y;
    report.hit = sample.hit;
    report.object = probeObjectName(sample);
    // Without a hit the sample's group means nothing, and -1 matches none of the groups.
    report.group = sample.hit ? sample.group : -1;
    report.drawInGroup = sample.hit ? sample.drawInGroup : -1;
    report.material = sample.material;
    report.gouraud = gouraud;
    report.halfway = global.UseHalfwayVector;
    report.view = view;
    report.viewLight = viewLight;
    report.drawn = Vector3(drawnRgb[0], drawnRgb[1], drawnRgb[2]);
    // Bytes become 0..1, the range of the computed colour: 51 becomes 0.2.
    report.drawn = (1.0 / 255.0) * report.drawn;
    // A background report stops here, with its position, mode, view and drawn colour but no
    // lighting.
    if (!sample.hit) {
        return report;
    }
    // The Phong fragment shader makes the interpolated normal unit length again.
    report.lighting =
        phEvaluateLighting(sample.P, unit(sample.N), sample.material, global, lights, lightCount);
    report.computed = phViewColour(view, report.lighting, viewLight);
    // Copied before the shader's values can replace report.lighting; the marks and the list of
    // differences compare against this copy.
    report.textbook = report.lighting;
    if (gouraud) {
        // The vertex shader lights each vertex; the rasteriser blends their colours.
        report.computed = Vector3();
        for (int k = 0; k < 3; ++k) {
            ProbeVertex& vertex = report.vertices[k];
            vertex.P = sample.vertexP[k];
            // Taken as the sample gives it, with no unit() as at the pixel: the vertex shader is
            // handed the same normal.
            vertex.N = sample.vertexN[k];
            vertex.weight = sample.weights[k];
            const phLightingResult lit = phEvaluateLighting(vertex.P, vertex.N, sample.material,
                                                            global, lights, lightCount);
            vertex.colour = phViewColour(view, lit, viewLight);
            vertex.lighting = lit;
            // Kept apart from colour, which takeShaderValues overwrites.
            vertex.textbookColour = vertex.colour;
            // Adds up the blend by weight: weights of 0.5, 0.25 and 0.25 on reds of 1, 0 and 0.4
            // give 0.5 + 0 + 0.1 = 0.6.
            report.computed = report.computed + vertex.weight * vertex.colour;
        }
    }
    // The texture comes after the blend because it is applied to the pixel's lit colour, not to
    // the vertices' colours.
    report.texel = sample.texel;
    texturedColour(report);
    // Taken after the texture, so that it can be compared with a computed colour that has the
    // texel in it too.
    report.textbookComputed = report.computed;
    return report;
}

// Works channel by channel without a sign, so swapping the sides changes nothing. Amplified 8
// times, 0.5 against 0.45 gives 0.4, while 0.5 against 0.3 would give 1.6 and is cut to 1.
Vector3 amplifiedDifference(const Vector3& left, const Vector3& right, int amplification) {
    const auto channel = [amplification](double a, double b) {
        return std::min(1.0, amplification * std::fabs(a - b));
    };
    return {channel(left.x, right.x), channel(left.y, right.y), channel(left.z, right.z)};
}

// Returns false and leaves colour untouched for plain text, so the caller must have a colour of
// its own for such lines.
bool probeLineColour(const ProbeReportLine& line, Vector3& colour) {
    switch (line.tag) {
        case ProbeLineTag::Normal:
            colour = probeNormalColour();
            return true;
        case ProbeLineTag::Viewer:
            colour = probeViewerColour();
            return true;
        case ProbeLineTag::ToLight:
            colour = probeLightColour(line.light);
            return true;
        case ProbeLineTag::HalfwayOrReflected:
            colour = probeHalfwayColour(line.light);
            return true;
        case ProbeLineTag::Text:
            break;
    }
    return false;
}

std::string probeResultLine(const ProbeReport& report) {
    return resultLine(report.x, report.y, "", report.drawn, report.computed);
}

// In the difference view the pixel's colours are those of the amplified difference, which the
// answer holds itself; only the position comes from its report.
std::string probeResultLine(const ProbeAnswer& answer) {
    if (!answer.differenceView) {
        return probeResultLine(answer.report);
    }
    return resultLine(answer.report.x, answer.report.y, "", answer.drawn, answer.computed);
}

// Builds the whole report in reading order: material, point, terms of each light, sum, vertices,
// texel, colours, then the comparison in words. The result line must stay last, because the
// overload for an answer replaces the last line of each side. Inputs such as the material, P and N
// are never marked; values computed from them are marked where shader and textbook differ.
std::vector<ProbeReportLine> probeReportLines(const ProbeReport& report) {
    std::vector<ProbeReportLine> lines;
    const auto add = [&lines](const ProbeReportLine& line) { lines.push_back(line); };
    add(textLine("probe " + std::to_string(report.x) + "," + std::to_string(report.y) + ": " +
                 report.object + ", " + (report.gouraud ? "Gouraud shading" : "Phong shading") +
                 ", view " + phViewOf(report.view).name +
                 (report.view == phView::LitColour || report.view == phView::Normal
                      ? std::string()
                      : " of light " + std::to_string(report.viewLight + 1)) +
                 (report.side.empty() ? std::string() : ", " + report.side + " side")));
    if (report.hit) {
        const phMaterial& m = report.material;
        const phLightingResult& r = report.lighting;
        const phLightingResult& tr = report.textbook;
        add(line("Me emissive", triple(m.EmissiveColor)));
        add(line("Ma ambient", triple(m.AmbientColor)));
        add(line("Md diffuse", triple(m.DiffuseColor)));
        add(line("Ms specular", triple(m.SpecularColor)));
        add(line("n exponent", number(m.SpecularExponent)));
        add(line("useFresnel", m.UseFresnel ? "1" : "0"));
        add(line("P eye position", triple(r.P)));
        add(line("N eye normal", triple(r.N), ProbeLineTag::Normal));
        add(marked(line("V to the viewer", triple(r.V), ProbeLineTag::Viewer), r.V, tr.V));
        add(line("E emissive", triple(r.E)));
        add(line("A global ambient", triple(r.A)));
        for (int i = 0; i < r.lightCount; ++i) {
            const phLightTerms& t = r.lights[i];
            const phLightTerms& tt = tr.lights[i];
            const std::string name = "light " + std::to_string(i + 1);
            // A light that is off gets one line, and its terms are left out.
            if (!t.used) {
                add(textLine("  " + name + ": off"));
                continue;
            }
            add(textLine("  " + name + ":"));
            add(marked(line("  L to the light", triple(t.L), ProbeLineTag::ToLight, i), t.L,
                       tt.L));
            // The halfway switch decides which vector the highlight was computed from, so only
            // that one is listed; both share a tag and so a colour.
            add(report.halfway
                    ? marked(line("  H halfway", triple(t.H), ProbeLineTag::HalfwayOrReflected, i),
                             t.H, tt.H)
                    : marked(
                          line("  R reflected", triple(t.R), ProbeLineTag::HalfwayOrReflected, i),
                          t.R, tt.R));
            add(marked(line("  NdotL", number(t.NdotL)), t.NdotL, tt.NdotL));
            add(marked(
                line(report.halfway ? "  k = max(N.H, 0)" : "  k = max(R.V, 0)", number(t.k)), t.k,
                tt.k));
            add(marked(line("  powOrOne(k, n)", number(t.highlight)), t.highlight, tt.highlight));
            // Without Fresnel in the material, F plays no part and is not listed.
            if (m.UseFresnel) {
                add(marked(line("  F Schlick-Fresnel", triple(t.F)), t.F, tt.F));
            }
            add(marked(line("  spot", number(t.spot)), t.spot, tt.spot));
            add(marked(line("  att", number(t.att)), t.att, tt.att));
            add(marked(line("  f = att * spot", number(t.f)), t.f, tt.f));
            add(marked(line("  a ambient", triple(t.a)), t.a, tt.a));
            add(marked(line("  diffuse", triple(t.diffuse)), t.diffuse, tt.diffuse));
            add(marked(line("  s specular", triple(t.s)), t.s, tt.s));
            add(marked(line("  f * (a + diffuse + s)", triple(t.contribution)), t.contribution,
                       tt.contribution));
        }
        add(marked(line("sum", triple(r.sum)), r.sum, tr.sum));
        add(marked(line("lit colour (clamped)", triple(r.colour)), r.colour, tr.colour));
        if (report.gouraud) {
            for (int k = 0; k < 3; ++k) {
                const ProbeVertex& v = report.vertices[k];
                add(textLine("  vertex " + std::to_string(k + 1) + ":"));
                add(line("  P", triple(v.P)));
                add(line("  N", triple(v.N)));
                add(marked(line("  colour", triple(v.colour)), v.colour, v.textbookColour));
                add(line("  weight", number(v.weight)));
            }
        }
        if (report.texel.used) {
            add(line("texel " + std::to_string(report.texel.column) + "," +
                         std::to_string(report.texel.row) + " of " + report.texel.texture,
                     triple(report.texel.colour)));
        }
        add(marked(line("computed", triple(report.computed)), report.computed,
                   report.textbookComputed));
    }
    // Shown for the background as well, where the frame has a colour but there is nothing to
    // compare it with.
    add(line("drawn", triple(report.drawn)));
    if (report.hit) {
        add(line("drawn - computed", triple(report.difference())));
    }
    const std::string compared = probeShaderText(report);
    // Cuts the text into lines at the line feeds. Characters after the last one would be lost, so
    // each line that probeShaderText writes has to end with a line feed.
    for (size_t at = 0, end = 0; (end = compared.find('\n', at)) != std::string::npos;
         at = end + 1) {
        add(textLine(compared.substr(at, end - at)));
    }
    add(textLine(probeTextbookLine(report)));
    add(textLine(probeResultLine(report)));
    return lines;
}

// For the difference view, gives the full report of both sides and then the difference itself. The
// answer's own result line ends the list, as it does for a single report.
std::vector<ProbeReportLine> probeReportLines(const ProbeAnswer& answer) {
    if (!answer.differenceView) {
        return probeReportLines(answer.report);
    }
    const ProbeReport& left = answer.sides[0];
    const std::string amplified = "|left - right| * " + std::to_string(answer.amplification);
    std::vector<ProbeReportLine> lines = {textLine("probe " + std::to_string(left.x) + "," +
                                                   std::to_string(left.y) +
                                                   ": the difference of the sides, " + amplified)};
    for (const ProbeReport& side : answer.sides) {
        std::vector<ProbeReportLine> sideLines = probeReportLines(side);
        // The side's last line is its plain result line; it is replaced by one that names the
        // side, so that the two sides and the final difference can be told apart.
        sideLines.back() =
            textLine(resultLine(side.x, side.y, side.side, side.drawn, side.computed));
        lines.insert(lines.end(), sideLines.begin(), sideLines.end());
    }
    lines.push_back(textLine("  " + amplified + ":"));
    lines.push_back(line("  computed", triple(answer.computed)));
    lines.push_back(line("  drawn", triple(answer.drawn)));
    lines.push_back(line("  drawn - computed", triple(answer.drawn - answer.computed)));
    lines.push_back(textLine(probeResultLine(answer)));
    return lines;
}

std::string probeReportText(const ProbeReport& report) {
    return joinedLines(probeReportLines(report));
}

std::string probeReportText(const ProbeAnswer& answer) {
    return joinedLines(probeReportLines(answer));
}

// Reads one pixel from the framebuffer bound for reading. A pixel outside gives black instead of
// an undefined value.
void readFramePixel(int x, int y, int width, int height, unsigned char rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (x >= 0 && y >= 0 && x < width && y < height) {
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        // With an alignment of 1 the three bytes are packed without padding. The earlier setting
        // is put back, as it is shared state of the context that other reads may depend on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL counts rows from the bottom and the probe from the top: in a frame 600 high, row
        // 0 is read at 599 and row 599 at 0.
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
}

// Reads the colour first and then explains it; with the order turned round, the read could find
// what the probe pass has drawn or bound.
ProbeReport probeFramePixel(int x, int y, int width, int height, const float projection[16],
                            bool gouraud, phView view, int viewLight) {
    unsigned char drawn[3];
    readFramePixel(x, y, width, height, drawn);
    return probeScenePixel(x, y, width, height, projection, gouraud, view, viewLight, drawn);
}

// The same explanation for a colour that the caller already has, so nothing is read from the frame
// here. The textbook's report comes first and the shader's values go over it.
ProbeReport probeScenePixel(int x, int y, int width, int height, const float projection[16],
                            bool gouraud, phView view, int viewLight,
                            const unsigned char drawnRgb[3]) {
    const ProbeSample sample = runProbePass(x, y, width, height, projection, gouraud);
    ProbeReport report = evaluateProbe(sample, x, y, gouraud, view, viewLight, theGlobalLighting,
                                       theLights, kNumLights, drawnRgb);
    // evaluateProbe does not know the framebuffer's size, so the name for a pixel outside is put
    // in afterwards.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        report.object =
            "outside the framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
    }
    explainWithRunningShader(report);
    return report;
}

// A setting shared by the single probe and the plot: both copy it into their reports, and the text
// functions read the copy, so a finished report does not change with it.
bool probeShadersKept = false;

namespace {

double largestDifference(const Vector3& a, const Vector3& b) {
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

// One value of the shader beside the textbook's, under the report's name for it.
struct Compared {
    std::string name;
    Vector3 shader, textbook;
    // A factor is held with three equal channels, and one of them is enough to print.
    bool vector;  // shown as a triple; a factor otherwise
};

// Pairs the values of the shader and the textbook in the order in which they are computed, so that
// the first entry that differs is near the cause of those after it.
std::vector<Compared> comparedValues(const ProbeReport& report) {
    const phLightingResult& s = report.lighting;
    const phLightingResult& t = report.textbook;
    const auto factor = [](double value) { return Vector3(value, value, value); };
    std::vector<Compared> values = {{"V", s.V, t.V, true}};
    for (int i = 0; i < t.lightCount; ++i) {
        const phLightTerms& a = s.lights[i];
        const phLightTerms& b = t.lights[i];
        // The textbook's flag decides, so a light that is off adds no entries.
        if (!b.used) {
            continue;
        }
        const std::string light = " of light " + std::to_string(i + 1);
        const std::vector<Compared> terms = {
            {"L", a.L, b.L, true},
            report.halfway ? Compared{"H", a.H, b.H, true} : Compared{"R", a.R, b.R, true},
            {"NdotL", factor(a.NdotL), factor(b.NdotL), false},
            {"k", factor(a.k), factor(b.k), false},
            {"powOrOne(k, n)", factor(a.highlight), factor(b.highlight), false},
            {"F", a.F, b.F, true},
            {"spot", factor(a.spot), factor(b.spot), false},
            {"att", factor(a.att), factor(b.att), false},
            {"f", factor(a.f), factor(b.f), false},
            {"ambient a", a.a, b.a, true},
            {"diffuse", a.diffuse, b.diffuse, true},
            {"specular s", a.s, b.s, true},
            {"f * (a + diffuse + s)", a.contribution, b.contribution, true},
        };
        for (const Compared& term : terms) {
            values.push_back({term.name + light, term.shader, term.textbook, term.vector});
        }
    }
    // Comes last and belongs to no light: it is the result of all the terms before it.
    values.push_back({"lit colour", s.colour, t.colour, true});
    return values;
}

// Runs the lighting code in use at the report's point (and vertices) and takes its values; the
// report keeps the textbook's where it cannot run.
void explainWithRunningShader(ProbeReport& report) {
    // Set before the early returns, so that a background report can also say that a reload was
    // refused.
    report.shadersKept = probeShadersKept;
    if (!report.hit) {
        return;
    }
    phLightingResult atPixel;
    // One point, with the textbook's result for it passed along. Where this fails, the report
    // still holds the textbook's values and shaderRan is left unset.
    if (!evaluateShaderTerms(&report.lighting.P, &report.lighting.N, 1, report.material,
                             &report.textbook, &atPixel)) {
        return;
    }
    phLightingResult atVertices[3];
    // The vertices are a second evaluation of three points, with their normals as the vertex
    // shader gets them.
    if (report.gouraud) {
        Vector3 P[3], N[3];
        phLightingResult textbook[3];
        for (int k = 0; k < 3; ++k) {
            P[k] = report.vertices[k].P;
            N[k] = report.vertices[k].N;
            textbook[k] = report.vertices[k].lighting;
        }
        // Returns before anything is taken over, so that a report does not mix the shader's values
        // at the pixel with the textbook's at the vertices.
        if (!evaluateShaderTerms(P, N, 3, report.material, textbook, atVertices)) {
            return;
        }
    }
    // In Phong mode atVertices holds nothing of use, and takeShaderValues does not read it then.
    takeShaderValues(report, atPixel, atVertices);
}

Vector3 clamped(const Vector3& v) {
    const auto unit = [](double c) { return std::min(1.0, std::max(0.0, c)); };
    return {unit(v.x), unit(v.y), unit(v.z)};
}

}  // namespace

// Puts the shader's values in the place of the textbook's and builds the computed colour anew from
// them. The fields textbook, textbookComputed and each vertex's textbookColour stay as they were.
// The vertices' results may be null in Phong mode; in Gouraud mode there must be three, in the
// order of report.vertices.
void takeShaderValues(ProbeReport& report, const phLightingResult& atPixel,
                      const phLightingResult* atVertices) {
    report.shaderRan = true;
    report.lighting = atPixel;
    report.computed = phViewColour(report.view, atPixel, report.viewLight);
    if (report.gouraud) {
        report.computed = Vector3();
        for (int k = 0; k < 3; ++k) {
            ProbeVertex& vertex = report.vertices[k];
            vertex.lighting = atVertices[k];
            vertex.colour = phViewColour(report.view, atVertices[k], report.viewLight);
            // The weights are still those of the sample: only the colours at the vertices change,
            // not how they are blended.
            report.computed = report.computed + vertex.weight * vertex.colour;
        }
    }
    texturedColour(report);
}

// Says in words where the shader departs from the textbook, or why that cannot be said. The terms
// compared are those at the pixel's point, in Gouraud mode too.
std::string probeShaderText(const ProbeReport& report) {
    if (!report.hit) {
        return report.shadersKept
                   ? "  the last reload was refused: the shaders explained are those kept in use\n"
                   : "";
    }
    std::string text;
    if (report.shadersKept) {
        text += "  the last reload was refused: the shaders explained are those kept in use\n";
    }
    if (!report.shaderRan) {
        return text +
               "  the running shader could not be evaluated here: the values are the "
               "textbook's\n";
    }
    text += "  the values are the running shader's; the textbook's where they differ (*):\n";
    int differing = 0;
    for (const Compared& value : comparedValues(report)) {
        // The same limit as for the marks in the report, so that rounding too small to move a
        // colour by half a step is not reported as a difference.
        if (largestDifference(value.shader, value.textbook) <= kProbeHalfStep) {
            continue;
        }
        ++differing;
        const auto shown = [&value](const Vector3& v) {
            return value.vector ? triple(v) : number(v.x);
        };
        text += "  * your shader's " + value.name + " here is " + shown(value.shader) +
                "; the textbook's is " + shown(value.textbook) + "\n";
    }
    // An edit outside the function of one light shows in the colour but in none of the terms.
    const Vector3 beyond = report.lighting.colour - clamped(report.lighting.sum);
    if (largestDifference(beyond, Vector3()) > kProbeHalfStep) {
        ++differing;
        text += "  * the shader adds something its terms do not show: its colour is " +
                triple(beyond) + " more than its terms' sum, clamped\n";
    }
    if (differing == 0) {
        text += "  (none: the shader and the textbook agree here)\n";
    }
    return text;
}

// Gives the textbook's colour for the pixel whether or not the shader ran, with the texel or the
// vertices' blend already in it.
std::string probeTextbookLine(const ProbeReport& report) {
    return "textbook " + std::to_string(report.x) + "," + std::to_string(report.y) + " " +
           number(report.textbookComputed.x) + " " + number(report.textbookComputed.y) + " " +
           number(report.textbookComputed.z);
}
