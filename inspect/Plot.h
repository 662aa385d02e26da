#pragma once
// A term along a line: every framebuffer pixel of a line across the frame just drawn, explained
// as the probe explains one pixel (the same pass of the scene and the same evaluation of the
// running shader, run for all the pixels at once), as rows that the plot window draws as curves
// and --plot prints as a table. Lessons and the page call plotFrameLine with the line's two end
// pixels; nothing of it runs unless a plot is asked for.

#include "inspect/Probe.h"
#include "inspect/ProbePass.h"
#include "lights/LightCount.h"

#include <string>
#include <vector>

// The framebuffer pixels along the line from (x1, y1) to (x2, y2), both ends included: one for
// each column or row of the longer side, in order from the first end, each the pixel nearest to
// the line there (halves rounded up).
std::vector<FramePixel> plotLinePixels(int x1, int y1, int x2, int y2);

// The values of one light at a row's point that the plot shows.
struct PlotLightValues {
    bool used = false;  // the light is on: its values count
    Vector3 diffuse;
    Vector3 specular;  // s
    double spot = 0.0;
    double att = 0.0;
    double NdotL = 0.0;
    double k = 0.0;  // max(N.H, 0) or max(R.V, 0), as the halfway switch chooses
};

// One pixel of the line, with what the probe's report of it holds that the plot shows: in
// Gouraud mode the computed colour is the blend of the vertices' as drawn, and the lights'
// values are those at the pixel's point.
struct PlotRow {
    int x = 0, y = 0;    // framebuffer pixel, from the top left
    bool inside = true;  // within the framebuffer
    bool hit = false;    // a surface covers it
    std::string object;  // what covers it
    Vector3 drawn;       // read back, 0..1
    Vector3 computed;    // the running shader's colour for this pixel, mode and view
    Vector3 textbookComputed;
    bool shaderRan = false;    // the values are the running shader's, else the textbook's
    bool shadersKept = false;  // a refused reload left the shaders of before it in use
    PlotLightValues shader[kNumLights];
    PlotLightValues textbook[kNumLights];
};

// The row of a probe's report.
PlotRow plotRowOf(const ProbeReport& report);

constexpr int kPlotPiecePixels = 1024;

struct PlotTable {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the line's ends, framebuffer pixels from the top left
    bool gouraud = false;
    bool halfway = false;
    phView view = phView::LitColour;
    int viewLight = 0;
    // One row a pixel of plotLinePixels, as the probe's report gives it there: the running
    // shader's values where it ran, the textbook's beside them.
    std::vector<PlotRow> rows;
};

// Explains the pixels along the line in the frame just drawn, before anything is drawn over it,
// with the scene's lighting records, mode and view (see probeFramePixel); a pixel outside the
// framebuffer of width by height has a row without a surface. The pixels are taken in pieces of
// kPlotPiecePixels, so that a line of any length needs memory only for its rows.
PlotTable plotFrameLine(int x1, int y1, int x2, int y2, int width, int height,
                        const float projection[16], bool gouraud, phView view, int viewLight);

// What a curve of the plot shows at a row: the computed colour's channels, or a value of one
// light at the pixel's point. Diffuse and specular are colours: a curve shows their largest
// channel.
enum class PlotTerm {
    Red,
    Green,
    Blue,
    Diffuse,
    Specular,
    Spot,
    Attenuation,
    NdotL,
    SpecularCosine
};
constexpr int kPlotTermCount = 9;
// The curve's name: "N.H" or "R.V" for the highlight's cosine as the halfway switch chooses.
std::string plotTermName(PlotTerm term, bool halfway);
// The row's value of the term, the running shader's or the textbook's; false where the row
// has none (no surface, or a light that is off).
bool plotValue(const PlotRow& row, PlotTerm term, int light, bool textbook, double& value);

// The table of --plot: a line that says what it shows, a line naming the columns, and a line a
// pixel, each ending with a line feed.
std::string plotTableText(const PlotTable& table);
