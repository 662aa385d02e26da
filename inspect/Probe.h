#pragma once
// The pixel probe: for one pixel of the frame just drawn, the lighting model's values there
// (inspect/ProbePass finds the surface, the lighting module's CPU model evaluates it), held
// against the colour read back from the frame. The shell probes after drawing a frame: the
// pixel clicked in the window, and the pixels of --probe after the last frame. The report and
// its text are functions of their inputs, so they are tested without a context.

#include "inspect/ProbePass.h"
#include "lighting/phLightingModel.h"

#include <string>

// One vertex of the triangle under the pixel, in Gouraud mode.
struct ProbeVertex {
    Vector3 P;
    Vector3 N;
    Vector3 colour;  // what the view (the lit colour, by default) gives at this vertex
    double weight = 0.0;
};

struct ProbeReport {
    int x = 0;  // framebuffer pixel, from the top left
    int y = 0;
    bool hit = false;    // a surface covers it; without one only the drawn colour is known
    std::string object;  // what covers it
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
};

// What the probe's pass found, evaluated with the lighting records (eye coordinates) in the mode
// and the view; drawnRgb holds the frame's 8-bit colour at the pixel.
ProbeReport evaluateProbe(const ProbeSample& sample, int x, int y, bool gouraud, phView view,
                          int viewLight, const phGlobalLighting& global, const phLight* lights,
                          int lightCount, const unsigned char drawnRgb[3]);

// The name of what the pass found, from the scene's order of drawing.
std::string probeObjectName(const ProbeSample& sample);

// The report as text: one value a line, grouped by light, with the names of "Lumora.glsl",
// ending with the line of probeResultLine and a line feed.
std::string probeReportText(const ProbeReport& report);
// "probe X,Y drawn R G B computed R G B", components 0..1 to four decimals, no line feed.
std::string probeResultLine(const ProbeReport& report);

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
