#pragma once
// Text and flat shapes that the inspection tools draw over the frame in framebuffer pixels: the
// names of the probe's arrows, the weights of Gouraud's vertices, the legend of a view. The font
// is a bitmap of the program's own (5 by 8 dots, printable ASCII), so that it needs no font file
// and draws the same on every driver and in the page. Everything here is a pure function of its
// inputs; inspect/SceneGuides draws the result (drawPixelTriangles).

#include "math/Matrix4.h"
#include "math/Vector3.h"

#include <string>
#include <vector>

// A vertex of what the guides draw: in eye coordinates for the arrows and the cone, in
// framebuffer pixels for the shapes here.
struct GuideVertex {
    float position[3];
    float colour[3];
};

constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 8;

// Whether the glyph of c has a dot at column x and row y (from the top). A character without a
// glyph of its own shows as '?'; a space has none.
bool glyphDot(char c, int x, int y);

// A point of the framebuffer in pixels, from the top left.
struct PixelPoint {
    double x = 0.0;
    double y = 0.0;
};

// Text placed in the framebuffer: its top left corner in pixels and its colour.
struct PlacedText {
    std::string text;
    int x = 0;
    int y = 0;
    Vector3 colour;
};

// The size of a dot of the font in pixels for a framebuffer of that height: 1 below 300 rows, 2
// from 300 (the 800 by 600 window), and so on, so that text keeps its size on the screen of a
// display of higher density.
int textScale(int framebufferHeight);
// How wide and high the text is when drawn with dots of `scale` pixels: one column of dots
// between characters.
int textWidth(const std::string& text, int scale);
int textHeight(int scale);

// Appends the triangles of a rectangle (pixels, from the top left) in one colour, and of a
// rectangle whose colour runs from `left` at its left edge to `right` at its right edge, a
// column of pixels at a time.
void appendRectangle(double x, double y, double width, double height, const Vector3& colour,
                     std::vector<GuideVertex>& out);
void appendGradient(int x, int y, int width, int height, const Vector3& left, const Vector3& right,
                    std::vector<GuideVertex>& out);
// Appends the triangles of the text, its top left at (x, y).
void appendText(const std::string& text, int x, int y, int scale, const Vector3& colour,
                std::vector<GuideVertex>& out);
// The same on a dark backing a dot wider than the text on every side, so that it reads over
// any part of the scene.
void appendLabel(const std::string& text, int x, int y, int scale, const Vector3& colour,
                 std::vector<GuideVertex>& out);

// The projection that draws vertices given in framebuffer pixels (from the top left) over a
// framebuffer of that size.
Matrix4 pixelProjection(int width, int height);
// Where an eye-space point lands in the framebuffer under the projection; false for a point
// at or behind the eye.
bool pixelOf(const Matrix4& projection, const Vector3& eye, int width, int height,
             PixelPoint& pixel);
