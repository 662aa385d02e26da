// Every key command called as GLFW calls onKey, in the program's own set-up: the run-time state
// it changes and the OpenGL state and uploads that follow in the same call.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "SceneSetUp.h"
#include "app/App.h"
#include "LightingReference.h"
#include "ScenePixels.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "inspect/WireOverFill.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "screenshot/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Calls the callback directly instead of queueing an event, so whatever the key changes can be
// read on the line after the call. The defaults stand for a first press with no modifier held; the
// scancode is passed as 0.
void press(int key, int mods = 0, int action = GLFW_PRESS) {
    onKey(glTestWindow(), key, 0, action, mods);
}

// Everything a command may change, OpenGL state included, each under its name, to show that a
// key changed nothing and, when it did, what.
using Observed = std::map<std::string, std::vector<double>>;

// Builds a snapshot from three sources: the program's own variables, the OpenGL context and the
// bytes of the shared uniform buffer. Everything is widened to double so that one exact comparison
// serves switches, sizes and matrices alike. State that is not listed here can change without
// changed() reporting it, so a new switch needs an entry of its own.
Observed everything() {
    GLint polygonMode[2] = {0, 0};
    // The query can write two values, one for front and one for back faces, so it needs an array
    // of two.
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    Observed values = {
        {"fillMode", {double(fillMode)}},
        {"cullBackFaces", {double(cullBackFaces)}},
        {"wireOverFill", {double(wireOverFill)}},
        {"useGouraud", {double(useGouraud)}},
        {"meshRes", {double(meshRes)}},
        {"animRunning", {double(animRunning)}},
        {"animSpeed", {animSpeed}},
        {"animPhase", {animPhase}},
        {"viewElevation", {viewElevation}},
        {"viewAzimuth", {viewAzimuth}},
        {"viewDistance", {viewDistance}},
        {"useHalfway", {double(useHalfway)}},
        {"useFresnel", {double(useFresnel)}},
        {"showPanel", {double(showPanel)}},
        {"modelviewMatLoc", {double(modelviewMatLoc)}},
        {"GL_POLYGON_MODE", {double(polygonMode[0])}},
        {"GL_CULL_FACE", {double(glIsEnabled(GL_CULL_FACE))}},
        {"window close flag", {double(glfwWindowShouldClose(glTestWindow()))}},
        {"LocalViewer", {double(theGlobalLighting.LocalViewer)}},
        {"EnableEmissive", {double(theGlobalLighting.EnableEmissive)}},
        {"EnableDiffuse", {double(theGlobalLighting.EnableDiffuse)}},
        {"EnableAmbient", {double(theGlobalLighting.EnableAmbient)}},
        {"EnableSpecular", {double(theGlobalLighting.EnableSpecular)}},
        {"UseHalfwayVector", {double(theGlobalLighting.UseHalfwayVector)}},
        {"materialYellow.UseFresnel", {double(materialYellow.UseFresnel)}},
        {"floor buffer size", {double(bufferParameter(groundVbo[0], GL_BUFFER_SIZE))}},
        {"ripple buffer size", {double(bufferParameter(groundVbo[1], GL_BUFFER_SIZE))}},
        {"viewMatrix", {viewMatrix.m, viewMatrix.m + 16}},
    };
    // The lights are named by index, so that a failure tells which light was switched.
    for (int i = 0; i < kNumLights; ++i) {
        values["light " + std::to_string(i) + " IsEnabled"] = {double(theLights[i].IsEnabled)};
    }
    // The whole buffer is read back and every byte becomes its own value, so an upload that alters
    // any part of it shows, even where no variable in the snapshot changed.
    const std::vector<unsigned char> bytes = bufferBytes(phUniformBuffer);
    values["shared uniform buffer"] = {bytes.begin(), bytes.end()};
    return values;
}

// The names of what differs between two observations.
std::vector<std::string> changed(const Observed& before, const Observed& after) {
    // Only the names in the later observation are walked, which is enough because everything()
    // produces the same names on each call.
    std::vector<std::string> names;
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        // The test for a missing name has to come first, since the end iterator must not be
        // dereferenced.
        if (old == before.end() || old->second != value) {
            names.push_back(name);
        }
    }
    return names;
}

// The fixture adds one check to the scene set-up: when a test body ends, the OpenGL error queue
// must be empty. That covers the test's own queries and draws as well as the commands it pressed.
class Keyboard : public SceneTest {
protected:
    void TearDown() override { EXPECT_EQ(drainGlErrors(), 0) << "a command raised an error"; }
};

}  // namespace

// A held key repeats, and a repeat must toggle just as a press does. Two rounds therefore take
// both switches away from their start and back again.
TEST_F(Keyboard, WireframeAndCullingFollowTheirSwitches) {
    for (int action : {GLFW_PRESS, GLFW_REPEAT}) {
        SCOPED_TRACE(action);
        // The value is read before the key is pressed, so the check does not depend on the state
        // in which the scene starts.
        const bool fillBefore = fillMode;
        press(GLFW_KEY_W, 0, action);
        EXPECT_EQ(fillMode, !fillBefore);
        GLint polygonMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        EXPECT_EQ(polygonMode[0], fillMode ? GL_FILL : GL_LINE);
        // The second value belongs to the back faces, which must follow the switch too.
        EXPECT_EQ(polygonMode[1], fillMode ? GL_FILL : GL_LINE);

        const bool cullBefore = cullBackFaces;
        // Shift is held in both rounds and the switch still goes both ways, so the modifier does
        // not choose the value here.
        press(GLFW_KEY_C, GLFW_MOD_SHIFT, action);
        EXPECT_EQ(cullBackFaces, !cullBefore);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), cullBackFaces ? GL_TRUE : GL_FALSE);
    }
}

namespace {

// Draws first and reads back afterwards, so the pixels belong to the state in force at the call.
// Two calls with nothing changed in between can be compared byte for byte, provided the animation
// is stopped.
RgbPixels frameDrawn() {
    drawFrame();
    RgbPixels frame;
    readFramebuffer(frame);
    return frame;
}

// Pixels lie row after row with three bytes each. In a frame 400 wide, (5, 2) starts at byte (2 *
// 400 + 5) * 3 = 2415. The coordinates are not checked against the frame, so the caller must pass
// a point inside it.
bool blackAt(const RgbPixels& frame, int x, int y) {
    const unsigned char* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// Whether a pixel next to (x, y), or that pixel itself, is black: a line of one pixel's width
// passes within one pixel of the point it is drawn through.
bool blackNear(const RgbPixels& frame, int x, int y) {
    // All nine pixels of the block around the point are tried, so the point must lie at least one
    // pixel inside the frame's edges.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (blackAt(frame, x + dx, y + dy)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Compares a filled frame with the same frame after O. First, every pixel that differs must be
// black; then the black must be found where the floor's edges are expected. Last, the switch must
// leave no trace in the OpenGL state or in later frames.
TEST_F(Keyboard, OTurnsTheWireframeOverTheFilledPolygonsOnAndOffAndItDrawsOnlyTheEdgesInBlack) {
    // With the animation running, two frames would differ by the movement as well as by the lines.
    animRunning = false;
    // The scene starts in wireframe, so a single W gives filled polygons.
    press(GLFW_KEY_W);
    ASSERT_TRUE(fillMode);
    const RgbPixels filled = frameDrawn();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Kept along with the current program, to show later that drawing the lines put both back.
    const GLint location = modelviewMatLoc;

    press(GLFW_KEY_O);
    EXPECT_TRUE(wireOverFill);
    const RgbPixels wired = frameDrawn();
    // The loops below index both frames with one offset, so a difference in size has to stop the
    // test here.
    ASSERT_EQ(wired.rgb.size(), filled.rgb.size());
    int differing = 0;
    for (int y = 0; y < wired.height; ++y) {
        for (int x = 0; x < wired.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * wired.width + x) * 3;
            // Compares the three colour bytes of one pixel. A pixel that was black in the filled
            // frame and stays black is not counted.
            if (!std::equal(&wired.rgb[at], &wired.rgb[at] + 3, &filled.rgb[at])) {
                ++differing;
                EXPECT_TRUE(blackAt(wired, x, y))
                    << "only black lines are added, at " << x << "," << y;
            }
        }
    }
    // Without a lower bound the loop above would pass if no line were drawn at all, since it
    // checks only pixels that differ.
    EXPECT_GT(differing, 2000);
    // The middle of the sides of the floor's cells (where nothing stands in front) is on a line.
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
    const GroundMeshData floor = generateFloorMesh(meshRes);
    // The floor reaches from -5 to 5, so a cell is 10 / meshRes wide: 2.5 at a resolution of 4.
    const double side = 10.0 / meshRes;
    int sides = 0, drawn = 0, blackBefore = 0;
    // Tries every ordered pair of vertices and keeps those where b has the same x as a and lies
    // one cell further along z. As dz is signed, each side is found once, not once from either
    // end.
    for (size_t a = 0; a < floor.vertices.size(); a += kFloorFloatsPerVertex) {
        for (size_t b = 0; b < floor.vertices.size(); b += kFloorFloatsPerVertex) {
            const double dx = floor.vertices[b] - floor.vertices[a];
            const double dz = floor.vertices[b + 2] - floor.vertices[a + 2];
            // The floor's own border lies on the black background.
            if (std::fabs(dx) > 1e-6 || std::fabs(dz - side) > 1e-6 ||
                std::fabs(floor.vertices[a]) > 5.0 - 1e-6) {
                continue;
            }
            int x = 0, y = 0;
            // The point halfway along the side, at the floor's height of 0, is projected to a
            // pixel; pixelOf returns it through x and y.
            camera.pixelOf({floor.vertices[a], 0.0, floor.vertices[a + 2] + dz / 2.0}, x, y);
            ++sides;
            drawn += blackNear(wired, x, y) ? 1 : 0;
            blackBefore += blackNear(filled, x, y) ? 1 : 0;
        }
    }
    // Confirms that the search found every inner side. At a resolution of 4 there are 5 columns of
    // vertices, 3 of them off the border, with 4 sides each: 12, which is (4 - 1) * 4.
    ASSERT_EQ(sides, (meshRes - 1) * meshRes);
    // Objects standing on the floor may hide some of the sides, so eight in ten are enough. The
    // division is in integers: of 12 sides, 9 must be drawn.
    EXPECT_GE(drawn, sides * 8 / 10);
    // The same points had no black near them before O, so the black found there comes from the
    // lines and not from dark shading.
    EXPECT_EQ(blackBefore, 0);
    // The frame leaves the program, the model-view location and the polygon mode as they were.
    GLint after = 0, polygonMode[2] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &after);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(after, program);
    EXPECT_EQ(modelviewMatLoc, location);
    EXPECT_EQ(polygonMode[0], GL_FILL);

    // Drawn as a wireframe anyway, the switch changes nothing; turned off, the frame is as before.
    press(GLFW_KEY_W);
    // The switch is still on at this point; the frame is kept to compare with one drawn after it
    // is turned off.
    const RgbPixels lines = frameDrawn();
    // Shift is held this time, and O toggles all the same.
    press(GLFW_KEY_O, GLFW_MOD_SHIFT);
    EXPECT_FALSE(wireOverFill);
    EXPECT_EQ(frameDrawn().rgb, lines.rgb);
    press(GLFW_KEY_W);
    EXPECT_EQ(frameDrawn().rgb, filled.rgb);
}

// Other tests build on this start: one W has to give filled polygons, and the first P has to leave
// Gouraud.
TEST_F(Keyboard, StartsInWireframeWithCullingAndGouraud) {
    EXPECT_FALSE(fillMode);
    EXPECT_TRUE(cullBackFaces);
    EXPECT_TRUE(useGouraud);
    // A uniform location belongs to one program, so the stored one must come from the program
    // selected at the start.
    EXPECT_EQ(modelviewMatLoc, glGetUniformLocation(gouraudProgram, "modelviewMatrix"));
}

// The callback must act on presses and repeats alone. Every command key is released with and
// without Shift, then keys without a command are pressed and repeated, and one snapshot at either
// end covers it all.
TEST_F(Keyboard, ReleasesAndUnknownKeysChangeNothing) {
    const Observed before = everything();
    const int commandKeys[] = {
        GLFW_KEY_ESCAPE, GLFW_KEY_R,     GLFW_KEY_W,  GLFW_KEY_C,  GLFW_KEY_M,
        GLFW_KEY_X,      GLFW_KEY_P,     GLFW_KEY_E,  GLFW_KEY_A,  GLFW_KEY_D,
        GLFW_KEY_S,      GLFW_KEY_V,     GLFW_KEY_H,  GLFW_KEY_F,  GLFW_KEY_1,
        GLFW_KEY_2,      GLFW_KEY_3,     GLFW_KEY_4,  GLFW_KEY_UP, GLFW_KEY_DOWN,
        GLFW_KEY_LEFT,   GLFW_KEY_RIGHT, GLFW_KEY_F1, GLFW_KEY_F5, GLFW_KEY_O,
    };
    for (int key : commandKeys) {
        for (int mods : {0, GLFW_MOD_SHIFT}) {
            press(key, mods, GLFW_RELEASE);
        }
    }
    // The keypad digits have key codes of their own, distinct from the digit row that switches the
    // lights. 5 and 0 are in that row but have no light.
    const int unknownKeys[] = {GLFW_KEY_KP_1,  GLFW_KEY_KP_2,   GLFW_KEY_KP_3, GLFW_KEY_KP_4,
                               GLFW_KEY_5,     GLFW_KEY_0,      GLFW_KEY_Q,    GLFW_KEY_SPACE,
                               GLFW_KEY_ENTER, GLFW_KEY_UNKNOWN};
    for (int key : unknownKeys) {
        for (int action : {GLFW_PRESS, GLFW_REPEAT}) {
            press(key, GLFW_MOD_SHIFT, action);
            press(key, 0, action);
        }
    }
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // names of what changed.
    EXPECT_EQ(changed(before, everything()), std::vector<std::string>{});
}

TEST_F(Keyboard, EscapeAsksTheWindowToClose) {
    ASSERT_FALSE(glfwWindowShouldClose(glTestWindow()));
    press(GLFW_KEY_ESCAPE);
    EXPECT_TRUE(glfwWindowShouldClose(glTestWindow()));
    // GLFW keeps the flag until it is cleared, so it is reset for whatever uses this window next.
    glfwSetWindowShouldClose(glTestWindow(), GLFW_FALSE);
}

// The second event differs in both modifier and action and still toggles, which also restores the
// starting value.
TEST_F(Keyboard, RunTogglesTheAnimationOnPressAndRepeat) {
    const bool before = animRunning;
    press(GLFW_KEY_R);
    EXPECT_EQ(animRunning, !before);
    press(GLFW_KEY_R, GLFW_MOD_SHIFT, GLFW_REPEAT);
    EXPECT_EQ(animRunning, before);
}

TEST_F(Keyboard, LightingSwitchesReachTheSharedBuffer) {
    using Switch = bool phGlobalLighting::*;
    // Each row ties a key to the flag in the C++ record and to the name of the same flag in the
    // uniform buffer, so that both copies can be checked after one press.
    const struct {
        int key;
        Switch flag;
        const char* member;
    } cases[] = {
        {GLFW_KEY_E, &phGlobalLighting::EnableEmissive, "EnableEmissive"},
        {GLFW_KEY_A, &phGlobalLighting::EnableAmbient, "EnableAmbient"},
        {GLFW_KEY_D, &phGlobalLighting::EnableDiffuse, "EnableDiffuse"},
        {GLFW_KEY_S, &phGlobalLighting::EnableSpecular, "EnableSpecular"},
        {GLFW_KEY_V, &phGlobalLighting::LocalViewer, "LocalViewer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        const bool before = theGlobalLighting.*c.flag;
        // The two copies must agree before the press; otherwise the agreement afterwards would say
        // little about the upload.
        EXPECT_EQ(sharedGlobalFlag(c.member), before);
        for (int mods : {0, GLFW_MOD_SHIFT}) {
            press(c.key, mods);
            // The plain press comes first and flips the flag; the shifted one flips it back. A
            // flag that starts true is false after the first round and true after the second.
            EXPECT_EQ(theGlobalLighting.*c.flag, mods == 0 ? !before : before);
            EXPECT_EQ(sharedGlobalFlag(c.member), theGlobalLighting.*c.flag);
        }
    }
}

// H sets the value from the modifier and does not toggle it. The rows run in order on the same
// state, so the expected values go true, true, false, false, true, false.
TEST_F(Keyboard, HalfwayIsChosenByTheShiftBitAlone) {
    const struct {
        int mods;
        int action;
        bool expected;
    } cases[] = {
        {GLFW_MOD_SHIFT, GLFW_PRESS, true},
        {GLFW_MOD_SHIFT, GLFW_REPEAT, true},  // sets, does not toggle
        {GLFW_MOD_CAPS_LOCK, GLFW_PRESS, false},
        {0, GLFW_REPEAT, false},
        {GLFW_MOD_SHIFT | GLFW_MOD_CONTROL, GLFW_PRESS, true},
        {GLFW_MOD_ALT, GLFW_PRESS, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mods);
        press(GLFW_KEY_H, c.mods, c.action);
        // The choice is held in three places: the program's switch, the lighting record and the
        // buffer the shaders read. All three have to agree after each press.
        EXPECT_EQ(useHalfway, c.expected);
        EXPECT_EQ(theGlobalLighting.UseHalfwayVector, c.expected);
        EXPECT_EQ(sharedGlobalFlag("UseHalfwayVector"), c.expected);
    }
}

TEST_F(Keyboard, FresnelReachesTheRippleMaterialOnly) {
    const bool before = useFresnel;
    // A copy taken before the press, so that the red material's exponent can be compared
    // afterwards.
    const phMaterial redBefore = materialRed;
    const std::vector<unsigned char> bufferBefore = bufferBytes(phUniformBuffer);
    // Whatever the buffer holds in place of the global record, F writes the record there again.
    const std::vector<unsigned char> scribble(static_cast<size_t>(phGlobalBlockSize), 0xA5);
    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    // Overwrites just the global record at the start of the buffer. If F did not upload, these
    // bytes would remain and the comparison with the earlier contents would fail.
    glBufferSubData(GL_UNIFORM_BUFFER, 0, phGlobalBlockSize, scribble.data());
    press(GLFW_KEY_F);
    EXPECT_EQ(bufferBytes(phUniformBuffer), bufferBefore)
        << "F reloads the global record, unchanged";
    EXPECT_EQ(useFresnel, !before);
    EXPECT_EQ(materialYellow.UseFresnel, useFresnel);
    EXPECT_FALSE(materialRed.UseFresnel);
    EXPECT_FALSE(materialGreen.UseFresnel);
    EXPECT_FALSE(materialPurple.UseFresnel);
    EXPECT_EQ(materialRed.SpecularExponent, redBefore.SpecularExponent);
    EXPECT_EQ(materialYellow.DiffuseColor.y, 0.8);

    // Attribute 8 is the Fresnel switch of whatever was drawn last.
    glUseProgram(gouraudProgram);
    // The query writes four components even though only the first is looked at.
    GLfloat fresnel[4] = {};
    // The current value of a vertex attribute stays in the context after the draw, so it can be
    // read back to see what the ripple's material sent.
    drawRippleMesh();
    glGetVertexAttribfv(8, GL_CURRENT_VERTEX_ATTRIB, fresnel);
    EXPECT_EQ(fresnel[0], useFresnel ? 1.0f : 0.0f);
    // The floor is drawn straight after the ripple to show that its material sets the attribute to
    // 0 itself and does not inherit a 1.
    drawFloorMesh();
    glGetVertexAttribfv(8, GL_CURRENT_VERTEX_ATTRIB, fresnel);
    EXPECT_EQ(fresnel[0], 0.0f);

    press(GLFW_KEY_F, GLFW_MOD_SHIFT);
    EXPECT_EQ(useFresnel, before);
    EXPECT_EQ(materialYellow.UseFresnel, before);
}

// Each digit is checked against all four lights in the buffer, since a press must switch its own
// light and leave the others in step with their records.
TEST_F(Keyboard, DigitsSwitchEachLightAndReloadAllFour) {
    for (int light = 0; light < 4; ++light) {
        SCOPED_TRACE(light);
        const bool before = theLights[light].IsEnabled;
        EXPECT_EQ(sharedLightFlag(light, "IsEnabled"), before);
        // GLFW numbers the digit keys consecutively, so adding the light's index to the key for 1
        // gives the key for that light.
        press(GLFW_KEY_1 + light);
        EXPECT_EQ(theLights[light].IsEnabled, !before);
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(sharedLightFlag(other, "IsEnabled"), theLights[other].IsEnabled) << other;
        }
        // A shifted repeat switches the light back, so the next round starts with this one as it
        // was.
        press(GLFW_KEY_1 + light, GLFW_MOD_SHIFT, GLFW_REPEAT);
        EXPECT_EQ(sharedLightFlag(light, "IsEnabled"), before);
    }
}

// The rows come in opposite pairs, so the view returns close to its start after each pair. Shift
// is held throughout and the step is still 0.01.
TEST_F(Keyboard, ArrowsMoveTheViewAndTheEyeSpaceLights) {
    const struct {
        int key;
        double elevationStep, azimuthStep;
    } cases[] = {
        {GLFW_KEY_UP, 0.01, 0.0},
        {GLFW_KEY_DOWN, -0.01, 0.0},
        {GLFW_KEY_RIGHT, 0.0, 0.01},
        {GLFW_KEY_LEFT, 0.0, -0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const double elevation = viewElevation;
        const double azimuth = viewAzimuth;
        // The third light's x is kept to show further down that turning the view really moved it
        // in the buffer.
        const float lightXBefore = sharedLightFloat(2, "Position");
        press(c.key, GLFW_MOD_SHIFT);
        EXPECT_DOUBLE_EQ(viewElevation, elevation + c.elevationStep);
        EXPECT_DOUBLE_EQ(viewAzimuth, azimuth + c.azimuthStep);

        // The view still orbits (0, 3.5, 0) at 29 units, from where the two angles put the eye.
        const Vector3 eye(29 * std::cos(viewElevation) * std::sin(viewAzimuth),
                          3.5 + 29 * std::sin(viewElevation),
                          29 * std::cos(viewElevation) * std::cos(viewAzimuth));
        // The view matrix takes the eye to the origin of eye space, so the transformed point must
        // have length 0 up to rounding.
        const Vector3 eyeInEye = viewMatrix.transformPoint(eye);
        EXPECT_NEAR(eyeInEye.length(), 0.0, 1e-12);
        // The centre must lie straight ahead. The camera looks along negative z, which puts it at
        // -29.
        const Vector3 centre = viewMatrix.transformPoint(Vector3(0.0, 3.5, 0.0));
        EXPECT_NEAR(centre.z, -29.0, 1e-12);

        // Every light was brought into the new eye space and loaded.
        for (int light = 0; light < 3; ++light) {
            // Computed in double and narrowed to float at the end, as the buffer holds floats; the
            // exact comparison needs that same order.
            const Vector3 expected = viewMatrix.transformPoint(lightWorldPositions[light]);
            EXPECT_EQ(sharedLightFloat(light, "Position"), static_cast<float>(expected.x))
                << light;
        }
        // The fourth light is not in the table used above, so its world position, (0, 6, 4), is
        // written out here.
        const Vector3 spot = viewMatrix.transformPoint(Vector3(0.0, 6.0, 4.0));
        EXPECT_EQ(sharedLightFloat(3, "Position"), static_cast<float>(spot.x));
        // Tilting the view up or down turns it about the eye's own x axis and leaves x as it was,
        // so a change is demanded only of the left and right keys.
        if (c.azimuthStep != 0.0) {
            EXPECT_NE(sharedLightFloat(2, "Position"), lightXBefore);
        }
    }
}

// 200 steps of 0.01 add up to 2 radians, more than the quarter turn of about 1.57, so the limit
// has to take effect on the way.
TEST_F(Keyboard, HoldingUpStopsShortOfVertical) {
    for (int repeat = 0; repeat < 200; ++repeat) {
        press(GLFW_KEY_UP, 0, GLFW_REPEAT);
    }
    // The equality is exact: the last step must land on the limit itself, not stop somewhere below
    // it.
    EXPECT_EQ(viewElevation, kMaxViewElevation);
    // At the limit the view must still be a proper orbit, with the centre 29 units ahead.
    EXPECT_NEAR(viewMatrix.transformPoint(Vector3(0, 3.5, 0)).z, -29.0, 1e-12);
}

TEST_F(Keyboard, RightPastPiWrapsAroundByAFullTurn) {
    // Written directly, so the view matrix does not follow until the key press below rebuilds it.
    viewAzimuth = 3.14;
    press(GLFW_KEY_RIGHT);
    // 3.14 + 0.01 = 3.15 lies past pi, and taking off a full turn leaves about -3.133, the same
    // direction.
    EXPECT_NEAR(viewAzimuth, 3.15 - 2 * M_PI, 1e-12);
    EXPECT_NEAR(viewMatrix.transformPoint(Vector3(0, 3.5, 0)).z, -29.0, 1e-12);
}

TEST_F(Keyboard, DownAndLeftStepBackAsUpAndRightStepForward) {
    const double elevation = viewElevation;
    // Both angles start one step ahead, so one press of each key should bring them back.
    viewElevation = elevation + 0.01;
    viewAzimuth = 0.01;
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_LEFT);
    // Adding and then subtracting 0.01 need not give the very same double, hence the tolerance.
    EXPECT_NEAR(viewElevation, elevation, 1e-12);
    EXPECT_NEAR(viewAzimuth, 0.0, 1e-12);
}

// Each row sets up a resolution from scratch, spoils the start of both vertex buffers, presses M
// and draws a frame. Spoiled values that survive prove nothing was uploaded; fresh contents prove
// a rebuild.
TEST_F(Keyboard, MeshKeysRebuildBothGroundMeshesAndRemeshThePrimitivesOnlyWhenTheyChange) {
    // Shift raises the resolution by one and anything else lowers it, within 3 to 80. The rows
    // cover both limits and the step just below the upper one.
    const struct {
        int startRes;
        int mods;
        int expected;
    } cases[] = {
        {4, GLFW_MOD_SHIFT, 5},
        {79, GLFW_MOD_SHIFT, 80},
        {80, GLFW_MOD_SHIFT, 80},  // at the limit: nothing to rebuild
        {5, 0, 4},
        {3, 0, 3},
        {6, GLFW_MOD_CONTROL, 5},    // Control+M counts as m
        {6, GLFW_MOD_CAPS_LOCK, 5},  // so does Caps Lock without Shift
        {6, GLFW_MOD_SHIFT | GLFW_MOD_CONTROL, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startRes << " mods " << c.mods);
        // The scene at the start resolution, the primitives drawn at it once.
        meshRes = c.startRes;
        // The meshes are built from meshRes, so it has to be set before these calls.
        buildFloorMesh();
        buildRippleMesh();
        applyMeshResolution();
        // This draw lets the primitives finish any rebuild for the start resolution; left pending,
        // it would be counted against the key press.
        drawFrame();
        // Spoil the buffers, so that a rebuild shows in their contents.
        const std::vector<float> garbage(4, -123.0f);
        glBindBuffer(GL_ARRAY_BUFFER, groundVbo[0]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float) * 4, garbage.data());
        glBindBuffer(GL_ARRAY_BUFFER, groundVbo[1]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float) * 4, garbage.data());

        // Created after the set-up, so the recorded uploads come from the key press and the frame
        // that follows it.
        GlCallRecorder recorder;
        press(GLFW_KEY_M, c.mods);
        // The primitives rebuild themselves at their next draw.
        drawFrame();
        const int n = c.expected;
        // Stops here on a mismatch, since every expected size and mesh below is derived from n.
        ASSERT_EQ(meshRes, n);
        EXPECT_EQ(theSphere.numSlices, n);
        EXPECT_EQ(theSphere.numStacks, n);
        EXPECT_EQ(theCylinder.numSlices, n);
        EXPECT_EQ(theCylinder.numStacks, n);
        EXPECT_EQ(theCylinder.numRings, n);
        EXPECT_EQ(theTorus.numSides, n);
        EXPECT_EQ(theTorus.numRings, n);
        if (n == c.startRes) {
            // A press that changes nothing uploads nothing, and the next frame neither.
            EXPECT_EQ(recorder.callsTo(GlEntry::BufferData).size(), 0u);
            EXPECT_EQ(bufferContents<float>(groundVbo[0])[0], -123.0f);
            EXPECT_EQ(bufferContents<float>(groundVbo[1])[0], -123.0f);
            // The remaining checks describe a rebuild and would fail on the spoiled buffers.
            continue;
        }
        // Both ground meshes' two buffers, at least.
        EXPECT_GE(recorder.callsTo(GlEntry::BufferData).size(), 4u);
        const GroundMeshData floor = generateFloorMesh(n);
        const GroundMeshData ripple = generateRippleMesh(n);
        EXPECT_EQ(bufferContents<float>(groundVbo[0]), floor.vertices);
        EXPECT_EQ(bufferContents<unsigned int>(groundEbo[0]), floor.indices);
        EXPECT_EQ(bufferContents<float>(groundVbo[1]), ripple.vertices);
        EXPECT_EQ(bufferContents<unsigned int>(groundEbo[1]), ripple.indices);
        // There are n + 1 vertices along each side at three floats, 12 bytes, apiece: with n = 5
        // that is 36 * 12 = 432 bytes.
        EXPECT_EQ(bufferParameter(groundVbo[0], GL_BUFFER_SIZE), (n + 1) * (n + 1) * 12);
        // n * (2n + 1) indices of four bytes each: with n = 5 that is 5 * 11 * 4 = 220 bytes.
        EXPECT_EQ(bufferParameter(groundEbo[1], GL_BUFFER_SIZE), n * (2 * n + 1) * 4);
    }
}

// The first round goes from Gouraud to Phong and the second, with Shift held, back again. The
// stored location has to change with the program, as the matrices would otherwise go to a location
// of the wrong one.
TEST_F(Keyboard, PhongKeySwitchesProgramAndModelviewLocation) {
    for (int round = 0; round < 2; ++round) {
        press(GLFW_KEY_P, round == 0 ? 0 : GLFW_MOD_SHIFT);
        const GLuint selected = useGouraud ? gouraudProgram : phongProgram;
        EXPECT_EQ(useGouraud, round == 1);
        EXPECT_EQ(modelviewMatLoc, glGetUniformLocation(selected, "modelviewMatrix"));

        // The next frame draws with the selected program, and its model-view matrices land there.
        drawFrame();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), selected);
        GLfloat sent[16] = {};
        glGetUniformfv(selected, modelviewMatLoc, sent);
        // Reads back the last model-view matrix the program received and compares it bit for bit
        // with the floats most recently prepared for upload.
        EXPECT_EQ(std::memcmp(sent, matrixFloats, sizeof sent), 0);
    }
}

TEST_F(Keyboard, SpeedKeysScaleTheSpeedAndHoldingThemKeepsItUsable) {
    const double before = animSpeed;
    press(GLFW_KEY_X, GLFW_MOD_SHIFT);
    // Shift+X multiplies by the square root of two, so two presses double the speed.
    EXPECT_EQ(animSpeed, before * std::sqrt(2.0));
    press(GLFW_KEY_X, GLFW_MOD_CONTROL);
    // Control without Shift counts as a plain x and undoes the step, up to rounding.
    EXPECT_NEAR(animSpeed, before, 1e-18);

    // Unchecked, 3000 steps would multiply the speed by 2^1500, far past the largest double near
    // 2^1024, and give infinity.
    for (int repeat = 0; repeat < 3000; ++repeat) {
        press(GLFW_KEY_X, GLFW_MOD_SHIFT, GLFW_REPEAT);
    }
    EXPECT_TRUE(std::isfinite(animSpeed));
    animRunning = true;
    for (int frame = 0; frame < 3; ++frame) {
        // Even at the highest speed the phase must be brought back into the range from 0 up to but
        // not including 1, however far one step carries it.
        stepAnimation();
        EXPECT_GE(animPhase, 0.0);
        EXPECT_LT(animPhase, 1.0);
    }
    // 6000 steps down amount to a factor of 2^-3000, which would underflow to zero; no later
    // multiplication could bring the speed back from there.
    for (int repeat = 0; repeat < 6000; ++repeat) {
        press(GLFW_KEY_X, 0, GLFW_REPEAT);
    }
    EXPECT_GT(animSpeed, 0.0);
    const double slowest = animSpeed;
    press(GLFW_KEY_X, GLFW_MOD_SHIFT);
    // Beyond being positive, the slowest speed must still grow on the next press, so the animation
    // can be sped up again.
    EXPECT_GT(animSpeed, slowest);
}
