// The control panel's widgets driven as a user drives them, through the pointer and the button
// in the program's own set-up: every control of the lights and the materials changes the
// picture of the very next frame, which is then the picture that loading every record again
// (as a change of view does) gives; and the reload status says what the last reload did, a
// refused one as refused.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "GlTestContext.h"
#include "OutputCapture.h"
#include "PanelDriver.h"
#include "PanelPoints.h"
#include "SceneSetUp.h"
#include "TempFolder.h"
#include "app/App.h"
#include "screenshot/Screenshot.h"
#include "input/Keyboard.h"
#include "panel/Panel.h"
#include "panel/PanelPlace.h"
#include "panel/PanelTips.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderReload.h"

#include <unistd.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr float kScale = 1.0f;
// Inside the first field of every control of the lights and the materials, below a tree's
// node as beside the section's edge.
constexpr float kControlColumn = 44.0f;
// Over the scene, away from the panel and its tooltips.
constexpr PanelPoint kAway = {790.0f, 590.0f};

// The panel docked left, at the window's full height: the open sections fit it.
PanelPoint dockedLeftOrigin() {
    const PanelRect place = dockedPlace(PanelDock::Left, panelStartPlace(kScale), 800.0f, 600.0f);
    return {place.x, place.y};
}

class PanelAsAUser : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        havePrevious = getcwd(previous, sizeof previous) != nullptr;
        drainGlErrors();
    }

    void TearDown() override {
        panel.reset();
        setPanelDock(PanelDock::Free);
        if (havePrevious) {
            EXPECT_EQ(chdir(previous), 0);
        }
        restoreSceneStart();
        EXPECT_EQ(drainGlErrors(), 0) << "an OpenGL error was raised";
    }

    // The panel shown and docked left, the switches folded.
    void showPanel() {
        panel.emplace();
        setPanelDock(PanelDock::Left);
        panel->frame(kAway);
        panel->click(panelItemPoint(PanelGridItem::SwitchesHeader, {}, kScale, origin));
    }

    std::optional<PanelDriver> panel;
    const PanelPoint origin = dockedLeftOrigin();
    char previous[PATH_MAX] = {};
    bool havePrevious = false;
};

// The scene of the next frame, without the panel.
RgbPixels sceneFrame() {
    drawFrame();
    RgbPixels pixels;
    readFramebuffer(pixels);
    return pixels;
}

int differingBytes(const RgbPixels& a, const RgbPixels& b) {
    if (a.rgb.size() != b.rgb.size()) {
        return -1;
    }
    int count = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        count += a.rgb[i] != b.rgb[i] ? 1 : 0;
    }
    return count;
}

// What a user does to a control and what its record shows after it.
struct Edit {
    const char* name;
    const PanelTip& tip;
    float dx;  // a drag this far to the right; 0: a click
    std::function<bool()> changed;
    bool shows = true;  // false: the picture stays as it was, as the lighting model says
};

// Edits each control, found by its tooltip below `top`, and checks that the next frame shows
// the edit and leaves nothing to load: loading every lighting record again changes no pixel.
template <size_t N>
void expectEveryEditInTheNextFrame(PanelDriver& panel, float top, const Edit (&edits)[N]) {
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const RgbPixels before = sceneFrame();
        const std::optional<PanelPoint> control =
            panel.findByTooltip(edit.tip.sentence, kControlColumn, top);
        ASSERT_TRUE(control.has_value()) << "no control shows the tooltip";
        if (edit.dx != 0.0f) {
            panel.drag(*control, edit.dx);
        } else {
            panel.click(*control);
        }
        panel.frame(kAway);
        EXPECT_TRUE(edit.changed()) << "the control changed its record";
        const RgbPixels next = sceneFrame();
        if (edit.shows) {
            EXPECT_GT(differingBytes(before, next), 0) << "the next frame shows the edit";
        } else {
            EXPECT_EQ(differingBytes(before, next), 0) << "the edit changes nothing to be seen";
        }
        updateLightsEyeSpace();
        theGlobalLighting.load();
        EXPECT_EQ(differingBytes(next, sceneFrame()), 0)
            << "loading the records again, as a change of view does, changes the picture";
    }
}

}  // namespace

TEST_F(PanelAsAUser, EachLightsControlChangesTheNextFrame) {
    // Filled and lit per fragment, the animation paused: only the edits change the picture.
    applyKeyCommand(GLFW_KEY_W, 0);
    applyKeyCommand(GLFW_KEY_P, 0);
    applyKeyCommand(GLFW_KEY_R, 0);
    ASSERT_FALSE(animRunning);
    showPanel();
    panel->click(panelItemPoint(PanelGridItem::LightsHeader, kAllFolded, kScale, origin));

    const phLight spot = theLights[kSpotLight];
    const Vector3 spotPlace = lightWorldPositions[kSpotLight];
    const Vector3 spotDirection = spotWorldDirection;
    const double ambient = theGlobalLighting.GlobalAmbientColor.x;
    const Edit global[] = {
        {"global ambient", kGlobalAmbientTip, 40.0f,
         [&] { return theGlobalLighting.GlobalAmbientColor.x > ambient; }},
    };
    expectEveryEditInTheNextFrame(*panel, origin.y, global);

    // Below the global ambient colour, the lights' nodes: the spot light's is the last.
    const std::optional<PanelPoint> ambientRow =
        panel->findByTooltip(kGlobalAmbientTip.sentence, kControlColumn, origin.y);
    ASSERT_TRUE(ambientRow.has_value());
    const auto openLight = [&](int light) {
        // The global ambient colour's row is the first item from its middle down.
        const std::optional<PanelPoint> node =
            panel->findItemBelow(1 + light, kControlColumn, ambientRow->y);
        EXPECT_TRUE(node.has_value()) << "no node of light " << light;
        if (node) {
            panel->click(*node);
        }
        return node ? node->y : ambientRow->y;
    };
    const float spotTop = openLight(kSpotLight);
    const phLight& now = theLights[kSpotLight];
    const Edit spotEdits[] = {
        {"ambient", kLightTips[kLightAmbientTip], 40.0f,
         [&] { return now.AmbientColor.x > spot.AmbientColor.x; }},
        {"diffuse", kLightTips[kLightDiffuseTip], 40.0f,
         [&] { return now.DiffuseColor.x > spot.DiffuseColor.x; }},
        // From an exponent of 1, near the slider's left end, a drag to the right: where a
        // click alone lands depends on the library's slider geometry.
        {"spot exponent", kLightTips[kLightSpotExponentTip], 40.0f,
         [&] { return now.SpotExponent > spot.SpotExponent; }},
        {"constant attenuation while not attenuated", kLightTips[kLightAttenuationTip], 30.0f,
         [&] { return now.ConstantAttenuation > spot.ConstantAttenuation; }, false},
        {"attenuated", kLightTips[kLightAttenuatedTip], 0.0f,
         [&] { return now.IsAttenuated != spot.IsAttenuated; }},
        {"position", kLightTips[kLightPositionTip], 20.0f,
         [&] { return lightWorldPositions[kSpotLight].x > spotPlace.x; }},
        {"direction", kLightTips[kLightDirectionTip], 10.0f,
         [&] { return spotWorldDirection.x > spotDirection.x; }},
        // A click on the left of the slider: a narrower cone.
        {"cone half-angle", kLightTips[kLightConeTip], 0.0f,
         [&] { return now.SpotCosCutoff > spot.SpotCosCutoff; }},
    };
    expectEveryEditInTheNextFrame(*panel, spotTop, spotEdits);

    // The first point light, opened above the spot light: its controls come first.
    const phLight white = theLights[0];
    const Vector3 whitePlace = lightWorldPositions[0];
    const float whiteTop = openLight(0);
    const Edit whiteEdits[] = {
        {"specular", kLightTips[kLightSpecularTip], -60.0f,
         [&] { return theLights[0].SpecularColor.x < white.SpecularColor.x; }},
        {"position", kLightTips[kLightPositionTip], 30.0f,
         [&] { return lightWorldPositions[0].x > whitePlace.x; }},
    };
    expectEveryEditInTheNextFrame(*panel, whiteTop, whiteEdits);
}

TEST_F(PanelAsAUser, EachMaterialsControlChangesTheNextFrame) {
    applyKeyCommand(GLFW_KEY_W, 0);
    applyKeyCommand(GLFW_KEY_P, 0);
    applyKeyCommand(GLFW_KEY_R, 0);
    showPanel();
    panel->click(panelItemPoint(PanelGridItem::MaterialsHeader, kAllFolded, kScale, origin));
    // The floor's material: the floor fills the lower half of the picture.
    const PanelPoint floorNode = panelMaterialPoint(0, kScale, origin);
    panel->click(floorNode);
    const phMaterial red = materialRed;
    const Edit edits[] = {
        {"emissive", kMaterialTips[kMaterialEmissiveTip], 40.0f,
         [&] { return materialRed.EmissiveColor.x > red.EmissiveColor.x; }},
        {"ambient", kMaterialTips[kMaterialAmbientTip], -40.0f,
         [&] { return materialRed.AmbientColor.x < red.AmbientColor.x; }},
        {"diffuse", kMaterialTips[kMaterialDiffuseTip], -60.0f,
         [&] { return materialRed.DiffuseColor.x < red.DiffuseColor.x; }},
        {"specular", kMaterialTips[kMaterialSpecularTip], -60.0f,
         [&] { return materialRed.SpecularColor.x < red.SpecularColor.x; }},
        // A click on the left of the slider: a broader highlight.
        {"exponent", kMaterialTips[kMaterialExponentTip], 0.0f,
         [&] { return materialRed.SpecularExponent < red.SpecularExponent; }},
    };
    expectEveryEditInTheNextFrame(*panel, floorNode.y, edits);
}

TEST_F(PanelAsAUser, TheReloadStatusSaysWhatTheLastReloadDidARefusedOneAsRefused) {
    TempFolder folder("phong-gl-status");
    ASSERT_TRUE(folder.ok());
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    showPanel();
    panel->click(panelItemPoint(PanelGridItem::StepsHeader, kAllFolded, kScale, origin));

    const std::string shipped = shippedShaderFile();
    const auto withReplaced = [&](const std::string& from, const std::string& to) {
        std::string text = shipped;
        for (size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        EXPECT_NE(text, shipped) << from;
        return text;
    };
    const struct {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
        const char* status;
    } reloads[] = {
        {"the shipped file", shipped, "reloaded"},
        {"a block that does not compile",
         withReplaced("uniform phGlobal {\n", "uniform phGlobal {\n    not a member;\n"),
         "faulty, kept old"},
        {"the shipped file again", shipped, "reloaded"},
        {"programs without the projection every draw sets",
         withReplaced("projectionMatrix", "projectionMatrixNot"), "faulty, kept old"},
        {"the shipped file again", shipped, "reloaded"},
        {"no file", std::nullopt, "faulty, kept old"},
        {"the shipped file at last", shipped, "reloaded"},
    };
    for (const auto& reload : reloads) {
        SCOPED_TRACE(reload.name);
        if (reload.file) {
            folder.write("Lumora.glsl", *reload.file);
        } else {
            unlink(folder.file("Lumora.glsl").c_str());
        }
        const int tried = shaderFileState().reloads + 1;
        const std::string errors = captureStderr([] { pressKey(GLFW_KEY_F5); });
        const bool refused = std::string(reload.status) != "reloaded";
        EXPECT_EQ(errors.find(kShadersKeptMessage) != std::string::npos, refused) << errors;
        const std::string shown = panel->frame(kAway);
        EXPECT_NE(
            shown.find(std::string(reload.status) + " (" + std::to_string(tried) + " tried)"),
            std::string::npos)
            << shown;
        drainGlErrors();
    }
}
