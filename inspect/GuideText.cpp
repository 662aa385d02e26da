/*
 * Turns text and flat shapes into lists of coloured triangles in framebuffer pixels. Text is
 * broken down from string to character cell to dot, and each lit dot becomes one rectangle; labels
 * and gradients are made of the same rectangles. The append functions only add to the caller's
 * list, so one list can gather many shapes in drawing order. The last two functions link pixels
 * with clip space: one makes the matrix that draws such lists, the other finds the pixel where a
 * point in eye space lands.
 */
#include "inspect/GuideText.h"

#include <algorithm>
#include <cmath>

namespace {

struct Glyph {
    char c;
    // Eight rows of five dots from the top, '#' for a dot, separated by spaces: the last row is
    // below the line, for the tails of g, j, p, q and y.
    const char* rows;
};

// The '?' entry must stay, because the lookup falls back on it. Each string needs eight groups of
// exactly five dots with one space between them, since dots are found by position.
const Glyph kGlyphs[] = {
    {' ', "..... ..... ..... ..... ..... ..... ..... ....."},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.. ....."},
    {'\'', "..#.. ..#.. .#... ..... ..... ..... ..... ....."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#. ....."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#... ....."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ..... ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ..... ....."},
    {',', "..... ..... ..... ..... .##.. ..#.. .#... ....."},
    {'-', "..... ..... ..... ##### ..... ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.. ....."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ..... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###. ....."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###. ....."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... ##### ....."},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###. ....."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#. ....."},
    {'5', "##### #.... ####. ....# ....# #...# .###. ....."},
    {'6', "..##. .#... #.... ####. #...# #...# .###. ....."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#... ....."},
    {'8', ".###. #...# #...# .###. #...# #...# .###. ....."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.. ....."},
    {':', "..... .##.. .##.. ..... .##.. .##.. ..... ....."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#. ....."},
    {'=', "..... ..... ##### ..... ##### ..... ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#... ....."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.. ....."},
    {'A', ".###. #...# #...# ##### #...# #...# #...# ....."},
    {'B', "####. #...# #...# ####. #...# #...# ####. ....."},
    {'C', ".###. #...# #.... #.... #.... #...# .###. ....."},
    {'D', "###.. #..#. #...# #...# #...# #..#. ###.. ....."},
    {'E', "##### #.... #.... ####. #.... #.... ##### ....."},
    {'F', "##### #.... #.... ####. #.... #.... #.... ....."},
    {'G', ".###. #...# #.... #.### #...# #...# .#### ....."},
    {'H', "#...# #...# #...# ##### #...# #...# #...# ....."},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ....."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.. ....."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...# ....."},
    {'L', "#.... #.... #.... #.... #.... #.... ##### ....."},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...# ....."},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...# ....."},
    {'O', ".###. #...# #...# #...# #...# #...# .###. ....."},
    {'P', "####. #...# #...# ####. #.... #.... #.... ....."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.# ....."},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...# ....."},
    {'S', ".#### #.... #.... .###. ....# ....# ####. ....."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ....."},
    {'U', "#...# #...# #...# #...# #...# #...# .###. ....."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.. ....."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#. ....."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...# ....."},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.. ....."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... ##### ....."},
    {'a', "..... ..... .###. ....# .#### #...# .#### ....."},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####. ....."},
    {'c', "..... ..... .###. #.... #.... #...# .###. ....."},
    {'d', "....# ....# .##.# #..## #...# #...# .#### ....."},
    {'e', "..... ..... .###. #...# ##### #.... .###. ....."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#... ....."},
    {'g', "..... ..... .#### #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...# ....."},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###. ....."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#. ....."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ....."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #...# #...# ....."},
    {'n', "..... ..... #.##. ##..# #...# #...# #...# ....."},
    {'o', "..... ..... .###. #...# #...# #...# .###. ....."},
    {'p', "..... ..... ####. #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #.... ....."},
    {'s', "..... ..... .###. #.... .###. ....# ####. ....."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##. ....."},
    {'u', "..... ..... #...# #...# #...# #..## .##.# ....."},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.. ....."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#. ....."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...# ....."},
    {'y', "..... ..... #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... ##### ....."},
};

// A character missing from the table sends the loop through every entry, so '?' has been met by
// the time `unknown` is dereferenced.
const Glyph& glyphOf(char c) {
    const Glyph* unknown = nullptr;
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c) {
            return glyph;
        }
        if (glyph.c == '?') {
            unknown = &glyph;
        }
    }
    return *unknown;
}

GuideVertex pixelVertex(double x, double y, const Vector3& colour) {
    return {{static_cast<float>(x), static_cast<float>(y), 0.0f},
            {static_cast<float>(colour.x), static_cast<float>(colour.y),
             static_cast<float>(colour.z)}};
}

const Vector3 kBacking = {0.0, 0.0, 0.0};

}  // namespace

bool glyphDot(char c, int x, int y) {
    if (x < 0 || x >= kGlyphColumns || y < 0 || y >= kGlyphRows) {
        return false;
    }
    // A row takes six characters, five dots and a space. For '1' at x 2, y 1 the index is 1 * 6 +
    // 2 = 8, a '#'. The range check above keeps x off the separators and the index inside the
    // string.
    return glyphOf(c).rows[y * (kGlyphColumns + 1) + x] == '#';
}

int textScale(int framebufferHeight) {
    // Whole-number division: 600 rows give 2 and 1080 give 3, while 299 would give 0 and make the
    // text vanish, hence the lower limit of 1.
    return std::max(1, framebufferHeight / 300);
}

int textWidth(const std::string& text, int scale) {
    // Without this case the formula below would give an empty text the width -scale.
    if (text.empty()) {
        return 0;
    }
    // Each byte takes six columns and the gap after the last one is taken off: "ab" at scale 2 is
    // 2 * 6 * 2 - 2 = 22 pixels wide.
    return static_cast<int>(text.size()) * (kGlyphColumns + 1) * scale - scale;
}

int textHeight(int scale) {
    return kGlyphRows * scale;
}

void appendRectangle(double x, double y, double width, double height, const Vector3& colour,
                     std::vector<GuideVertex>& out) {
    const GuideVertex a = pixelVertex(x, y, colour);
    const GuideVertex b = pixelVertex(x + width, y, colour);
    const GuideVertex c = pixelVertex(x + width, y + height, colour);
    const GuideVertex d = pixelVertex(x, y + height, colour);
    // Two triangles share the diagonal from a to c. Seen on the screen both run clockwise, which
    // GL's default front-face setting counts as back faces, so under that setting back-face
    // culling would drop them.
    out.insert(out.end(), {a, b, c, a, c, d});
}

void appendGradient(int x, int y, int width, int height, const Vector3& left, const Vector3& right,
                    std::vector<GuideVertex>& out) {
    for (int column = 0; column < width; ++column) {
        // The first column is exactly `left` and the last exactly `right`: a width of 5 gives t =
        // 0, 0.25, 0.5, 0.75 and 1. A width of 1 takes `left` and avoids dividing by zero; a width
        // of 0 or less adds nothing.
        const double t = width > 1 ? static_cast<double>(column) / (width - 1) : 0.0;
        appendRectangle(x + column, y, 1, height, (1.0 - t) * left + t * right, out);
    }
}

void appendText(const std::string& text, int x, int y, int scale, const Vector3& colour,
                std::vector<GuideVertex>& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The cell is one column wider than the glyph, the same advance that textWidth counts, so
        // the two must change together.
        const int left = x + static_cast<int>(i) * (kGlyphColumns + 1) * scale;
        for (int row = 0; row < kGlyphRows; ++row) {
            for (int column = 0; column < kGlyphColumns; ++column) {
                if (glyphDot(text[i], column, row)) {
                    // Each dot costs six vertices: a '.', with four dots, adds 24, and a space
                    // adds none.
                    appendRectangle(left + column * scale, y + row * scale, scale, scale, colour,
                                    out);
                }
            }
        }
    }
}

void appendLabel(const std::string& text, int x, int y, int scale, const Vector3& colour,
                 std::vector<GuideVertex>& out) {
    // The backing goes in first so that the text, later in the list, is painted over it. For "ab"
    // at (10, 10) with scale 2 it starts at (8, 8) and measures 26 by 20 pixels.
    appendRectangle(x - scale, y - scale, textWidth(text, scale) + 2 * scale,
                    textHeight(scale) + 2 * scale, kBacking, out);
    appendText(text, x, y, scale, colour, out);
}

// Elements are stored by columns, so 12 and 13 hold the shift. With a width of 800, x = 0 goes to
// -1 and x = 800 to 1; the negative y scale puts row 0 at 1, the top. The lower limit of 1 avoids
// dividing by zero for a framebuffer without area.
Matrix4 pixelProjection(int width, int height) {
    Matrix4 m;
    m.m[0] = 2.0 / std::max(1, width);
    m.m[5] = -2.0 / std::max(1, height);
    m.m[10] = 1.0;
    m.m[12] = -1.0;
    m.m[13] = 1.0;
    m.m[15] = 1.0;
    return m;
}

// Clip z is not worked out, so the near and far planes play no part, and a point beside the
// picture still returns true with a pixel outside its range.
bool pixelOf(const Matrix4& projection, const Vector3& eye, int width, int height,
             PixelPoint& pixel) {
    const double* m = projection.m;
    const double clipX = m[0] * eye.x + m[4] * eye.y + m[8] * eye.z + m[12];
    const double clipY = m[1] * eye.x + m[5] * eye.y + m[9] * eye.z + m[13];
    const double clipW = m[3] * eye.x + m[7] * eye.y + m[11] * eye.z + m[15];
    // Written as a negated comparison so that a NaN is turned away as well as a w at or below the
    // limit.
    if (!(clipW > 1e-9)) {
        return false;
    }
    // Maps -1..1 to the framebuffer, with y turned over because rows count downwards: at 800 by
    // 600, a divided x and y of 0.5 land on pixel (600, 150).
    pixel.x = (clipX / clipW + 1.0) * 0.5 * width;
    pixel.y = (1.0 - clipY / clipW) * 0.5 * height;
    return std::isfinite(pixel.x) && std::isfinite(pixel.y);
}
