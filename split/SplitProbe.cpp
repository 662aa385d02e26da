/*
 * Answers what one framebuffer pixel shows by probing the scene with the switches and shaders of
 * the side that drew it. With no split, or for a pixel outside the frame, the scene's state as it
 * stands answers. In the difference view both sides answer from their stored pictures; otherwise
 * the column decides between left side, divider and right side. The legends are placed by the same
 * divider columns, so that they keep to the picture's own division of the width.
 */
#include "split/SplitProbe.h"

#include "draw_state/DrawState.h"
#include "inspect/ViewPrograms.h"
#include "split/SplitView.h"

namespace {

// What the scene shows at the pixel with the switches and shaders in use.
ProbeReport probeScene(int x, int y, int width, int height, const float projection[16],
                       const unsigned char drawn[3]) {
    return probeScenePixel(x, y, width, height, projection, useGouraud, viewDrawn(useGouraud),
                           viewLight, drawn);
}

ProbeReport probeSide(SplitSide side, int x, int y, int width, int height,
                      const float projection[16], const unsigned char drawn[3]) {
    // Has to live until the probe is done: probeScene reads the global switches, and the guard's
    // destructor sets them back to the selected side's.
    const SideInScene inScene(side);
    ProbeReport report = probeScene(x, y, width, height, projection, drawn);
    report.side = side == SplitSide::Left ? "left" : "right";
    return report;
}

Vector3 colourOf(const unsigned char rgb[3]) {
    return (1.0 / 255.0) * Vector3(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

ProbeAnswer probeFrame(int x, int y, int width, int height, const float projection[16]) {
    ProbeAnswer answer;
    unsigned char drawn[3];
    readFramePixel(x, y, width, height, drawn);
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    if (!splitOn() || !inside) {
        answer.report = probeScene(x, y, width, height, projection, drawn);
        return answer;
    }
    unsigned char sideDrawn[2][3];
    // No picture read yet, or a pixel beyond the last pictures, makes sidePicturePixel return
    // false, and the pixel is answered as in the side by side view.
    if (differenceAmplification() > 0 && sidePicturePixel(SplitSide::Left, x, y, sideDrawn[0]) &&
        sidePicturePixel(SplitSide::Right, x, y, sideDrawn[1])) {
        answer.differenceView = true;
        answer.amplification = differenceAmplification();
        for (const SplitSide side : {SplitSide::Left, SplitSide::Right}) {
            const int index = static_cast<int>(side);
            // The side's own picture is the drawn colour here, since the framebuffer holds the
            // amplified difference.
            answer.sides[index] =
                probeSide(side, x, y, width, height, projection, sideDrawn[index]);
        }
        answer.report = answer.sides[static_cast<int>(selectedSide())];
        answer.drawn = colourOf(drawn);
        answer.computed = amplifiedDifference(answer.sides[0].computed, answer.sides[1].computed,
                                              answer.amplification);
        return answer;
    }
    const DividerColumns divider = dividerColumns(width, dividerFraction());
    if (x >= divider.first && x < divider.end) {
        // The divider covers what the scene has there.
        ProbeReport& report = answer.report;
        report.x = x;
        report.y = y;
        report.object = "the divider between the sides";
        report.gouraud = useGouraud;
        report.view = viewDrawn(useGouraud);
        report.viewLight = viewLight;
        report.drawn = colourOf(drawn);
        report.computed = Vector3(kDividerColour[0], kDividerColour[1], kDividerColour[2]);
        return answer;
    }
    // The divider's columns have been answered above, so whatever is not left of them belongs to
    // the right side.
    answer.report = probeSide(x < divider.first ? SplitSide::Left : SplitSide::Right, x, y, width,
                              height, projection, drawn);
    return answer;
}

std::vector<LegendPlace> splitLegendPlaces(int width) {
    std::vector<LegendPlace> places;
    if (!splitOn() || differenceAmplification() > 0) {
        return places;
    }
    const DividerColumns divider = dividerColumns(width, dividerFraction());
    for (const SplitSide side : {SplitSide::Left, SplitSide::Right}) {
        const SideSwitches switches = sideSwitches(side);
        const phView view = phViews[switches.view].view;
        if (view == phView::LitColour || viewProgramsFailed(view, switches.useGouraud)) {
            continue;
        }
        // For a width of 800 and a divider at 0.5 the divider takes columns 399 and 400: the left
        // legend gets 0 to 398, the right one 401 to 799.
        const int left = side == SplitSide::Left ? 0 : divider.end;
        const int right = side == SplitSide::Left ? divider.first : width;
        places.push_back({view, switches.viewLight, switches.halfway, left, right - left});
    }
    return places;
}
