/*
 * Draws the scene once for each side, either into scissored columns with a divider between them or
 * as the amplified difference of two pictures read back. The scene's globals hold one set of
 * switches at a time: between draws the selected side's, while the other side's wait in their
 * entry. currentSideSwitches copies the globals into a record, applySideSwitches writes a record
 * back, and SideInScene does both around the draw or probe of one side. Live switches therefore
 * have to be stored before another side's replace them.
 */
#include "split/SplitView.h"

#include <GL/glew.h>

#include "draw_state/DrawState.h"
#include "inspect/ViewPrograms.h"
#include "scene/SceneMaterials.h"
#include "shader_reload/ShaderReload.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Wide enough to find at a glance, narrow enough to hide little of either side.
constexpr int kDividerWidth = 2;

bool split = false;
SplitSide selected = SplitSide::Left;
double fraction = 0.5;
// The sides' switches; the selected side's entry is stale while the scene holds its switches.
SideSwitches sides[2];

// 0 turns the difference view off; a larger value is the factor for each channel's difference.
int amplification = 0;
// Taken before amplification, from the last difference picture shown.
int largestDifference = 0;
// The difference view's pictures of the two sides and their difference, RGBA, rows from the
// bottom as OpenGL reads them, and the texture through which the difference reaches the
// framebuffer.
std::vector<unsigned char> sidePictures[2];
std::vector<unsigned char> differencePixels;
// Size of both side pictures, set once both have been read; 0 until then, which makes
// sidePicturePixel refuse every pixel.
int pictureWidth = 0;
int pictureHeight = 0;
GLuint differenceTexture = 0;
GLuint differenceFramebuffer = 0;
// Size of the texture's storage, so that a frame of the same size updates it without allocating
// again.
int textureWidth = 0;
int textureHeight = 0;

SideSwitches& entry(SplitSide side) {
    return sides[static_cast<int>(side)];
}

SplitSide otherSide(SplitSide side) {
    return side == SplitSide::Left ? SplitSide::Right : SplitSide::Left;
}

// The switches that live in the global lighting record, side's field beside the record's.
using SideFlag = bool SideSwitches::*;
using GlobalFlag = bool phGlobalLighting::*;
// One table serves capturing, comparing and applying, so a switch added here takes part in all
// three. Gouraud, Fresnel, the lights and the view live outside the lighting record and are
// handled one by one.
const struct {
    SideFlag side;
    GlobalFlag global;
} kGlobalSwitches[] = {
    {&SideSwitches::localViewer, &phGlobalLighting::LocalViewer},
    {&SideSwitches::emissive, &phGlobalLighting::EnableEmissive},
    {&SideSwitches::ambient, &phGlobalLighting::EnableAmbient},
    {&SideSwitches::diffuse, &phGlobalLighting::EnableDiffuse},
    {&SideSwitches::specular, &phGlobalLighting::EnableSpecular},
    {&SideSwitches::halfway, &phGlobalLighting::UseHalfwayVector},
};

bool sameGlobalSwitches(const SideSwitches& a, const SideSwitches& b) {
    for (const auto& field : kGlobalSwitches) {
        if (a.*field.side != b.*field.side) {
            return false;
        }
    }
    return true;
}

bool sameLights(const SideSwitches& a, const SideSwitches& b) {
    return std::equal(a.lightsOn, a.lightsOn + kNumLights, b.lightsOn);
}

void scissorColumns(int first, int end, int height) {
    // OpenGL takes a width, while end is the first column past the range.
    glScissor(first, 0, end - first, height);
}

}  // namespace

// For a width of 800, 0.5 gives columns 399 and 400 with end 401. At 0.0 the first column is
// clamped to 1 and at 1.0 to 797, so that each side keeps at least one column.
DividerColumns dividerColumns(int width, double dividerAt) {
    // Below 4 columns the upper bound of the clamp further down would fall under its lower bound,
    // which std::clamp does not allow. A width of 3 gives {1, 1}: one column left, two right, no
    // divider.
    if (width < kDividerWidth + 2) {
        // Too narrow for a divider between two sides: each side keeps a column if it can.
        const int middle = std::max(0, width / 2);
        return {middle, middle};
    }
    const int centre = static_cast<int>(std::lround(dividerAt * width));
    const int first = std::clamp(centre - kDividerWidth / 2, 1, width - 1 - kDividerWidth);
    return {first, first + kDividerWidth};
}

SideSwitches currentSideSwitches() {
    SideSwitches switches;
    switches.useGouraud = useGouraud;
    for (const auto& field : kGlobalSwitches) {
        switches.*field.side = theGlobalLighting.*field.global;
    }
    switches.fresnel = useFresnel;
    // Stored as a number that applySideSwitches uses as an index into phViews, so the table has to
    // keep the order of the enumeration for a view to survive the round trip.
    switches.view = static_cast<int>(currentView);
    switches.viewLight = viewLight;
    for (int light = 0; light < kNumLights; ++light) {
        switches.lightsOn[light] = theLights[light].IsEnabled;
    }
    return switches;
}

void applySideSwitches(const SideSwitches& switches) {
    // Taken before anything changes, so that each group below is compared with the old state and
    // left alone when it is equal. This runs several times a frame, mostly with few differences.
    const SideSwitches now = currentSideSwitches();
    if (!sameGlobalSwitches(now, switches)) {
        for (const auto& field : kGlobalSwitches) {
            theGlobalLighting.*field.global = switches.*field.side;
        }
        // The halfway key keeps its own copy of the switch.
        useHalfway = switches.halfway;
        // Called once after the whole record is written, so that it does not see a mix of two
        // sides' switches.
        theGlobalLighting.load();
    }
    if (!sameLights(now, switches)) {
        for (int light = 0; light < kNumLights; ++light) {
            theLights[light].IsEnabled = switches.lightsOn[light];
        }
        updateLightsEyeSpace();
    }
    if (now.fresnel != switches.fresnel) {
        // Materials reach the shaders at draw time: nothing to upload.
        useFresnel = switches.fresnel;
        applyFresnelSwitch();
    }
    // The frame picks the view's programs as it draws.
    currentView = phViews[switches.view].view;
    viewLight = switches.viewLight;
    if (now.useGouraud != switches.useGouraud) {
        useGouraud = switches.useGouraud;
        findModelviewLocation();
    }
}

bool splitOn() {
    return split;
}

SplitSide selectedSide() {
    return selected;
}

SideSwitches sideSwitches(SplitSide side) {
    // The selected side is read from the scene because its entry may be out of date. While a
    // SideInScene holds the other side, the scene has that side's switches instead, so ask before
    // or after one.
    return side == selected ? currentSideSwitches() : entry(side);
}

double dividerFraction() {
    return fraction;
}

// Keeps the fraction within 0 to 1: 1.3 becomes 1.0, and a NaN fails the comparison and becomes
// 0.0.
void setDividerFraction(double dividerAt) {
    // A NaN from a window of no width stays out.
    fraction = dividerAt >= 0.0 ? std::min(dividerAt, 1.0) : 0.0;
}

bool grabsDivider(double x, double windowWidth, double dividerAt) {
    // Wider than the line itself, so that a hand need not hit its two pixels.
    constexpr double kGrabDistance = 4.0;
    // In a window 800 wide with the divider at 0.5, x from 396 to 404 takes hold of it.
    return std::fabs(x - dividerAt * windowWidth) <= kGrabDistance;
}

// Tells the differences from the first record's point of view. If it has emissive on and light
// index 1 off, and the other has the opposite, the text is "emissive on, light 2 off".
std::string sideDifferences(const SideSwitches& side, const SideSwitches& other) {
    std::string text;
    const auto add = [&text](const std::string& item) {
        text += (text.empty() ? "" : ", ") + item;
    };
    const auto onOff = [](bool on) { return on ? std::string(" on") : std::string(" off"); };
    if (side.useGouraud != other.useGouraud) {
        add(side.useGouraud ? "Gouraud" : "Phong");
    }
    const struct {
        SideFlag flag;
        const char* name;
    } flags[] = {
        {&SideSwitches::emissive, "emissive"},        {&SideSwitches::ambient, "ambient"},
        {&SideSwitches::diffuse, "diffuse"},          {&SideSwitches::specular, "specular"},
        {&SideSwitches::localViewer, "local viewer"}, {&SideSwitches::halfway, "halfway"},
        {&SideSwitches::fresnel, "Fresnel"},
    };
    for (const auto& flag : flags) {
        if (side.*flag.flag != other.*flag.flag) {
            add(flag.name + onOff(side.*flag.flag));
        }
    }
    for (int light = 0; light < kNumLights; ++light) {
        if (side.lightsOn[light] != other.lightsOn[light]) {
            add("light " + std::to_string(light + 1) + onOff(side.lightsOn[light]));
        }
    }
    const phView shown = phViews[side.view].view;
    // The lit colour and the normal do not depend on viewLight, so a different light is neither
    // reported nor named for them.
    const bool oneLight = shown != phView::LitColour && shown != phView::Normal;
    if (side.view != other.view || (oneLight && side.viewLight != other.viewLight)) {
        std::string view = phViews[side.view].label;
        if (oneLight) {
            view += " (light " + std::to_string(side.viewLight + 1) + ")";
        }
        add(view);
    }
    return text.empty() ? "same switches" : text;
}

void toggleSplit() {
    if (split) {
        // The selected side's switches are already in the scene and simply stay there as those of
        // the single view.
        split = false;
        keepReplacedShaders(false);
        return;
    }
    split = true;
    selected = SplitSide::Left;
    entry(SplitSide::Left) = currentSideSwitches();
    entry(SplitSide::Left).useGouraud = true;
    entry(SplitSide::Right) = currentSideSwitches();
    entry(SplitSide::Right).useGouraud = false;
    // The scene may have been using Phong, while the left side has just been given Gouraud;
    // applying it makes scene and selection agree again.
    applySideSwitches(entry(SplitSide::Left));
}

void splitWithRightSelected() {
    // Both sides start as equal copies, shading model included, unlike in toggleSplit. A split
    // that is already on keeps the switches of both sides.
    if (!split) {
        split = true;
        entry(SplitSide::Left) = currentSideSwitches();
        entry(SplitSide::Right) = currentSideSwitches();
    }
    selectSide(SplitSide::Right);
}

void selectSide(SplitSide side) {
    // Without a split there is one set of switches, so the choice is noted and the scene left
    // alone.
    if (!split || side == selected) {
        selected = side;
        return;
    }
    // Has to come before selected changes; afterwards the old side's switches would overwrite the
    // new side's entry.
    entry(selected) = currentSideSwitches();
    selected = side;
    applySideSwitches(entry(side));
}

void setSplitView(bool on, SplitSide side, double dividerAt, const SideSwitches& left,
                  const SideSwitches& right) {
    split = on;
    if (!on) {
        keepReplacedShaders(false);
    }
    // Set directly and not through selectSide, which would store the scene's present switches in
    // one of the entries.
    selected = side;
    setDividerFraction(dividerAt);
    entry(SplitSide::Left) = left;
    entry(SplitSide::Right) = right;
    // With the split off, the records are kept but the scene retains its own switches.
    if (on) {
        applySideSwitches(entry(side));
    }
}

// Leaves the scene's switches and the entries as they are: both ways of toggling the split on fill
// the entries anew. The texture also stays, for releaseSplitView to delete.
void resetSplitView() {
    split = false;
    keepReplacedShaders(false);
    selected = SplitSide::Left;
    fraction = 0.5;
    amplification = 0;
    largestDifference = 0;
}

void toggleShadersBeforeEdit() {
    if (split) {
        keepReplacedShaders(!keepingReplacedShaders());
    }
}

bool keepsShadersBeforeEdit() {
    return split && keepingReplacedShaders();
}

bool leftHasShadersBeforeEdit() {
    // The same condition under which SideInScene swaps shaders for the left side.
    return split && replacedShadersKept();
}

void setDifferenceView(int factor) {
    // A negative factor counts as 0, which is off.
    amplification = std::max(factor, 0);
}

int differenceAmplification() {
    return amplification;
}

int largestSideDifference() {
    return largestDifference;
}

// Works on RGBA bytes, three channels compared and alpha set opaque. Values 100 and 90 differ by
// 10: a factor of 20 writes 200, a factor of 30 writes 255 instead of 300, and the result counts
// 10 either way.
int differencePicture(const unsigned char* a, const unsigned char* b, unsigned char* out,
                      size_t pixels, int factor) {
    int largest = 0;
    for (size_t at = 0; at < 4 * pixels; at += 4) {
        for (size_t channel = 0; channel < 3; ++channel) {
            const int difference = std::abs(a[at + channel] - b[at + channel]);
            largest = std::max(largest, difference);
            // The product is formed in long long, as 255 times a large int factor would overflow
            // an int.
            out[at + channel] = static_cast<unsigned char>(
                std::min<long long>(255, static_cast<long long>(difference) * factor));
        }
        out[at + 3] = 255;
    }
    return largest;
}

// Expects the selected side's switches in the scene, since it stores them as that side's. Two of
// these must therefore not overlap: the inner one would store the outer one's side as the
// selected. The decision about the shaders is remembered so that the destructor swaps back exactly
// when a swap was made.
SideInScene::SideInScene(SplitSide side)
    : before(split && side == SplitSide::Left && replacedShadersKept()) {
    entry(selected) = currentSideSwitches();
    if (before) {
        swapKeptShaders();
    }
    // Applied after the swap, so that anything this loads or looks up happens with the side's own
    // shaders in place.
    applySideSwitches(entry(side));
}

SideInScene::~SideInScene() {
    // Same order as in the constructor: first the shaders, then the switches that go with them.
    if (before) {
        swapKeptShaders();
    }
    applySideSwitches(entry(selected));
}

bool sidePicturePixel(SplitSide side, int x, int y, unsigned char rgb[3]) {
    if (x < 0 || y < 0 || x >= pictureWidth || y >= pictureHeight) {
        return false;
    }
    // Rows from the bottom, as OpenGL reads them.
    const size_t at = (static_cast<size_t>(pictureHeight - 1 - y) * pictureWidth + x) * 4;
    // In a picture 600 rows high, y = 0 at the top is stored as row 599. Three bytes are copied,
    // leaving out alpha.
    std::copy_n(&sidePictures[static_cast<int>(side)][at], 3, rgb);
    return true;
}

namespace {

void drawSide(SplitSide side, void (*clearAndDraw)()) {
    // Its destructor runs when the function returns, so the selected side's switches are back
    // before the next step.
    const SideInScene inScene(side);
    clearAndDraw();
}

void readSide(SplitSide side, int width, int height) {
    std::vector<unsigned char>& pixels = sidePictures[static_cast<int>(side)];
    pixels.resize(static_cast<size_t>(width) * height * 4);
    // Rows are read without padding, which is what the buffer's size and the offsets in
    // sidePicturePixel count on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// Puts the difference of the two pictures into the framebuffer through a texture of its size.
void showDifference(int width, int height) {
    differencePixels.resize(static_cast<size_t>(width) * height * 4);
    largestDifference =
        differencePicture(sidePictures[0].data(), sidePictures[1].data(), differencePixels.data(),
                          static_cast<size_t>(width) * height, amplification);
    // Created at the first difference frame, when a context is sure to be current; texture and
    // framebuffer come and go together, so one test covers both.
    if (differenceTexture == 0) {
        glGenTextures(1, &differenceTexture);
        glGenFramebuffers(1, &differenceFramebuffer);
    }
    // Remembered and bound again after the upload, so that the scene's next draw finds its own
    // texture.
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glBindTexture(GL_TEXTURE_2D, differenceTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width != textureWidth || height != textureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     differencePixels.data());
        // The default minifying filter expects mipmaps, and a texture without them would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        textureWidth = width;
        textureHeight = height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        differencePixels.data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, differenceFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           differenceTexture, 0);
    // Source and target have the same size and both start at the bottom row, so pixels are copied
    // one to one without a flip.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // readSide reads from whatever is bound here; left bound, the next frame would read this
    // texture instead of the drawn side.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace

void drawSplitFrame(void (*clearAndDraw)()) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];

    // The other side first, the selected one last, so that its switches are in the scene
    // again when the frame ends and the keys act on them.
    const SplitSide other = otherSide(selected);
    entry(selected) = currentSideSwitches();
    if (amplification > 0 && width > 0 && height > 0) {
        drawSide(other, clearAndDraw);
        // Read at once, because the second side is drawn over the same framebuffer.
        readSide(other, width, height);
        drawSide(selected, clearAndDraw);
        readSide(selected, width, height);
        pictureWidth = width;
        pictureHeight = height;
        showDifference(width, height);
        return;
    }
    const DividerColumns divider = dividerColumns(width, fraction);
    // The scissor also limits clearing, so a side's clear does not wipe the other's columns. The
    // viewport stays whole, so both sides show the scene at the same place and scale.
    glEnable(GL_SCISSOR_TEST);
    for (const SplitSide side : {other, selected}) {
        if (side == SplitSide::Left) {
            scissorColumns(0, divider.first, height);
        } else {
            scissorColumns(divider.end, width, height);
        }
        drawSide(side, clearAndDraw);
    }
    // Clearing within the scissor paints the divider. In a frame too narrow for one the range is
    // empty and nothing is painted.
    scissorColumns(divider.first, divider.end, height);
    glClearBufferfv(GL_COLOR, 0, kDividerColour);
    glDisable(GL_SCISSOR_TEST);
}

void releaseSplitView() {
    keepReplacedShaders(false);
    if (differenceTexture != 0) {
        glDeleteFramebuffers(1, &differenceFramebuffer);
        glDeleteTextures(1, &differenceTexture);
        // Zero names and sizes make a later showDifference create the objects and allocate the
        // storage again.
        differenceTexture = 0;
        differenceFramebuffer = 0;
        textureWidth = 0;
        textureHeight = 0;
    }
}
