#pragma once
// The split view: a vertical divider with the same frame on both sides (one camera, one
// animation step, one set of meshes), each side lit with its own lighting switches. Between
// frames the scene's switches hold the selected side's, so every key command and panel switch
// acts on that side; the frame puts the other side's switches in for its half and back again.
// The key table turns it on and off, the shell's frame calls drawSplitFrame while it is on.
// The left side can keep the shaders from before an edit of the shader file.

#include "lighting/phLightingModel.h"
#include "scene/SceneLights.h"
#include "sides/SideSwitches.h"

#include <cstddef>
#include <string>

enum class SplitSide { Left = 0, Right = 1 };

// The columns of the divider for a framebuffer `width` pixels wide and a divider at `fraction`
// of it: the left side draws columns [0, first), the right side [end, width), the divider
// covers [first, end). The divider always leaves each side at least one column.
struct DividerColumns {
    int first;
    int end;
};
DividerColumns dividerColumns(int width, double fraction);

// The switches the scene draws with now.
SideSwitches currentSideSwitches();
// Puts the switches into the scene and uploads what they change (the global record, the
// lights, the ripple surface's Fresnel flag, the program in use); nothing when they are those
// already in use.
void applySideSwitches(const SideSwitches& switches);

bool splitOn();
SplitSide selectedSide();
// The switches of a side: the scene's own for the selected side.
SideSwitches sideSwitches(SplitSide side);
// Where the divider is, as a fraction of the framebuffer's width (half at start).
double dividerFraction();
// Moves the divider, kept within 0 to 1: a drag of the mouse.
void setDividerFraction(double fraction);
// Whether a press of the mouse at x (in a window `windowWidth` wide, in the same units) takes
// the divider at `fraction`: within a few units of it.
bool grabsDivider(double x, double windowWidth, double fraction);
// What a side's switches do differently from the other side's, for its label: "Phong,
// specular off, light 2 off"; "same switches" when nothing differs.
std::string sideDifferences(const SideSwitches& side, const SideSwitches& other);

// The split's key: on, both sides take the current switches, the left one lit per vertex and
// the right one per fragment, and the left side is selected; off, the single view goes on with
// the selected side's switches.
void toggleSplit();
// Turns the split on with both sides as the scene is now, when it is off, and selects the right
// side: the command line's --split, whose keys the right side then takes.
void splitWithRightSelected();
// Makes the side the one that keys and the panel act on: the scene's switches become its.
void selectSide(SplitSide side);
// Puts the split as a state file gives it: on or off, the selected side, the divider and each
// side's switches; while on, the scene takes the selected side's switches.
void setSplitView(bool on, SplitSide side, double fraction, const SideSwitches& left,
                  const SideSwitches& right);
// Puts the split to its start: off, the left side selected, the divider in the middle, no
// shaders kept from before an edit.
void resetSplitView();

// Before and after an edit: on, the next good reload of the shader file leaves the left side
// drawing with the shaders it replaces, and the right side with the new ones; off again, or
// with the split, the kept shaders are deleted. The key K; nothing while the split is off.
void toggleShadersBeforeEdit();
// Whether the next good reload keeps its shaders for the left side.
bool keepsShadersBeforeEdit();
// Whether the left side draws with shaders from before the last good reload.
bool leftHasShadersBeforeEdit();

// The difference view: instead of the two sides, |left - right| of their whole pictures per
// pixel and channel, times the amplification; 0 is off.
void setDifferenceView(int amplification);
int differenceAmplification();
// The largest difference of a channel between the sides' pictures in the last difference
// frame, 0 to 255.
int largestSideDifference();

// The difference of two RGBA pictures of `pixels` pixels: each colour channel of `out` is
// |a - b| times the amplification, at most 255, and its alpha 255. Returns the largest
// difference of a colour channel before the amplification.
int differencePicture(const unsigned char* a, const unsigned char* b, unsigned char* out,
                      size_t pixels, int amplification);

// For as long as it lives, the scene holds a side's switches, and the left side's shaders from
// before an edit when it has them; when it ends, the selected side's switches are back, with the
// shaders in use. Made while the scene holds the selected side's switches: the frame draws each
// side in one and the probe explains each side in one. The shaders from before an edit are in
// use only inside it, so keys, the panel and the next reload always meet the new ones.
class SideInScene {
public:
    explicit SideInScene(SplitSide side);
    ~SideInScene();
    SideInScene(const SideInScene&) = delete;
    SideInScene& operator=(const SideInScene&) = delete;

private:
    bool before;
};

// The colour of the divider's columns, RGBA.
constexpr float kDividerColour[4] = {0.6f, 0.6f, 0.6f, 1.0f};

// The 8-bit colour of the pixel (x, y), counted from the top left, in a side's picture of the
// last difference frame; false when that frame had no such pixel.
bool sidePicturePixel(SplitSide side, int x, int y, unsigned char rgb[3]);

// One frame of both sides into the current framebuffer: clearAndDraw clears and draws the
// whole scene with the scene's switches, once per side with the scissor on that side's
// columns, then the divider; or, in the difference view, once per side over the whole
// framebuffer, and then their difference in place of both. Both sides show the same moment:
// the frame steps the animation before. The framebuffer's size is the viewport's.
void drawSplitFrame(void (*clearAndDraw)());
// Deletes the difference view's OpenGL objects and the shaders kept from before an edit;
// called at shutdown while the context exists.
void releaseSplitView();
