#include "inspect/ProbeMarks.h"

#include "math/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRingSegments = 32;

// An arrow drawn shorter than this part of its length seen across the line of sight points
// nearly at the eye or away from it.
constexpr double kEndOnShare = 0.35;

// How often a label that covers another is moved one line further out, and by how much it may
// turn from its direction (radians, tried in this order), before it stays where it covers one.
constexpr int kLabelMoves = 8;
// The points along each arrow that no label may cover.
constexpr int kArrowPoints = 12;
constexpr double kLabelTurns[] = {0.0, 0.45, -0.45, 0.9, -0.9, 1.6, -1.6, 2.4, -2.4, 3.14159};

// A label to place: beside the anchor, past it in the unit direction (dx, dy), its backing at
// least `clearance` pixels from the anchor across one axis or the other.
struct LabelWish {
    std::string text;
    PixelPoint anchor;
    double dx = 0.0;
    double dy = 0.0;
    Vector3 colour;
    double clearance = 0.0;
};

// The top left corner of the label put past the anchor in its direction, as near as its
// clearance allows and `further` pixels more; kept inside the framebuffer with its backing.
PlacedText placed(const LabelWish& wish, double further, int width, int height, int scale) {
    const double w = textWidth(wish.text, scale);
    const double h = textHeight(scale);
    // The centre's distance from the anchor at which the backing clears it along x or along y,
    // whichever comes first in that direction.
    const double halfW = w / 2.0 + scale + wish.clearance;
    const double halfH = h / 2.0 + scale + wish.clearance;
    double reach = std::fabs(wish.dx) > 1e-9 ? halfW / std::fabs(wish.dx) : 1e300;
    reach = std::min(reach, std::fabs(wish.dy) > 1e-9 ? halfH / std::fabs(wish.dy) : 1e300);
    reach += further;
    const double left = wish.anchor.x + wish.dx * reach - w / 2.0;
    const double top = wish.anchor.y + wish.dy * reach - h / 2.0;
    const double x = std::min(std::max(left, double(scale)), width - w - scale);
    const double y = std::min(std::max(top, double(scale)), height - h - scale);
    return {wish.text, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
            wish.colour};
}

// A part of the framebuffer that a label must not cover, in pixels: x0, y0 inclusive.
struct Area {
    double x0, y0, x1, y1;
};

// What a label covers with its backing.
Area labelArea(const PlacedText& text, int scale) {
    return {double(text.x - scale), double(text.y - scale),
            double(text.x + textWidth(text.text, scale) + scale),
            double(text.y + textHeight(scale) + scale)};
}

bool overlap(const Area& a, const Area& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Each label in turn, moved a line at a time further out, and turned from its direction, while
// it covers one placed before it or one of the areas taken: near the framebuffer's edge, where
// the labels are kept inside, they would otherwise pile up.
std::vector<PlacedText> placeApart(const std::vector<LabelWish>& wishes, std::vector<Area> taken,
                                   int width, int height, int scale) {
    std::vector<PlacedText> texts;
    const double step = textHeight(scale) + 2.0 * scale;
    const auto free = [&](const PlacedText& text) {
        const Area area = labelArea(text, scale);
        return std::none_of(taken.begin(), taken.end(),
                            [&](const Area& t) { return overlap(t, area); });
    };
    for (const LabelWish& wish : wishes) {
        PlacedText chosen = placed(wish, 0.0, width, height, scale);
        bool found = free(chosen);
        for (int move = 0; !found && move <= kLabelMoves; ++move) {
            for (const double turn : kLabelTurns) {
                LabelWish turned = wish;
                turned.dx = std::cos(turn) * wish.dx - std::sin(turn) * wish.dy;
                turned.dy = std::sin(turn) * wish.dx + std::cos(turn) * wish.dy;
                const PlacedText text = placed(turned, move * step, width, height, scale);
                if (free(text)) {
                    chosen = text;
                    found = true;
                    break;
                }
            }
        }
        texts.push_back(chosen);
        taken.push_back(labelArea(chosen, scale));
    }
    return texts;
}

// Half the side of a vertex's mark, its black border included.
double vertexMarkHalf(int scale) {
    return 3.0 * scale;
}

std::string weightText(int vertex, double weight) {
    char text[32];
    std::snprintf(text, sizeof text, "%d: %.4f", vertex, weight);
    return text;
}

GuideVertex pixelVertex(const PixelPoint& p, const Vector3& colour) {
    return {{static_cast<float>(p.x), static_cast<float>(p.y), 0.0f},
            {static_cast<float>(colour.x), static_cast<float>(colour.y),
             static_cast<float>(colour.z)}};
}

void appendSegment(const PixelPoint& a, const PixelPoint& b, double halfWidth,
                   const Vector3& colour, std::vector<GuideVertex>& out) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length < 1e-9) {
        return;
    }
    const double nx = -dy / length * halfWidth, ny = dx / length * halfWidth;
    const GuideVertex p = pixelVertex({a.x + nx, a.y + ny}, colour);
    const GuideVertex q = pixelVertex({b.x + nx, b.y + ny}, colour);
    const GuideVertex r = pixelVertex({b.x - nx, b.y - ny}, colour);
    const GuideVertex s = pixelVertex({a.x - nx, a.y - ny}, colour);
    out.insert(out.end(), {p, q, r, p, r, s});
}

// A ring of that radius and width around the centre with, inside it, a dot of dotRadius: the
// head of an arrow that comes at the eye; or a cross: the tail of one that points away.
void appendRing(const PixelPoint& centre, double radius, double halfWidth, double dotRadius,
                bool towardEye, const Vector3& colour, std::vector<GuideVertex>& out) {
    const auto around = [&](double r, double a) {
        return PixelPoint{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    };
    for (int k = 0; k < kRingSegments; ++k) {
        const double a0 = kTwoPi * k / kRingSegments, a1 = kTwoPi * (k + 1) / kRingSegments;
        appendSegment(around(radius, a0), around(radius, a1), halfWidth, colour, out);
        if (towardEye) {
            out.insert(out.end(),
                       {pixelVertex(centre, colour), pixelVertex(around(dotRadius, a0), colour),
                        pixelVertex(around(dotRadius, a1), colour)});
        }
    }
    if (!towardEye) {
        const double r = 0.6 * radius;
        for (const double a : {0.25 * kTwoPi / 2.0, 0.75 * kTwoPi / 2.0}) {
            appendSegment(around(r, a), around(r, a + kTwoPi / 2.0), halfWidth, colour, out);
        }
    }
}

// The arrow's foot and tip in the framebuffer; false when either is at or behind the eye.
bool projectArrow(const ProbeArrow& arrow, const Matrix4& projection, int width, int height,
                  PixelPoint& foot, PixelPoint& tip) {
    return pixelOf(projection, arrow.from, width, height, foot) &&
           pixelOf(projection, arrow.from + kArrowLength * arrow.direction, width, height, tip);
}

bool seenEndOn(const ProbeArrow& arrow, const Matrix4& projection, int width, int height,
               const PixelPoint& foot, const PixelPoint& tip) {
    Vector3 across = cross(arrow.from, Vector3(0.0, 1.0, 0.0));
    if (across.length() < 1e-9) {
        across = Vector3(1.0, 0.0, 0.0);
    }
    PixelPoint side;
    if (!pixelOf(projection, arrow.from + kArrowLength * unit(across), width, height, side)) {
        return false;
    }
    return std::hypot(tip.x - foot.x, tip.y - foot.y) <
           kEndOnShare * std::hypot(side.x - foot.x, side.y - foot.y);
}

// An arrow as the picture shows it: its foot and tip in the framebuffer, and the radius of its
// ring, 0 when it is not seen end on.
struct DrawnArrow {
    const ProbeArrow* arrow;
    PixelPoint foot;
    PixelPoint tip;
    double ring;
};

// The arrows whose foot and tip are in front of the eye, in their order. The rings of several
// arrows seen end on at the one point are drawn one around the other, in that order.
std::vector<DrawnArrow> drawnArrows(const std::vector<ProbeArrow>& arrows,
                                    const Matrix4& projection, int width, int height, int scale) {
    std::vector<DrawnArrow> drawn;
    double next = viewerRingRadius(scale);
    for (const ProbeArrow& arrow : arrows) {
        DrawnArrow shown{&arrow, {}, {}, 0.0};
        if (!projectArrow(arrow, projection, width, height, shown.foot, shown.tip)) {
            continue;
        }
        if (seenEndOn(arrow, projection, width, height, shown.foot, shown.tip)) {
            shown.ring = next;
            next += 3.0 * scale;
        }
        drawn.push_back(shown);
    }
    return drawn;
}

// The triangle's corners in the framebuffer, in Gouraud mode on a surface; false otherwise or
// when a corner is at or behind the eye.
bool triangleCorners(const ProbeReport& report, const Matrix4& projection, int width, int height,
                     PixelPoint corners[3]) {
    if (!report.hit || !report.gouraud) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (!pixelOf(projection, report.vertices[k].P, width, height, corners[k])) {
            return false;
        }
    }
    return true;
}

std::vector<LabelWish> arrowNameWishes(const std::vector<ProbeArrow>& arrows,
                                       const Matrix4& projection, int width, int height,
                                       int scale) {
    std::vector<LabelWish> wishes;
    for (const DrawnArrow& shown : drawnArrows(arrows, projection, width, height, scale)) {
        const PixelPoint& foot = shown.foot;
        const PixelPoint& tip = shown.tip;
        const double length = std::hypot(tip.x - foot.x, tip.y - foot.y);
        // Past the tip, or past the ring of an arrow seen end on; up and to the right of the
        // ring when the arrow shows no direction at all.
        double dx = std::sqrt(0.5), dy = -std::sqrt(0.5);
        if (length > 1.0) {
            dx = (tip.x - foot.x) / length;
            dy = (tip.y - foot.y) / length;
        }
        const double reach = std::max(length, shown.ring);
        wishes.push_back({shown.arrow->name,
                          {foot.x + dx * reach, foot.y + dy * reach},
                          dx,
                          dy,
                          shown.arrow->colour,
                          2.0 * scale});
    }
    return wishes;
}

std::vector<LabelWish> weightWishes(const ProbeReport& report, const Matrix4& projection,
                                    int width, int height, int scale) {
    std::vector<LabelWish> wishes;
    PixelPoint corners[3];
    if (!triangleCorners(report, projection, width, height, corners)) {
        return wishes;
    }
    const PixelPoint centre = {(corners[0].x + corners[1].x + corners[2].x) / 3.0,
                               (corners[0].y + corners[1].y + corners[2].y) / 3.0};
    for (int k = 0; k < 3; ++k) {
        double dx = corners[k].x - centre.x, dy = corners[k].y - centre.y;
        const double length = std::hypot(dx, dy);
        if (length > 1e-9) {
            dx /= length;
            dy /= length;
        } else {
            dx = 0.0;
            dy = -1.0;
        }
        wishes.push_back({weightText(k + 1, report.vertices[k].weight), corners[k], dx, dy,
                          probeTriangleColour(), vertexMarkHalf(scale) + scale});
    }
    return wishes;
}

}  // namespace

Vector3 probeTriangleColour() {
    return {1.0, 0.25, 0.25};
}

int viewerRingRadius(int scale) {
    return 6 * scale;
}

std::vector<PlacedText> probeLabels(const ProbeReport& report,
                                    const std::vector<ProbeArrow>& arrows,
                                    const Matrix4& projection, int width, int height, int scale) {
    std::vector<LabelWish> wishes = arrowNameWishes(arrows, projection, width, height, scale);
    const std::vector<LabelWish> weights = weightWishes(report, projection, width, height, scale);
    wishes.insert(wishes.end(), weights.begin(), weights.end());
    // The names and weights leave the arrows, the rings and the triangle's vertices in sight:
    // each arrow by points along it, as far apart as a label is high.
    std::vector<Area> marks;
    for (const DrawnArrow& shown : drawnArrows(arrows, projection, width, height, scale)) {
        const ProbeArrow& arrow = *shown.arrow;
        const PixelPoint& foot = shown.foot;
        if (shown.ring > 0.0) {
            const double r = shown.ring + scale;
            marks.push_back({foot.x - r, foot.y - r, foot.x + r, foot.y + r});
        }
        const int points = kArrowPoints;
        for (int k = 1; k <= points; ++k) {
            PixelPoint along;
            if (pixelOf(projection, arrow.from + (kArrowLength * k / points) * arrow.direction,
                        width, height, along)) {
                const double r = 1.5 * scale;
                marks.push_back({along.x - r, along.y - r, along.x + r, along.y + r});
            }
        }
    }
    PixelPoint corners[3];
    if (triangleCorners(report, projection, width, height, corners)) {
        const double half = vertexMarkHalf(scale);
        for (const PixelPoint& c : corners) {
            marks.push_back({c.x - half, c.y - half, c.x + half, c.y + half});
        }
    }
    return placeApart(wishes, marks, width, height, scale);
}

std::vector<GuideVertex> probeTriangleMarks(const ProbeReport& report, const Matrix4& projection,
                                            int width, int height) {
    std::vector<GuideVertex> out;
    PixelPoint corners[3];
    if (!triangleCorners(report, projection, width, height, corners)) {
        return out;
    }
    const int scale = textScale(height);
    for (int k = 0; k < 3; ++k) {
        appendSegment(corners[k], corners[(k + 1) % 3], 0.5 * scale + 0.5, probeTriangleColour(),
                      out);
    }
    const double half = vertexMarkHalf(scale);
    for (const PixelPoint& corner : corners) {
        appendRectangle(corner.x - half, corner.y - half, 2 * half, 2 * half, {0.0, 0.0, 0.0},
                        out);
        appendRectangle(corner.x - half + scale, corner.y - half + scale, 2 * (half - scale),
                        2 * (half - scale), probeTriangleColour(), out);
    }
    return out;
}

std::vector<GuideVertex> probeArrowMarks(const ProbeReport& report,
                                         const std::vector<ProbeArrow>& arrows,
                                         const Matrix4& projection, int width, int height) {
    std::vector<GuideVertex> out;
    const int scale = textScale(height);
    for (const DrawnArrow& shown : drawnArrows(arrows, projection, width, height, scale)) {
        if (shown.ring > 0.0) {
            const ProbeArrow& arrow = *shown.arrow;
            const bool towardEye = dot(arrow.direction, -1.0 * arrow.from) > 0.0;
            appendRing(shown.foot, shown.ring, 0.5 * scale + 0.5, 1.5 * scale, towardEye,
                       arrow.colour, out);
        }
    }
    for (const PlacedText& text : probeLabels(report, arrows, projection, width, height, scale)) {
        appendLabel(text.text, text.x, text.y, scale, text.colour, out);
    }
    return out;
}
