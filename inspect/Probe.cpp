/*
 * Works out what the lighting model gives at one framebuffer pixel and sets it beside the colour
 * that was drawn there. probeFramePixel reads the drawn colour, has the probe pass find the
 * surface, and hands both to evaluateProbe, which touches no OpenGL and fills a ProbeReport. The
 * text functions turn that report into lines. Lights count from 0 in the data and from 1 in the
 * text.
 */
#include "inspect/Probe.h"

#include "scene/SceneLights.h"
#include "scene/SceneObjects.h"

#include <cmath>
#include <cstdio>

namespace {

std::string number(double value) {
    char text[32];
    // For example, -0.00003 formats as "-0.0000" and is returned as "0.0000".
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

std::string line(const std::string& label, const std::string& value) {
    std::string text = "  " + label;
    // Values start at column 27, counted from 0, and a longer label still gets one space: "  sum"
    // is 5 characters, so 22 spaces follow it.
    text.resize(std::max<size_t>(text.size() + 1, 27), ' ');
    return text + value + "\n";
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
    // The light's own hue at 55 percent, so that this arrow matches the one of L and can still be
    // told from it.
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
    // A light that is off takes no marker number, because the && stops before the count: with
    // light 1 off and light 2 on, draw 0 is the marker of light 2.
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
    // Bytes 0..255 become 0..1, the scale of the model's colours; 51 gives 0.2.
    report.drawn = (1.0 / 255.0) * report.drawn;
    // Without a surface the report ends here with the drawn colour, and the computed one keeps its
    // start value.
    if (!sample.hit) {
        return report;
    }
    // The Phong fragment shader makes the interpolated normal unit length again.
    report.lighting =
        phEvaluateLighting(sample.P, unit(sample.N), sample.material, global, lights, lightCount);
    report.computed = phViewColour(view, report.lighting, viewLight);
    // In Gouraud mode the per-pixel lighting above stays in the report, but the computed colour is
    // replaced by the blend of three vertex colours. With weights 0.5, 0.25 and 0.25 and red
    // values 1.0, 0.2 and 0.6, the red is 0.5 + 0.05 + 0.15 = 0.7.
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

std::string probeResultLine(const ProbeReport& report) {
    return "probe " + std::to_string(report.x) + "," + std::to_string(report.y) + " drawn " +
           spaced(report.drawn) + " computed " + spaced(report.computed);
}

std::string probeReportText(const ProbeReport& report) {
    // The lit colour and the normal do not belong to one light, so the text names a light only for
    // the other views; viewLight 1 reads "of light 2".
    std::string text = "probe " + std::to_string(report.x) + "," + std::to_string(report.y) +
                       ": " + report.object + ", " +
                       (report.gouraud ? "Gouraud shading" : "Phong shading") + ", view " +
                       phViewOf(report.view).name +
                       (report.view == phView::LitColour || report.view == phView::Normal
                            ? std::string()
                            : " of light " + std::to_string(report.viewLight + 1)) +
                       "\n";
    if (report.hit) {
        const phMaterial& m = report.material;
        const phLightingResult& r = report.lighting;
        text += line("Me emissive", triple(m.EmissiveColor));
        text += line("Ma ambient", triple(m.AmbientColor));
        text += line("Md diffuse", triple(m.DiffuseColor));
        text += line("Ms specular", triple(m.SpecularColor));
        text += line("n exponent", number(m.SpecularExponent));
        text += line("useFresnel", m.UseFresnel ? "1" : "0");
        text += line("P eye position", triple(r.P));
        text += line("N eye normal", triple(r.N));
        text += line("V to the viewer", triple(r.V));
        text += line("E emissive", triple(r.E));
        text += line("A global ambient", triple(r.A));
        for (int i = 0; i < r.lightCount; ++i) {
            const phLightTerms& t = r.lights[i];
            const std::string name = "light " + std::to_string(i + 1);
            if (!t.used) {
                text += "  " + name + ": off\n";
                continue;
            }
            text += "  " + name + ":\n";
            text += line("  L to the light", triple(t.L));
            // The same flag picks the vector here and the label of k below, so H stands with N.H
            // and R with R.V.
            text += report.halfway ? line("  H halfway", triple(t.H))
                                   : line("  R reflected", triple(t.R));
            text += line("  NdotL", number(t.NdotL));
            text += line(report.halfway ? "  k = max(N.H, 0)" : "  k = max(R.V, 0)", number(t.k));
            text += line("  powOrOne(k, n)", number(t.highlight));
            if (m.UseFresnel) {
                text += line("  F Schlick-Fresnel", triple(t.F));
            }
            text += line("  spot", number(t.spot));
            text += line("  att", number(t.att));
            text += line("  f = att * spot", number(t.f));
            text += line("  a ambient", triple(t.a));
            text += line("  diffuse", triple(t.diffuse));
            text += line("  s specular", triple(t.s));
            text += line("  f * (a + diffuse + s)", triple(t.contribution));
        }
        text += line("sum", triple(r.sum));
        text += line("lit colour (clamped)", triple(r.colour));
        if (report.gouraud) {
            // The weights printed here are the ones evaluateProbe blended with, so "computed"
            // below can be checked by hand from these three blocks.
            for (int k = 0; k < 3; ++k) {
                const ProbeVertex& v = report.vertices[k];
                const std::string name = "vertex " + std::to_string(k + 1);
                text += "  " + name + ":\n";
                text += line("  P", triple(v.P));
                text += line("  N", triple(v.N));
                text += line("  colour", triple(v.colour));
                text += line("  weight", number(v.weight));
            }
        }
        text += line("computed", triple(report.computed));
    }
    text += line("drawn", triple(report.drawn));
    // On a miss no colour was computed, so a difference would only repeat the drawn colour.
    if (report.hit) {
        text += line("drawn - computed", triple(report.difference()));
    }
    return text + probeResultLine(report) + "\n";
}

ProbeReport probeFramePixel(int x, int y, int width, int height, const float projection[16],
                            bool gouraud, phView view, int viewLight) {
    unsigned char drawn[3] = {0, 0, 0};
    // Outside the framebuffer nothing is read and the drawn colour stays black.
    if (x >= 0 && y >= 0 && x < width && y < height) {
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        // One RGB pixel is a row of 3 bytes, just what the array holds, so rows are packed without
        // padding; the alignment found before is put back after the read.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL counts rows from the bottom: in a framebuffer 600 high, y = 0 reads row 599.
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, drawn);
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    const ProbeSample sample = runProbePass(x, y, width, height, projection, gouraud);
    ProbeReport report = evaluateProbe(sample, x, y, gouraud, view, viewLight, theGlobalLighting,
                                       theLights, kNumLights, drawn);
    // The pass answers such a pixel with a plain miss, named "nothing"; this replaces the name by
    // the reason.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        report.object =
            "outside the framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
    }
    return report;
}
