/*
 * Turns a view into the texts of its legend, places them with the bar in pixels, and converts the
 * result to triangles. The three steps run in that order, each taking the previous one's result:
 * viewLegendText, viewLegendLayout, viewLegendTriangles. A view without a legend passes through as
 * an empty title, then a layout without texts, then no triangles, so a caller needs no special
 * case. No state is kept between calls.
 */
#include "inspect/ViewLegend.h"

#include <algorithm>

namespace {

// Dots are multiplied by the layout's scale: at scale 2 the bar is 200 pixels wide.
constexpr int kBarDots = 100;  // the bar's width, in dots of the font
constexpr int kBarHeightDots = 6;
constexpr int kPaddingDots = 4;  // between the box's edge and what is in it
constexpr int kLineGapDots = 3;  // between lines
constexpr int kMarginDots = 4;   // between the box and the framebuffer's edge

// The index starts at 0 but the shown number at 1, so index 0 reads "light 1".
std::string ofLight(const char* term, int light) {
    return std::string(term) + " of light " + std::to_string(light + 1);
}

}  // namespace

// The braces fill ViewLegendText by position: title, low, middle, high, black, white. Only the
// normal has a middle label, since its components run from -1 to 1 and the other scales from 0 to
// 1.
ViewLegendText viewLegendText(phView view, int light, bool halfway) {
    switch (view) {
        case phView::LitColour:
            return {};
        case phView::Normal:
            return {
                "normal N: red x, green y, blue z", "-1", "0", "1", "black: every component is -1",
                "white: every component is 1"};
        case phView::NdotL:
            return {ofLight("N.L", light),    "0", "", "1", "black: turned away from the light",
                    "white: facing the light"};
        case phView::SpecularCosine:
            return halfway ? ViewLegendText{ofLight("N.H", light),
                                            "0",
                                            "",
                                            "1",
                                            "black: no highlight (N.H <= 0)",
                                            "white: H along N, the highlight's centre"}
                           : ViewLegendText{ofLight("R.V", light),
                                            "0",
                                            "",
                                            "1",
                                            "black: no highlight (R.V <= 0)",
                                            "white: R at the eye, the highlight's centre"};
        case phView::Spot:
            return {ofLight("spot factor", light),
                    "0",
                    "",
                    "1",
                    "black: outside the spot light's cone",
                    "white: full light (a point light: always)"};
        case phView::Attenuation:
            return {ofLight("attenuation", light),     "0", "", "1", "black: no light arrives",
                    "white: no fall-off with distance"};
        case phView::LightAlone:
            return {
                ofLight("f * (a + diffuse + s)", light), "0", "", "1", "black: no light from it",
                "white: full light in each channel"};
        case phView::Fresnel:
            return {
                ofLight("Fresnel factor F", light), "0", "", "1", "black: F = 0, no reflection",
                "white: F = 1, full reflection"};
    }
    // Reached only by a value outside the cases above, which gets no legend, like the lit colour.
    return {};
}

ViewLegendLayout viewLegendLayout(const ViewLegendText& text, int width, int height, int left) {
    ViewLegendLayout layout;
    if (text.title.empty()) {
        return layout;
    }
    // A window too narrow for the legend at its scale gets smaller dots, down to one pixel.
    int s = textScale(height);
    const auto contentWidth = [&](int scale) {
        return std::max({kBarDots * scale, textWidth(text.title, scale),
                         textWidth(text.black, scale), textWidth(text.white, scale)});
    };
    // The box needs padding and margin on both sides, 16 dots in all. If no text is wider than the
    // bar, that is 116 dots: in 300 pixels scale 3 needs 348 and is reduced to 2, which needs 232.
    // At scale 1 the loop stops even if the legend is still too wide.
    while (s > 1 && contentWidth(s) + 2 * (kPaddingDots + kMarginDots) * s > width) {
        --s;
    }
    layout.scale = s;
    // The step from the top of one text to the top of the next. The title, the scale and the black
    // text take a full step each; the white text comes last and needs no gap under it.
    const int line = textHeight(s) + kLineGapDots * s;
    // The title, the bar, the scale under it, then what black and white mean.
    const int contentHeight = 3 * line + kBarHeightDots * s + kLineGapDots * s + textHeight(s);
    layout.box.width = contentWidth(s) + 2 * kPaddingDots * s;
    layout.box.height = contentHeight + 2 * kPaddingDots * s;
    layout.box.x = left + kMarginDots * s;
    // y counts downwards from the top, so the margin and the box's own height are taken off the
    // framebuffer's height.
    layout.box.y = height - kMarginDots * s - layout.box.height;

    const int textLeft = layout.box.x + kPaddingDots * s;
    // top moves down as the parts are placed, and its steps have to add up to contentHeight or the
    // last text leaves the box.
    int top = layout.box.y + kPaddingDots * s;
    const Vector3 colour = legendTextColour();
    layout.texts.push_back({text.title, textLeft, top, colour});
    top += line;
    layout.bar = {textLeft, top, kBarDots * s, kBarHeightDots * s};
    top += layout.bar.height + kLineGapDots * s;
    const int barRight = textLeft + layout.bar.width;
    layout.texts.push_back({text.low, textLeft, top, colour});
    if (!text.middle.empty()) {
        layout.texts.push_back({text.middle,
                                textLeft + (layout.bar.width - textWidth(text.middle, s)) / 2, top,
                                colour});
    }
    // Text is placed by its left edge, so the width is subtracted to make the label end where the
    // bar ends.
    layout.texts.push_back({text.high, barRight - textWidth(text.high, s), top, colour});
    top += line;
    layout.texts.push_back({text.black, textLeft, top, colour});
    top += line;
    layout.texts.push_back({text.white, textLeft, top, colour});
    return layout;
}

Vector3 legendBoxColour() {
    // A grey apart from both black and white, so that the bar's two ends and the white text stand
    // out from the box.
    return {0.25, 0.25, 0.25};
}

Vector3 legendTextColour() {
    return {1.0, 1.0, 1.0};
}

std::vector<GuideVertex> viewLegendTriangles(const ViewLegendLayout& layout) {
    std::vector<GuideVertex> out;
    if (layout.texts.empty()) {
        return out;
    }
    // The box goes in first because triangles are drawn in order, and the bar and the texts have
    // to land on top of it.
    appendRectangle(layout.box.x, layout.box.y, layout.box.width, layout.box.height,
                    legendBoxColour(), out);
    appendGradient(layout.bar.x, layout.bar.y, layout.bar.width, layout.bar.height,
                   {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, out);
    for (const PlacedText& text : layout.texts) {
        appendText(text.text, text.x, text.y, layout.scale, text.colour, out);
    }
    return out;
}
