#pragma once
// The pixel probe: for one pixel of the frame just drawn, the lighting model's values there
// (inspect/ProbePass finds the surface, the lighting module's CPU model evaluates it), held
// against the colour read back from the frame. The shell probes after drawing a frame: the
// pixel clicked in the window, and the pixels of --probe after the last frame. The report and
// its text are functions of their inputs, so they are tested without a context.

#include "inspect/ProbePass.h"
#include "lighting/phLightingModel.h"

#include <string>
#include <vector>

// One vertex of the triangle under the pixel, in Gouraud mode.
struct ProbeVertex {
    Vector3 P;
    Vector3 N;
    Vector3 colour;  // what the view (the lit colour, by default) gives at this vertex
    double weight = 0.0;
    phLightingResult lighting;  // the values at the vertex
    Vector3 textbookColour;     // colour as the textbook formulas give it
};

struct ProbeReport {
    int x = 0;  // framebuffer pixel, from the top left
    int y = 0;
    std::string side;    // "left" or "right" on a side of the split view; empty without it
    bool hit = false;    // a surface covers it; without one only the drawn colour is known
    std::string object;  // what covers it
    int group = -1;      // the draw that covers it (inspect/ProbePass), -1 for none
    int drawInGroup = -1;
    phMaterial material;
    bool gouraud = false;
    bool halfway = false;  // the halfway switch: H and N.H, else R and R.V
    phView view = phView::LitColour;
    int viewLight = 0;           // the light that the views of one light show
    phLightingResult lighting;   // at the pixel's position with its unit normal
    ProbeVertex vertices[3];     // Gouraud mode: the triangle's vertices
    Vector3 computed;            // the model's colour for this pixel, mode and view
    Vector3 drawn;               // read back, 0..1
    Vector3 difference() const;  // drawn - computed
    // The values above are the running shader's once it has been evaluated at the pixel
    // (inspect/ProbeShader); until then, and where it cannot be, the textbook's.
    bool shaderRan = false;
    bool shadersKept = false;   // a refused reload left the previous shaders in use
    phLightingResult textbook;  // the CPU model of the textbook formulas at the pixel
    Vector3 textbookComputed;   // the textbook's colour for this pixel, mode and view
    // On a learner's textured model: the texel, by which applyTextureMap multiplies the lit
    // colour (the computed colours above include it in the lit view).
    ProbeTexel texel;
};

// What the probe's pass found, evaluated with the lighting records (eye coordinates) in the mode
// and the view; drawnRgb holds the frame's 8-bit colour at the pixel.
ProbeReport evaluateProbe(const ProbeSample& sample, int x, int y, bool gouraud, phView view,
                          int viewLight, const phGlobalLighting& global, const phLight* lights,
                          int lightCount, const unsigned char drawnRgb[3]);

// The name of what the pass found, from the scene's order of drawing.
std::string probeObjectName(const ProbeSample& sample);

// What the probe says about its pixel. Without the split view, and on a side of it, the report
// of what is drawn there. In the difference view, where the pixel shows the sides' amplified
// difference, each side's report (its drawn colour read from that side's picture) and the
// difference of the two.
struct ProbeAnswer {
    ProbeReport report;  // the pixel's; in the difference view the selected side's
    bool differenceView = false;
    ProbeReport sides[2];   // the difference view: the left side's and the right side's reports
    int amplification = 0;  // the difference view's factor
    Vector3 drawn;          // the difference view: the pixel, 0..1
    Vector3 computed;       // the difference view: amplification * |left - right| of the sides'
                            // computed colours, each channel at most 1
};

// The difference view's computed colour for the two sides' computed colours.
Vector3 amplifiedDifference(const Vector3& left, const Vector3& right, int amplification);

// What a line of the report shows, by which the probe window colours it: a vector in the
// colour of its arrow, or plain text.
enum class ProbeLineTag { Text, Normal, Viewer, ToLight, HalfwayOrReflected };
struct ProbeReportLine {
    ProbeLineTag tag = ProbeLineTag::Text;
    int light = -1;    // the light of an L, H or R line
    std::string text;  // no line feed
};
// The colour of a line's vector (see probeNormalColour and the others below); false for text.
bool probeLineColour(const ProbeReportLine& line, Vector3& colour);

// The report line by line: one value a line, grouped by light, with the names of
// "Lumora.glsl", ending with the line of probeResultLine.
std::vector<ProbeReportLine> probeReportLines(const ProbeReport& report);
// The answer line by line: its report's lines; in the difference view each side's lines, each
// ending with "probe X,Y left ..." or "probe X,Y right ..." in place of the result line, then the
// difference's values and the result line of the pixel.
std::vector<ProbeReportLine> probeReportLines(const ProbeAnswer& answer);
// The lines as text, each with its line feed.
std::string probeReportText(const ProbeReport& report);
std::string probeReportText(const ProbeAnswer& answer);
// "probe X,Y drawn R G B computed R G B", components 0..1 to four decimals, no line feed: the
// pixel's drawn and computed colours.
std::string probeResultLine(const ProbeReport& report);
std::string probeResultLine(const ProbeAnswer& answer);

// The colours in which the probe window writes the vectors and the arrows draw them: N, V, and
// per light L and H or R.
Vector3 probeNormalColour();
Vector3 probeViewerColour();
Vector3 probeLightColour(int light);
Vector3 probeHalfwayColour(int light);

// Probes the framebuffer pixel (x, y) of the frame just drawn, before anything is drawn over it,
// with the scene's lighting records, mode and view.
ProbeReport probeFramePixel(int x, int y, int width, int height, const float projection[16],
                            bool gouraud, phView view, int viewLight);
// The same for a pixel whose drawn colour is given: a picture read back before the frame drew
// over it.
ProbeReport probeScenePixel(int x, int y, int width, int height, const float projection[16],
                            bool gouraud, phView view, int viewLight,
                            const unsigned char drawnRgb[3]);
// The 8-bit colour of the framebuffer pixel (x, y), counted from the top left; black outside.
void readFramePixel(int x, int y, int width, int height, unsigned char rgb[3]);

// The probe explains the shader that runs: its values at the probed point come from the lighting
// code in use, run on the GPU with the inputs that the fragment (Phong) or the three vertices
// (Gouraud) had (inspect/ShaderTerms), and the textbook formulas of the CPU model stay beside
// them. Where the two differ by more than half a step of an 8-bit channel the report says so in
// words, and where the shader's colour is more than its terms sum to, by how much.

// Half a step of 1/255: values further apart than this can show as different colours.
constexpr double kProbeHalfStep = 0.5 / 255.0;

// A refused reload left the shaders of before it in use: the probe explains those. The reload
// (shader_reload/) sets it, and a reload that puts new shaders in use clears it.
extern bool probeShadersKept;

// Puts the shader's values into the report in place of the textbook's, which stay in
// report.textbook: atPixel at the pixel's point, and in Gouraud mode atVertices at the three
// vertices, whose blend is then the computed colour.
void takeShaderValues(ProbeReport& report, const phLightingResult& atPixel,
                      const phLightingResult* atVertices);

// The lines that compare the shader with the textbook, each with its line feed: which values
// the report shows, every value where they differ by more than half a step in words, and what
// the shader's colour holds beyond its terms' sum; for a pixel without a surface only whether
// the shaders are those kept after a refused reload.
std::string probeShaderText(const ProbeReport& report);

// "textbook X,Y R G B": the textbook's colour for the pixel, components 0..1 to four decimals,
// no line feed.
std::string probeTextbookLine(const ProbeReport& report);
