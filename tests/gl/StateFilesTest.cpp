// The running program's state as a state file, in the program's own set-up: a state taken from
// the globals and put back in place after the scene was reset makes every upload and every
// OpenGL switch it made before, in a table of states; a refused file changes nothing at all.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "GlBuffers.h"
#include "GlTestContext.h"
#include "SceneSetUp.h"
#include "TempFolder.h"
#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "inspect/Inspection.h"
#include "inspect/ViewPrograms.h"
#include "runstate/RunState.h"
#include "lighting/phLighting.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/MaterialPresets.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "split/SplitView.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a state puts in place that the frame reads: the uniform buffer, the OpenGL switches, the
// program, the meshes and the records drawn from.
struct Uploads {
    std::vector<unsigned char> uniformBuffer;
    // The query for GL_POLYGON_MODE can write two values, front and back, so there must be room
    // for both. The comparison reads only the first.
    GLint polygonMode[2] = {0, 0};
    GLboolean culling = GL_FALSE;
    GLint modelviewLocation = -1;
    int meshRes = 0;
    Matrix4 view;
    Matrix4 projection;
    // The four materials as one text, in the fixed order in which uploads() visits them, so that
    // one string comparison covers them all.
    std::string materials;

    // A field added to this struct must be added here too, or a difference in it goes unnoticed.
    // Numbers are compared exactly, with no tolerance: putting a state back has to reproduce the
    // same values, not merely close ones.
    bool operator==(const Uploads& other) const {
        return uniformBuffer == other.uniformBuffer && polygonMode[0] == other.polygonMode[0] &&
               culling == other.culling && modelviewLocation == other.modelviewLocation &&
               meshRes == other.meshRes && materials == other.materials &&
               sameMatrix(view, other.view) && sameMatrix(projection, other.projection);
    }

    // Both matrices are written out as 16 floats in the same column order, then compared element
    // by element.
    static bool sameMatrix(const Matrix4& a, const Matrix4& b) {
        float x[16], y[16];
        a.dumpByColumns(x);
        b.dumpByColumns(y);
        return std::equal(x, x + 16, y);
    }
};

// Builds a text that is equal for equal materials. std::to_string writes floating-point values
// with six decimals, so a colour of 0, 0.5, 1 becomes "0.000000,0.500000,1.000000;" and a
// difference beyond the sixth decimal does not show. The separators keep neighbouring numbers from
// running together.
std::string materialText(const phMaterial& m) {
    const Vector3* colours[] = {&m.EmissiveColor, &m.AmbientColor, &m.DiffuseColor,
                                &m.SpecularColor};
    std::string text;
    for (const Vector3* c : colours) {
        text +=
            std::to_string(c->x) + "," + std::to_string(c->y) + "," + std::to_string(c->z) + ";";
    }
    return text + std::to_string(m.SpecularExponent) + (m.UseFresnel ? "F" : "-") + "|";
}

// Takes one snapshot from two sources: the buffer, polygon mode and culling are asked of OpenGL,
// so they show what really reached it, while the rest is copied from the program's globals. It
// needs the current context.
Uploads uploads() {
    Uploads u;
    u.uniformBuffer = bufferBytes(phUniformBuffer);
    glGetIntegerv(GL_POLYGON_MODE, u.polygonMode);
    u.culling = glIsEnabled(GL_CULL_FACE);
    u.modelviewLocation = modelviewMatLoc;
    u.meshRes = meshRes;
    u.view = viewMatrix;
    u.projection = projMatrix;
    for (const phMaterial* m : {&materialRed, &materialYellow, &materialGreen, &materialPurple}) {
        u.materials += materialText(*m);
    }
    return u;
}

void press(int key, int mods = 0) {
    applyKeyCommand(key, mods);
}

class StateFiles : public SceneTest {};

}  // namespace

// Each case changes the scene, records its state and its uploads, resets the scene and applies the
// state. Both records must then come out the same. The first case changes nothing, so there the
// state is applied to the very scene it was taken from.
TEST_F(StateFiles, StatePutBackMakesTheSameUploadsAsBefore) {
    const struct {
        std::string name;
        std::function<void()> change;
    } cases[] = {
        {"start", [] {}},
        {"filled Phong, finer, turned",
         [] {
             for (int key : {GLFW_KEY_W, GLFW_KEY_P, GLFW_KEY_LEFT, GLFW_KEY_UP}) {
                 press(key);
             }
             press(GLFW_KEY_M, GLFW_MOD_SHIFT);
         }},
        {"terms and lights off, culling off",
         [] {
             for (int key : {GLFW_KEY_E, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_C, GLFW_KEY_2,
                             GLFW_KEY_4, GLFW_KEY_V, GLFW_KEY_F}) {
                 press(key);
             }
             press(GLFW_KEY_H, GLFW_MOD_SHIFT);
         }},
        {"lights moved, aimed and attenuated, a measured material",
         [] {
             // These lines write the globals directly instead of going through key commands, so
             // the case itself has to bring the uploaded data up to date before the snapshot is
             // taken.
             lightWorldPositions[1] = Vector3(1.5, 4.0, -2.0);
             lightWorldPositions[kSpotLight] = Vector3(-3.0, 5.0, 3.0);
             spotWorldDirection = Vector3(0.5, -1.0, -0.25);
             theLights[kSpotLight].SpotCosCutoff = 0.9f;
             theLights[2].IsAttenuated = true;
             theLights[2].LinearAttenuation = 0.05f;
             theLights[0].DiffuseColor = Vector3(0.3, 0.6, 0.9);
             theGlobalLighting.GlobalAmbientColor = Vector3(0.2, 0.0, 0.1);
             theGlobalLighting.load();
             applyMaterialPreset(kMaterialPresets[3], materialGreen);
             showSpotMarker = true;
             // Comes after every change to the lights, so that what is derived from them matches
             // the new values when the state is captured.
             updateLightsEyeSpace();
         }},
        {"split, the right side selected with switches of its own, the difference view",
         [] {
             press(GLFW_KEY_B);
             // Keys act on the selected side alone, so the side is chosen before the keys that
             // should change it.
             selectSide(SplitSide::Right);
             for (int key : {GLFW_KEY_S, GLFW_KEY_2, GLFW_KEY_F}) {
                 press(key);
             }
             setDividerFraction(0.3);
             setDifferenceView(4);
         }},
        {"split, the left side selected with a view of its own, the right one without emission",
         [] {
             press(GLFW_KEY_B);
             selectSide(SplitSide::Right);
             press(GLFW_KEY_E);
             selectSide(SplitSide::Left);
             currentView = phView::NdotL;
             viewLight = 1;
         }},
        {"normals, the probe with its arrows, the cone, the panel",
         [] {
             currentView = phView::Normal;
             startProbe(120, 240);
             arrowsShown = true;
             coneShown = true;
             showPanel = true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case from the same scene, so that no case builds on the one before.
        restoreSceneStart();
        c.change();
        const DemoState state = captureDemoState();
        const Uploads before = uploads();

        // Without this reset the changed scene would still be in place, and the checks would pass
        // even if applyDemoState did nothing.
        restoreSceneStart();
        applyDemoState(state);
        EXPECT_TRUE(uploads() == before);
        // Covers the fields of the state that Uploads does not read.
        EXPECT_TRUE(captureDemoState() == state);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(StateFiles, RefusedFileChangesNothing) {
    const TempFolder folder("phong-state-gl");
    ASSERT_TRUE(folder.ok());
    // Moves the scene away from its start, so that a refused load which had already reset fields
    // to their start values would be caught.
    press(GLFW_KEY_W);
    press(GLFW_KEY_LEFT);
    const DemoState state = captureDemoState();
    const Uploads before = uploads();
    // Good fields come first in each: none of them may be applied.
    const struct {
        std::string text;
        // The part of the message after the path. Lines count from 1: in the first text
        // "resolution = 90" is the fourth line. The index in "position[1]" counts from 0 and
        // points at 'up'.
        std::string fault;
    } cases[] = {
        {"[switches]\nfill = false\n[mesh]\nresolution = 90\n",
         "line 4: mesh.resolution: 90 is outside 3 to 80"},
        {"[view]\nazimuth = 1.0\n[light2]\nposition = [0, 'up', 0]\n",
         "line 4: light2.position[1]: a number is needed, not a string"},
        {"[light4]\ncos_cutoff = 0.5\ndirection = [0, 0, 0]\n",
         "line 3: light4.direction: a direction cannot be 0, 0, 0"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write("bad.toml", c.text);
        std::string message;
        std::vector<std::string> warnings;
        EXPECT_FALSE(loadStateFile(path, message, warnings));
        EXPECT_EQ(message, "Cannot load " + path + ": " + c.fault);
        EXPECT_TRUE(captureDemoState() == state) << c.text;
        EXPECT_TRUE(uploads() == before) << c.text;
    }
}

TEST_F(StateFiles, LoadedFileKeepsTheStartValueOfEveryFieldItLeavesOut) {
    const TempFolder folder("phong-state-gl");
    ASSERT_TRUE(folder.ok());
    for (int key : {GLFW_KEY_W, GLFW_KEY_P, GLFW_KEY_1, GLFW_KEY_RIGHT}) {
        press(key);
    }
    const std::string path = folder.write("one.toml", "[switches]\nemissive = false\n");
    std::string message;
    std::vector<std::string> warnings;
    ASSERT_TRUE(loadStateFile(path, message, warnings)) << message;
    EXPECT_EQ(message, "Loaded " + path);
    DemoState expected = startState();
    expected.switches.emissive = false;
    // Without a split its sides are what its key would make of the scene.
    splitSidesFromScene(expected);
    EXPECT_TRUE(captureDemoState() == expected);
}

namespace {

// The switches of the key table: the commands the panel shows as a checkbox, one entry for a
// switch of two commands (H with Shift on, without off).
std::vector<const KeyCommand*> keyTableSwitches() {
    std::vector<const KeyCommand*> switches;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        const KeyCommand& command = kKeyCommands[i];
        const bool seen = std::any_of(switches.begin(), switches.end(),
                                      [&](const KeyCommand* c) { return c->key == command.key; });
        if (command.isOn != nullptr && !seen) {
            switches.push_back(&command);
        }
    }
    return switches;
}

// Turns the switch of this command on or off with the rows of its key, as a user would: a
// toggle pressed once when it is not so yet, of a switch of two commands the one that makes it
// so.
void setSwitch(const KeyCommand& command, bool on) {
    for (int i = 0; i < kKeyCommandCount && command.isOn() != on; ++i) {
        if (kKeyCommands[i].key == command.key && kKeyCommands[i].isOn != nullptr) {
            kKeyCommands[i].run();
        }
    }
}

// Saves the state now, puts the start back and loads the file: what the file makes is what was
// saved, and saving it again writes the same text.
void saveAndLoad(const TempFolder& folder) {
    const DemoState saved = captureDemoState();
    std::string error;
    ASSERT_TRUE(saveStateFile(folder.file("saved.toml"), error)) << error;
    restoreSceneStart();
    std::string message;
    std::vector<std::string> warnings;
    ASSERT_TRUE(loadStateFile(folder.file("saved.toml"), message, warnings)) << message;
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(captureDemoState() == saved);
    ASSERT_TRUE(saveStateFile(folder.file("again.toml"), error)) << error;
    EXPECT_EQ(readWholeFile(folder.file("again.toml")), readWholeFile(folder.file("saved.toml")));
}

}  // namespace

TEST_F(StateFiles, EverySwitchOfTheKeyTableOnAndOffComesBackFromTheFile) {
    const TempFolder folder("phong-state-gl");
    ASSERT_TRUE(folder.ok());
    const std::vector<const KeyCommand*> switches = keyTableSwitches();
    ASSERT_FALSE(switches.empty());
    for (const KeyCommand* command : switches) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(command->label) + (on ? " on" : " off"));
            restoreSceneStart();
            setSwitch(*command, on);
            ASSERT_EQ(command->isOn(), on);
            saveAndLoad(folder);
            EXPECT_EQ(command->isOn(), on);
        }
    }
}

// With the split on, one switch on the selected side and the next one of the table on the other
// side turned from their start values: each side gets its own back from the file, with the same
// side selected.
TEST_F(StateFiles, EachSplitSideGetsItsOwnSwitchesBackFromTheFile) {
    const TempFolder folder("phong-state-gl");
    ASSERT_TRUE(folder.ok());
    const std::vector<const KeyCommand*> switches = keyTableSwitches();
    for (SplitSide selected : {SplitSide::Left, SplitSide::Right}) {
        const SplitSide other = selected == SplitSide::Left ? SplitSide::Right : SplitSide::Left;
        for (std::size_t i = 0; i < switches.size(); ++i) {
            const KeyCommand& mine = *switches[i];
            const KeyCommand& theirs = *switches[(i + 1) % switches.size()];
            SCOPED_TRACE(std::string(mine.label) + " on the " +
                         (selected == SplitSide::Left ? "left" : "right") + ", " + theirs.label +
                         " on the other side");
            restoreSceneStart();
            press(GLFW_KEY_B);
            selectSide(other);
            setSwitch(theirs, !theirs.isOn());
            const bool theirsOn = theirs.isOn();
            selectSide(selected);
            setSwitch(mine, !mine.isOn());
            const bool mineOn = mine.isOn();
            const SideSwitches sides[] = {sideSwitches(SplitSide::Left),
                                          sideSwitches(SplitSide::Right)};

            saveAndLoad(folder);
            ASSERT_TRUE(splitOn());
            EXPECT_EQ(selectedSide(), selected);
            EXPECT_TRUE(sideSwitches(SplitSide::Left) == sides[0]);
            EXPECT_TRUE(sideSwitches(SplitSide::Right) == sides[1]);
            EXPECT_EQ(mine.isOn(), mineOn);
            selectSide(other);
            EXPECT_EQ(theirs.isOn(), theirsOn);
        }
    }
}
