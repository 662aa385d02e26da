/*
 * Draws the plot window: the lighting terms along a line of pixels as curves, with a tooltip for
 * the row under the pointer. The rows come from plotAnswer, and plotValue turns a row into one
 * term's number, the shader's or the textbook's. Each frame plotWindow places the window and
 * plotContents draws the controls, finds the range of the shown curves and then draws them. The
 * chosen light and the shown flags outlive the frame, so a click changes what later frames plot.
 */
#include "panel/PlotWindow.h"

#include "inspect/PlotTool.h"
#include "panel/PanelPlace.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Where the window was in the last frame drawn, in screen units.
DrawnWindow plotDrawn;
// Sizes at scale 1; they are multiplied by the panel's scale where they are used.
constexpr float kPlotWindowWidth = 520.0f;
constexpr float kPlotWindowHeight = 400.0f;
constexpr float kCurvesHeight = 220.0f;

// Each curve with its colour; the spot factor and the highlight's cosine are the ones a learner
// looks at first, so they start shown with the colour.
struct Curve {
    PlotTerm term;
    ImU32 colour;
    bool shown;
};
// Not const: the checkboxes write straight into the shown flags, which last until the program
// ends.
Curve curves[kPlotTermCount] = {
    {PlotTerm::Red, IM_COL32(255, 80, 80, 255), true},
    {PlotTerm::Green, IM_COL32(80, 230, 80, 255), true},
    {PlotTerm::Blue, IM_COL32(100, 140, 255, 255), true},
    {PlotTerm::Diffuse, IM_COL32(255, 160, 40, 255), false},
    {PlotTerm::Specular, IM_COL32(240, 240, 240, 255), false},
    {PlotTerm::Spot, IM_COL32(255, 255, 60, 255), true},
    {PlotTerm::Attenuation, IM_COL32(60, 230, 230, 255), false},
    {PlotTerm::NdotL, IM_COL32(230, 80, 230, 255), false},
    {PlotTerm::SpecularCosine, IM_COL32(170, 255, 170, 255), true},
};

// Differences up to kProbeHalfStep count as equal. With a NAN on either side the comparison is
// false, so a missing value never counts as a difference.
bool differs(double a, double b) {
    return std::fabs(a - b) > kProbeHalfStep;
}

// The curve's value at each row, the shader's or the textbook's; NAN where the row has none.
std::vector<double> curveValues(const Curve& curve, bool textbook) {
    std::vector<double> values;
    values.reserve(plotAnswer.rows.size());
    for (const PlotRow& row : plotAnswer.rows) {
        double value = 0.0;
        // A row without a value still gets an entry, so that index k here stays row k of the
        // answer.
        values.push_back(plotValue(row, curve.term, plotLight, textbook, value) ? value : NAN);
    }
    return values;
}

// The curves in the rectangle, values from low to high up its height; the textbook's as dots
// where it differs from the shader's.
void drawCurves(ImDrawList* draw, const ImVec2& min, const ImVec2& max, double low, double high,
                float scale) {
    const size_t count = plotAnswer.rows.size();
    const auto at = [&](size_t k, double value) {
        // A single row would divide by zero, so it stands in the middle. With five rows, row 1
        // lies at 1 / 4 of the width.
        const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.5f;
        const float v = static_cast<float>((value - low) / (high - low));
        // Screen y grows downwards, so a height is taken off the bottom edge: for a range of 0 to
        // 1, the value 0.75 lies three quarters of the way up.
        return ImVec2(min.x + t * (max.x - min.x), max.y - v * (max.y - min.y));
    };
    for (const Curve& curve : curves) {
        if (!curve.shown) {
            continue;
        }
        const std::vector<double> shader = curveValues(curve, false);
        const std::vector<double> textbook = curveValues(curve, true);
        std::vector<ImVec2> run;
        // Runs one step past the last row, so that a run reaching the end is drawn as well; k <
        // count is tested first, which keeps that step from reading beyond the values.
        for (size_t k = 0; k <= count; ++k) {
            if (k < count && !std::isnan(shader[k])) {
                run.push_back(at(k, shader[k]));
                continue;
            }
            // A gap (the background, a light that is off) ends the run.
            if (run.size() == 1) {
                // One point makes no line, so a lone row between two gaps is drawn as a dot.
                draw->AddCircleFilled(run[0], 1.5f * scale, curve.colour);
            } else if (run.size() > 1) {
                draw->AddPolyline(run.data(), static_cast<int>(run.size()), curve.colour, 0,
                                  1.5f * scale);
            }
            run.clear();
        }
        for (size_t k = 0; k < count; ++k) {
            // Only rows 0, 3, 6 and so on get a circle, which keeps the circles apart where the
            // two curves differ over a long stretch.
            if (!std::isnan(shader[k]) && differs(shader[k], textbook[k]) && k % 3 == 0) {
                draw->AddCircle(at(k, textbook[k]), 2.0f * scale, curve.colour);
            }
        }
    }
}

// The row under the pointer, with its values, as a tooltip.
void rowTooltip(const ImVec2& min, const ImVec2& max) {
    const size_t count = plotAnswer.rows.size();
    if (count == 0 || !ImGui::IsItemHovered()) {
        return;
    }
    const float t = (ImGui::GetIO().MousePos.x - min.x) / std::max(1.0f, max.x - min.x);
    // The pointer's share of the width, held to 0 to 1, is rounded to the nearest row: with 101
    // rows over 500 units, a pointer 124 units in gives 24.8 and so row 25. The early return for
    // no rows keeps count - 1 from wrapping round.
    const size_t k = static_cast<size_t>(
        std::lround(std::min(1.0f, std::max(0.0f, t)) * static_cast<float>(count - 1)));
    const PlotRow& row = plotAnswer.rows[k];
    // Added before BeginTooltip, since after it the current draw list is the tooltip's own.
    ImGui::GetWindowDrawList()->AddLine(
        ImVec2(min.x + (max.x - min.x) * k / std::max<size_t>(1, count - 1), min.y),
        ImVec2(min.x + (max.x - min.x) * k / std::max<size_t>(1, count - 1), max.y),
        IM_COL32(255, 255, 255, 90));
    ImGui::BeginTooltip();
    ImGui::Text("%d,%d: %s", row.x, row.y, row.hit ? row.object.c_str() : "background");
    for (const Curve& curve : curves) {
        double shader = 0.0, textbook = 0.0;
        if (!plotValue(row, curve.term, plotLight, false, shader)) {
            continue;
        }
        plotValue(row, curve.term, plotLight, true, textbook);
        const std::string name = plotTermName(curve.term, plotAnswer.halfway);
        if (differs(shader, textbook)) {
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(curve.colour),
                               "%s %.4f (textbook %.4f)", name.c_str(), shader, textbook);
        } else {
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(curve.colour), "%s %.4f",
                               name.c_str(), shader);
        }
    }
    ImGui::EndTooltip();
}

void plotContents(float scale) {
    const PlotTable& table = plotAnswer;
    ImGui::Text("%d,%d to %d,%d: %d pixels, %s", plotFrom.x, plotFrom.y, plotTo.x, plotTo.y,
                static_cast<int>(table.rows.size()),
                table.gouraud ? "Gouraud shading" : "Phong shading");
    ImGui::TextUnformatted("Light:");
    for (int i = 0; i < kNumLights; ++i) {
        ImGui::SameLine();
        // The label counts from 1, while plotLight holds the index from 0.
        ImGui::RadioButton(std::to_string(i + 1).c_str(), &plotLight, i);
    }
    for (int i = 0; i < kPlotTermCount; ++i) {
        Curve& curve = curves[i];
        // Starts a new line of checkboxes at every fifth curve.
        if (i % 5 != 0) {
            ImGui::SameLine();
        }
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(curve.colour));
        ImGui::Checkbox(plotTermName(curve.term, table.halfway).c_str(), &curve.shown);
        ImGui::PopStyleColor();
    }

    // The values' range: 0 to 1, widened to what a shown curve reaches (N.L below 0, an edit
    // above 1).
    double low = 0.0, high = 1.0;
    for (const Curve& curve : curves) {
        for (const bool textbook : {false, true}) {
            for (const double v :
                 curve.shown ? curveValues(curve, textbook) : std::vector<double>()) {
                if (!std::isnan(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            }
        }
    }
    ImGui::Text("%.2f", high);
    // InvisibleButton needs a size other than zero, so a very narrow window still gets 50 units.
    const float width = std::max(50.0f, ImGui::GetContentRegionAvail().x);
    // Read before the button is submitted, which moves the cursor on. The button reserves the area
    // in the layout and gives rowTooltip an item to test for hovering.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("curves", ImVec2(width, kCurvesHeight * scale));
    const ImVec2 max(min.x + width, min.y + kCurvesHeight * scale);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, IM_COL32(20, 20, 20, 255));
    for (const double level : {0.0, 0.5, 1.0}) {
        // With low at -0.5 and high at 1, the line for 0 lies a third of the way up.
        const float y = max.y - static_cast<float>((level - low) / (high - low)) * (max.y - min.y);
        draw->AddLine(ImVec2(min.x, y), ImVec2(max.x, y), IM_COL32(90, 90, 90, 255));
    }
    // Line widths and circles would otherwise reach past the edges where a value lies on the
    // range's limit.
    draw->PushClipRect(min, max, true);
    drawCurves(draw, min, max, low, high, scale);
    draw->PopClipRect();
    // Must come before the next text, which would become the last item and take over the hover
    // test.
    rowTooltip(min, max);
    ImGui::Text("%.2f", low);
    ImGui::TextDisabled("%d,%d on the left, %d,%d on the right; circles: the textbook's value",
                        plotFrom.x, plotFrom.y, plotTo.x, plotTo.y);
}

}  // namespace

// Places the window in the bottom right corner, a margin away from the edges: at scale 1 in 800 by
// 600 it is 520 by 400 at (270, 190). In a smaller window it shrinks to fit and its corner stops
// at 0.
PanelRect plotWindowStartPlace(float scale, float windowWidth, float windowHeight) {
    const float width = std::min(kPlotWindowWidth * scale, windowWidth);
    const float height = std::min(kPlotWindowHeight * scale, windowHeight);
    return {std::max(0.0f, windowWidth - width - kPanelLayout.windowX * scale),
            std::max(0.0f, windowHeight - height - kPanelLayout.windowY * scale), width, height};
}

void plotWindow(float scale) {
    if (!plotShown) {
        return;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const PanelRect start = plotWindowStartPlace(scale, display.x, display.y);
    // Applies only while ImGui has no place stored for this window, so a place the user chose is
    // kept.
    ImGui::SetNextWindowPos(ImVec2(start.x, start.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(start.width, start.height), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Plot (Ctrl+drag another line)", &open)) {
        plotContents(scale);
    }
    // Outside the if, because Begin returns false for a collapsed window, whose area still has to
    // be recorded; End is due in either case.
    plotDrawn.record();
    ImGui::End();
    // Begin clears open when the close button is clicked; the plot is closed only once the window
    // has been ended.
    if (!open) {
        closePlot();
    }
}

// plotDrawn keeps its last area after the plot is closed, so plotShown has to be tested as well.
bool plotWindowCovers(double x, double y) {
    return plotShown && plotDrawn.covers(x, y);
}
