#include "inspect/Probe.h"

#include "scene/SceneLights.h"
#include "scene/SceneObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

ProbeReportLine line(const std::string& label, const std::string& value,
                     ProbeLineTag tag = ProbeLineTag::Text, int light = -1) {
    std::string text = "  " + label;
    text.resize(std::max<size_t>(text.size() + 1, 27), ' ');
    return {tag, light, text + value};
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

const Vector3 kLightHues[kNumLights] = {
    {1.0, 1.0, 1.0},
    {1.0, 0.9, 0.1},
    {0.1, 0.9, 0.9},
    {1.0, 0.55, 0.1},
};

}  // namespace

Vector3 ProbeReport::difference() const {
    return drawn - computed;
}

Vector3 probeNormalColour() {
    return {0.3, 0.55, 1.0};
}

Vector3 probeViewerColour() {
    return {1.0, 0.3, 1.0};
}

Vector3 probeLightColour(int light) {
    return kLightHues[light % kNumLights];
}

Vector3 probeHalfwayColour(int light) {
    return 0.55 * kLightHues[light % kNumLights];
}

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
            return sample.drawInGroup < kSceneObjectCount ? kSceneObjectNames[sample.drawInGroup]
                                                          : "animated group";
        default:
            break;
    }
    // The markers are drawn for the enabled point lights only, in their order.
    int marker = 0;
    for (int i = 0; i < kNumPointLights; ++i) {
        if (theLights[i].IsEnabled && marker++ == sample.drawInGroup) {
            return "marker of light " + std::to_string(i + 1);
        }
    }
    return "light marker";
}

ProbeReport evaluateProbe(const ProbeSample& sample, int x, int y, bool gouraud, phView view,
                          int viewLight, const phGlobalLighting& global, const phLight* lights,
                          int lightCount, const unsigned char drawnRgb[3]) {
    ProbeReport report;
    report.x = x;
    report.y = y;
    report.hit = sample.hit;
    report.object = probeObjectName(sample);
    report.material = sample.material;
    report.gouraud = gouraud;
    report.halfway = global.UseHalfwayVector;
    report.view = view;
    report.viewLight = viewLight;
    report.drawn = Vector3(drawnRgb[0], drawnRgb[1], drawnRgb[2]);
    report.drawn = (1.0 / 255.0) * report.drawn;
    if (!sample.hit) {
        return report;
    }
    // The Phong fragment shader makes the interpolated normal unit length again.
    report.lighting =
        phEvaluateLighting(sample.P, unit(sample.N), sample.material, global, lights, lightCount);
    report.computed = phViewColour(view, report.lighting, viewLight);
    if (gouraud) {
        // The vertex shader lights each vertex; the rasteriser blends their colours.
        report.computed = Vector3();
        for (int k = 0; k < 3; ++k) {
            ProbeVertex& vertex = report.vertices[k];
            vertex.P = sample.vertexP[k];
            vertex.N = sample.vertexN[k];
            vertex.weight = sample.weights[k];
            const phLightingResult lit = phEvaluateLighting(vertex.P, vertex.N, sample.material,
                                                            global, lights, lightCount);
            vertex.colour = phViewColour(view, lit, viewLight);
            report.computed = report.computed + vertex.weight * vertex.colour;
        }
    }
    return report;
}

Vector3 amplifiedDifference(const Vector3& left, const Vector3& right, int amplification) {
    const auto channel = [amplification](double a, double b) {
        return std::min(1.0, amplification * std::fabs(a - b));
    };
    return {channel(left.x, right.x), channel(left.y, right.y), channel(left.z, right.z)};
}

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

std::string probeResultLine(const ProbeAnswer& answer) {
    if (!answer.differenceView) {
        return probeResultLine(answer.report);
    }
    return resultLine(answer.report.x, answer.report.y, "", answer.drawn, answer.computed);
}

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
        add(line("Me emissive", triple(m.EmissiveColor)));
        add(line("Ma ambient", triple(m.AmbientColor)));
        add(line("Md diffuse", triple(m.DiffuseColor)));
        add(line("Ms specular", triple(m.SpecularColor)));
        add(line("n exponent", number(m.SpecularExponent)));
        add(line("useFresnel", m.UseFresnel ? "1" : "0"));
        add(line("P eye position", triple(r.P)));
        add(line("N eye normal", triple(r.N), ProbeLineTag::Normal));
        add(line("V to the viewer", triple(r.V), ProbeLineTag::Viewer));
        add(line("E emissive", triple(r.E)));
        add(line("A global ambient", triple(r.A)));
        for (int i = 0; i < r.lightCount; ++i) {
            const phLightTerms& t = r.lights[i];
            const std::string name = "light " + std::to_string(i + 1);
            if (!t.used) {
                add(textLine("  " + name + ": off"));
                continue;
            }
            add(textLine("  " + name + ":"));
            add(line("  L to the light", triple(t.L), ProbeLineTag::ToLight, i));
            add(report.halfway
                    ? line("  H halfway", triple(t.H), ProbeLineTag::HalfwayOrReflected, i)
                    : line("  R reflected", triple(t.R), ProbeLineTag::HalfwayOrReflected, i));
            add(line("  NdotL", number(t.NdotL)));
            add(line(report.halfway ? "  k = max(N.H, 0)" : "  k = max(R.V, 0)", number(t.k)));
            add(line("  powOrOne(k, n)", number(t.highlight)));
            if (m.UseFresnel) {
                add(line("  F Schlick-Fresnel", triple(t.F)));
            }
            add(line("  spot", number(t.spot)));
            add(line("  att", number(t.att)));
            add(line("  f = att * spot", number(t.f)));
            add(line("  a ambient", triple(t.a)));
            add(line("  diffuse", triple(t.diffuse)));
            add(line("  s specular", triple(t.s)));
            add(line("  f * (a + diffuse + s)", triple(t.contribution)));
        }
        add(line("sum", triple(r.sum)));
        add(line("lit colour (clamped)", triple(r.colour)));
        if (report.gouraud) {
            for (int k = 0; k < 3; ++k) {
                const ProbeVertex& v = report.vertices[k];
                add(textLine("  vertex " + std::to_string(k + 1) + ":"));
                add(line("  P", triple(v.P)));
                add(line("  N", triple(v.N)));
                add(line("  colour", triple(v.colour)));
                add(line("  weight", number(v.weight)));
            }
        }
        add(line("computed", triple(report.computed)));
    }
    add(line("drawn", triple(report.drawn)));
    if (report.hit) {
        add(line("drawn - computed", triple(report.difference())));
    }
    add(textLine(probeResultLine(report)));
    return lines;
}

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

void readFramePixel(int x, int y, int width, int height, unsigned char rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (x >= 0 && y >= 0 && x < width && y < height) {
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
}

ProbeReport probeFramePixel(int x, int y, int width, int height, const float projection[16],
                            bool gouraud, phView view, int viewLight) {
    unsigned char drawn[3];
    readFramePixel(x, y, width, height, drawn);
    return probeScenePixel(x, y, width, height, projection, gouraud, view, viewLight, drawn);
}

ProbeReport probeScenePixel(int x, int y, int width, int height, const float projection[16],
                            bool gouraud, phView view, int viewLight,
                            const unsigned char drawnRgb[3]) {
    const ProbeSample sample = runProbePass(x, y, width, height, projection, gouraud);
    ProbeReport report = evaluateProbe(sample, x, y, gouraud, view, viewLight, theGlobalLighting,
                                       theLights, kNumLights, drawnRgb);
    if (x < 0 || y < 0 || x >= width || y >= height) {
        report.object =
            "outside the framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
    }
    return report;
}
