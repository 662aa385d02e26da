// The control panel and the mouse in the program's own set-up: each switch of the panel shows
// the state its key changes and each button runs its key; the panel draws without an OpenGL
// error, leaves the scene's state as it found it and leaves the input path when hidden; a drag
// and the wheel act through the same uploads as the keys, and scrolling back restores
// everything; lighting edits survive the Fresnel key and the reset restores them; a Control
// click on the scene is answered by the probe in the first frame after it, counted in frames
// of the program's own loop.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "PanelPoints.h"
#include "SceneSetUp.h"
#include "ScenePixels.h"
#include "app/App.h"
#include "app/PanelWindow.h"
#include "app/Snapshot.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "inspect/Inspection.h"
#include "inspect/WireOverFill.h"
#include "input/Mouse.h"
#include "panel/Panel.h"
#include "panel/PanelGrid.h"
#include "panel/ProbeWindow.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "screenshot/Screenshot.h"
#include "shader_reload/ShaderReload.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <random>
#include <string>
#include <cstring>
#include <vector>

namespace {

// Drives the panel, the key commands and the mouse callbacks by direct calls and compares the
// result with state read another way: OpenGL queries, the shared buffer and the program's globals.
// The fixture extends the scene's set-up, works in the program's folder and hides and releases the
// panel at the end. Snapshots such as ViewState and sceneGlState are taken before and after an
// action and compared whole. The cases work on the program's own globals, so several of them put
// values back by hand before they end.
std::vector<bool> switchStates() {
    std::vector<bool> states;
    for (int i = 0; i < panelSwitchCount(); ++i) {
        states.push_back(panelSwitchShows(i));
    }
    return states;
}

// Room for two values is needed, because a compatibility context reports the front and the back
// mode; the front one is returned.
GLint polygonMode() {
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0];
}

// Each switch of the panel beside the state that the program draws with: OpenGL's, the shared
// buffer's, the material's and the frame's.
const struct {
    // Entries are matched to the panel's switches by index, and the names are then compared, so a
    // switch added to the panel or moved there needs the same change here.
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers, and they read the
    // state when called, not when the table is built.
    bool (*used)();
} kUsedStates[] = {
    {"Phong shading (off: Gouraud)", [] { return programInUse() == phongProgram; }},
    {"Filled polygons (off: wireframe)", [] { return polygonMode() == GL_FILL; }},
    {"Back faces culled", [] { return glIsEnabled(GL_CULL_FACE) == GL_TRUE; }},
    {"Emissive term", [] { return sharedGlobalFlag("EnableEmissive"); }},
    {"Ambient term", [] { return sharedGlobalFlag("EnableAmbient"); }},
    {"Diffuse term", [] { return sharedGlobalFlag("EnableDiffuse"); }},
    {"Specular term", [] { return sharedGlobalFlag("EnableSpecular"); }},
    {"Local viewer", [] { return sharedGlobalFlag("LocalViewer"); }},
    {"Halfway vector", [] { return sharedGlobalFlag("UseHalfwayVector"); }},
    {"Schlick-Fresnel (ripple surface)", [] { return materialYellow.UseFresnel; }},
    {"Light 1 (white)", [] { return sharedLightFlag(0, "IsEnabled"); }},
    {"Light 2 (yellow)", [] { return sharedLightFlag(1, "IsEnabled"); }},
    {"Light 3 (cyan)", [] { return sharedLightFlag(2, "IsEnabled"); }},
    {"Light 4 (spot)", [] { return sharedLightFlag(3, "IsEnabled"); }},
    {"Animation runs", [] { return animRunning; }},
    {"Wireframe over the fill", [] { return wireOverFill; }},
    {"Materials: Fresnel", [] { return materialYellow.UseFresnel; }},
};

// The panel's switch of that name; -1 when there is none.
int switchNamed(const std::string& name) {
    for (int i = 0; i < panelSwitchCount(); ++i) {
        if (name == panelSwitchName(i)) {
            return i;
        }
    }
    return -1;
}

// The two checkboxes of one switch: the F row and the ripple surface's material.
const char* const kFresnelRow = "Schlick-Fresnel (ripple surface)";
const char* const kFresnelMaterial = "Materials: Fresnel";

// After a click: every switch of the panel shows what the program uses.
void expectEverySwitchShowsWhatIsUsed(const std::string& after) {
    // The count is asserted first because the loop indexes the table with the panel's numbers. A
    // failed assertion leaves this helper only; the calling case goes on.
    ASSERT_EQ(panelSwitchCount(), static_cast<int>(std::size(kUsedStates)));
    for (int i = 0; i < panelSwitchCount(); ++i) {
        ASSERT_STREQ(panelSwitchName(i), kUsedStates[i].name);
        EXPECT_EQ(panelSwitchShows(i), kUsedStates[i].used())
            << panelSwitchName(i) << ", after " << after;
    }
}

// The state of OpenGL that the scene's frame relies on.
std::vector<GLint> sceneGlState() {
    std::vector<GLint> state;
    for (GLenum query : {GL_CURRENT_PROGRAM, GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING,
                         GL_UNIFORM_BUFFER_BINDING, GL_DEPTH_FUNC, GL_ACTIVE_TEXTURE,
                         GL_TEXTURE_BINDING_2D, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB}) {
        // Preset to -1, so a query that fails adds the same value to both snapshots instead of a
        // random one.
        GLint value = -1;
        glGetIntegerv(query, &value);
        state.push_back(value);
    }
    // One array serves both queries: two elements are kept for the polygon mode and four for the
    // viewport. It starts at zero, so a second mode that is not written still compares equal.
    GLint four[4] = {};
    glGetIntegerv(GL_POLYGON_MODE, four);
    state.insert(state.end(), four, four + 2);
    glGetIntegerv(GL_VIEWPORT, four);
    state.insert(state.end(), four, four + 4);
    for (GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST,
                              GL_STENCIL_TEST, GL_PRIMITIVE_RESTART}) {
        state.push_back(glIsEnabled(capability));
    }
    // The current values of attributes 3 to 8 carry the loaded material, so a panel that changed
    // them would recolour the next object drawn.
    for (GLuint attribute = 3; attribute <= 8; ++attribute) {
        GLfloat value[4] = {};
        glGetVertexAttribfv(attribute, GL_CURRENT_VERTEX_ATTRIB, value);
        for (GLfloat component : value) {
            GLint bits = 0;
            // The bits are stored so that floats fit in the integer list and compare exactly; 1.0f
            // becomes 0x3F800000.
            std::memcpy(&bits, &component, sizeof bits);
            state.push_back(bits);
        }
    }
    return state;
}

// Uniform values belong to a program, so the two shading programs are read separately, and neither
// has to be in use.
std::vector<GLfloat> projectionUniform(GLuint program) {
    std::vector<GLfloat> values(16);
    glGetUniformfv(program, glGetUniformLocation(program, "projectionMatrix"), values.data());
    return values;
}

// Everything that a view change touches.
struct ViewState {
    std::vector<double> view;
    std::vector<double> projection;
    std::vector<GLfloat> gouraudProjection;
    std::vector<GLfloat> phongProjection;
    std::vector<unsigned char> lights;

    // The comparison is exact, without a tolerance, so restoring a view has to reproduce the same
    // bits in the matrices and the buffer.
    bool operator==(const ViewState& other) const {
        return view == other.view && projection == other.projection &&
               gouraudProjection == other.gouraudProjection &&
               phongProjection == other.phongProjection && lights == other.lights;
    }
};

ViewState viewState() {
    // The values must follow the order of the members: view and projection have the same type, as
    // do the two uniform lists, so a swap would compile.
    return {std::vector<double>(viewMatrix.m, viewMatrix.m + 16),
            std::vector<double>(projMatrix.m, projMatrix.m + 16),
            projectionUniform(gouraudProgram), projectionUniform(phongProgram),
            bufferBytes(phUniformBuffer)};
}

class Panel : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A failed assertion in the base set-up returns from that function only. Without this test
        // the code below would go on without a scene.
        if (HasFatalFailure()) {
            return;
        }
        // The set-up installed the program's callbacks on this window, as main does.
        window = glTestWindow();
        // The program's folder, where the program runs: F5 reads the shipped shader file.
        havePrevious = getcwd(previous, sizeof previous) != nullptr;
        // The folder is saved before the change, so that the end of the case can return to it.
        ASSERT_EQ(chdir(PHONG_BUILD_DIR), 0);
        drainGlErrors();
    }

    void TearDown() override {
        stopProbe();
        setPanelDock(PanelDock::Free);
        if (panelShown()) {
            applyKeyCommand(GLFW_KEY_F1, 0);
        }
        drawPanel(window);
        releasePanel();
        if (havePrevious) {
            EXPECT_EQ(chdir(previous), 0);
        }
        EXPECT_EQ(drainGlErrors(), 0) << "an OpenGL error was raised";
    }

    // One frame of main's loop before its swap, and the picture it leaves in the framebuffer.
    RgbPixels frame() {
        drawFrameAndSnapshot();
        drawPanel(window);
        RgbPixels picture;
        readFramebuffer(picture);
        return picture;
    }

    GLFWwindow* window = nullptr;
    char previous[PATH_MAX] = {};
    bool havePrevious = false;
};

}  // namespace

TEST_F(Panel, EachClickTurnsItsOwnSwitchOnly) {
    for (int i = 0; i < panelSwitchCount(); ++i) {
        SCOPED_TRACE(panelSwitchName(i));
        const std::vector<bool> before = switchStates();
        // Once to switch and once to switch back.
        for (int click = 0; click < 2; ++click) {
            clickPanelSwitch(i);
            std::vector<bool> expected = before;
            // The first click must invert the switch and the second must bring back its first
            // state; the other entries stay as they were before both clicks.
            expected[i] = click == 0 ? !before[i] : before[i];
            // The two Fresnel checkboxes are one switch.
            const int row = switchNamed(kFresnelRow);
            const int material = switchNamed(kFresnelMaterial);
            if (i == row || i == material) {
                // The switch that was clicked already has its expected value, so copying it to
                // both entries gives its twin the same one.
                expected[row] = expected[material] = expected[i];
            }
            EXPECT_EQ(switchStates(), expected);
        }
    }
    // The halfway row sets both the switch and the record, as H and h do.
    EXPECT_EQ(useHalfway, theGlobalLighting.UseHalfwayVector);
}

TEST_F(Panel, AfterEveryClickInAnyOrderEverySwitchShowsWhatTheProgramUses) {
    const int count = panelSwitchCount();
    std::vector<int> forward(count);
    for (int i = 0; i < count; ++i) {
        forward[i] = i;
    }
    // Forward and backward order together put each pair of switches in both sequences.
    std::vector<std::vector<int>> orders = {forward, {forward.rbegin(), forward.rend()}};
    // The Fresnel pair in both orders, around the key's own press.
    const int row = switchNamed(kFresnelRow);
    const int material = switchNamed(kFresnelMaterial);
    orders.push_back({material, row, material, material, row, row});
    // A fixed seed gives the same orders on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(16);
    for (int shuffle = 0; shuffle < 4; ++shuffle) {
        std::vector<int> order = forward;
        // Each switch is in the list twice, so it is turned and turned back with a random number
        // of other clicks between.
        order.insert(order.end(), forward.begin(), forward.end());
        std::shuffle(order.begin(), order.end(), random);
        orders.push_back(order);
    }
    for (const std::vector<int>& order : orders) {
        // Needed before every order: the extra F press below leaves the Fresnel switch inverted
        // when a list clicks its two checkboxes an even number of times in all.
        restoreSceneStart();
        expectEverySwitchShowsWhatIsUsed("the start");
        for (size_t step = 0; step < order.size(); ++step) {
            clickPanelSwitch(order[step]);
            expectEverySwitchShowsWhatIsUsed(std::string(panelSwitchName(order[step])) +
                                             " (click " + std::to_string(step + 1) + ")");
            // Steps count from 0, so the key comes after the third click.
            if (step == 2) {
                // A key between the clicks goes the same way.
                applyKeyCommand(GLFW_KEY_F, 0);
                expectEverySwitchShowsWhatIsUsed("F");
            }
        }
    }
}

TEST_F(Panel, EachButtonRunsTheCommandItIsLabelledWith) {
    // Kept for the end of the case, since the buttons change these globals for real.
    const double speed = animSpeed;
    const int res = meshRes;
    const double elevation = viewElevation;
    const double azimuth = viewAzimuth;
    const struct {
        const char* label;
        // Receives the values from just before the button ran. The expected result comes from the
        // program's own step functions, so this checks which command a button runs and not how
        // large its step is.
        bool (*done)(double speed, int res, double elevation, double azimuth);
    } expected[] = {
        {"slower", [](double s, int, double, double) { return animSpeed == slowerAnimSpeed(s); }},
        {"faster", [](double s, int, double, double) { return animSpeed == fasterAnimSpeed(s); }},
        {"coarser", [](double, int r, double, double) { return meshRes == loweredMeshRes(r); }},
        {"finer", [](double, int r, double, double) { return meshRes == raisedMeshRes(r); }},
        {"Left",
         [](double, int, double, double a) { return viewAzimuth == azimuthTurnedLeft(a); }},
        {"Right",
         [](double, int, double, double a) { return viewAzimuth == azimuthTurnedRight(a); }},
        {"Up", [](double, int, double e, double) { return viewElevation == raisedElevation(e); }},
        {"Down",
         [](double, int, double e, double) { return viewElevation == loweredElevation(e); }},
        {"reload",
         [](double, int, double, double) {
             // The reload can succeed because the set-up moved to the program's folder, where the
             // shader file is read.
             return shaderFileState().lastReload == ShaderReloadOutcome::Reloaded;
         }},
        // Asks the frame loop for a snapshot; the test takes the request back.
        {"picture",
         [](double, int, double, double) {
             const bool asked = snapshotRequested;
             snapshotRequested = false;
             return asked;
         }},
    };
    int buttons = 0;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        const KeyCommand& button = kKeyCommands[i];
        // A negative row marks a command without a button.
        if (button.buttonRow < 0) {
            continue;
        }
        SCOPED_TRACE(button.label);
        const auto found = std::find_if(std::begin(expected), std::end(expected), [&](auto& e) {
            return std::string(e.label) == button.label;
        });
        // Stops before the iterator is used; a label missing from the table would otherwise be
        // read past its end.
        ASSERT_NE(found, std::end(expected)) << "a button the test does not know";
        ++buttons;
        // Read again for each button, because the ones before it have already moved these values.
        const double s = animSpeed;
        const int r = meshRes;
        const double e = viewElevation;
        const double a = viewAzimuth;
        button.run();
        EXPECT_TRUE(found->done(s, r, e, a));
    }
    // Catches the opposite gap: an entry in the table whose button no longer exists.
    EXPECT_EQ(buttons, static_cast<int>(std::size(expected)));
    animSpeed = speed;
    // Assigning the number runs no command, so M is pressed with Shift and then without. The two
    // steps cancel out, and the last check confirms that the resolution ends where it began.
    meshRes = res;
    applyKeyCommand(GLFW_KEY_M, GLFW_MOD_SHIFT);
    applyKeyCommand(GLFW_KEY_M, 0);
    changeView(elevation, azimuth);
    EXPECT_EQ(meshRes, res);
}

TEST_F(Panel, DrawsWithoutErrorOverTheSceneAndLeavesItsStateAsItWas) {
    applyKeyCommand(GLFW_KEY_W, 0);  // fill, as the panel itself draws
    applyKeyCommand(GLFW_KEY_F1, 0);
    ASSERT_TRUE(panelShown());
    // Several frames are drawn, so that state which changes only on the first draw, or only on
    // later ones, is noticed too.
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame();
        // Taken after the scene's frame and before the panel's, so a difference can come only from
        // drawPanel.
        const std::vector<GLint> before = sceneGlState();
        drawPanel(window);
        EXPECT_EQ(sceneGlState(), before) << "frame " << frame;
        EXPECT_EQ(drainGlErrors(), 0) << "frame " << frame;
    }
    // The panel covers the top left corner of the picture.
    GLubyte pixel[4] = {};
    const PanelPoint inside = panelSwitchPoint(0, 1.0f);
    // Panel points count down from the top of the 600-pixel picture, while glReadPixels counts up
    // from the bottom, so y = 40 reads row 560. The 100 pixels to the right lead away from the
    // checkbox itself.
    glReadPixels(static_cast<GLint>(inside.x) + 100, 600 - static_cast<GLint>(inside.y), 1, 1,
                 GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The bytes are added as ints, so the sum cannot wrap around; a black pixel gives 0 and fails.
    EXPECT_GT(pixel[0] + pixel[1] + pixel[2], 0) << "the panel's background, not the scene's";
    applyKeyCommand(GLFW_KEY_F1, 0);
    applyKeyCommand(GLFW_KEY_W, 0);
}

TEST_F(Panel, TakesItsCallbacksOutOfTheInputPathWhileHidden) {
    // GLFW has no getter for a callback, but setting one returns the one before it. The callback
    // is therefore taken out for a moment and put straight back.
    const auto installedKey = [this] {
        const GLFWkeyfun current = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, current);
        return current;
    };
    applyKeyCommand(GLFW_KEY_F1, 0);
    // Each check of the callback follows a drawPanel, by which time the window must have the
    // callbacks that suit the panel's new state.
    drawPanel(window);
    EXPECT_NE(installedKey(), onKey) << "shown, the library's callbacks come first";
    applyKeyCommand(GLFW_KEY_F1, 0);
    drawPanel(window);
    EXPECT_EQ(installedKey(), onKey);
    // A second showing puts them back, and F1 hides through the chain as well.
    applyKeyCommand(GLFW_KEY_F1, 0);
    drawPanel(window);
    EXPECT_NE(installedKey(), onKey);
    // Calls whatever is installed, as GLFW would for a real key. The panel hides only if the
    // library's callback passes the press on to the program's own.
    installedKey()(window, GLFW_KEY_F1, 0, GLFW_PRESS, 0);
    EXPECT_FALSE(panelShown());
    drawPanel(window);
    EXPECT_EQ(installedKey(), onKey);
}

TEST_F(Panel, ADragTurnsTheViewAsTheArrowKeysDoAndOnlyWhileTheLeftButtonIsDown) {
    const double elevation = viewElevation;
    const double azimuth = viewAzimuth;
    onCursorPos(window, 300.0, 200.0);
    onMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    // A move of 50 pixels each way with the right button down, which would turn the view clearly
    // if any button counted.
    onCursorPos(window, 350.0, 250.0);
    EXPECT_EQ(viewAzimuth, azimuth) << "only the left button drags";
    onMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);

    onCursorPos(window, 300.0, 200.0);
    onMouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    // The two moves are 15.5 and 14.75 pixels across, 30.25 together. The result must equal 30 key
    // presses, so fractions have to carry over: cutting each move would give 15 + 14 = 29, and
    // rounding each would give 16 + 15 = 31.
    onCursorPos(window, 315.5, 210.0);
    onCursorPos(window, 330.25, 220.0);
    onMouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    // A move after the release must change nothing; the snapshot below is taken after it.
    onCursorPos(window, 500.0, 500.0);
    const ViewState dragged = viewState();
    const double draggedElevation = viewElevation;
    const double draggedAzimuth = viewAzimuth;

    // The same turn is repeated from the same start with keys, 30 to the left and 20 up, and then
    // compared exactly. A drag that added one large angle could differ in the last bits from many
    // small steps.
    changeView(elevation, azimuth);
    for (int i = 0; i < 30; ++i) {
        applyKeyCommand(GLFW_KEY_LEFT, 0);
    }
    for (int i = 0; i < 20; ++i) {
        applyKeyCommand(GLFW_KEY_UP, 0);
    }
    EXPECT_EQ(draggedElevation, viewElevation);
    EXPECT_EQ(draggedAzimuth, viewAzimuth);
    EXPECT_TRUE(dragged == viewState()) << "the same view matrix and eye-space lights";
    changeView(elevation, azimuth);
}

TEST_F(Panel, TheWheelMovesTheEyeAndScrollingBackRestoresEverything) {
    const ViewState start = viewState();
    onScroll(window, 0.0, 2.0);
    EXPECT_EQ(viewDistance, viewDistanceAtZoom(2));
    // The point (0, 3.5, 0) is the one the eye looks at, so in eye coordinates it lies straight
    // ahead on the negative z axis, at the view distance.
    const Vector3 centre = viewMatrix.transformPoint({0.0, 3.5, 0.0});
    EXPECT_NEAR(centre.z, -viewDistanceAtZoom(2), 1e-12) << "the eye on its line of sight";
    EXPECT_NEAR(centre.x, 0.0, 1e-12);
    EXPECT_NEAR(centre.y, 0.0, 1e-12);
    const ViewState closer = viewState();
    EXPECT_FALSE(closer.lights == start.lights) << "the lights follow the eye";
    // The projection depends on the distance as well, so both programs must have received a new
    // one. It is computed in doubles and rounded to floats for the comparison.
    const Matrix4 expected = framebufferProjection(800, 600, viewDistanceAtZoom(2));
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(closer.gouraudProjection[k], static_cast<GLfloat>(expected.m[k])) << k;
        EXPECT_EQ(closer.phongProjection[k], static_cast<GLfloat>(expected.m[k])) << k;
    }
    // Two single steps undo one double step. The equality below is exact, so any rounding left
    // behind by zooming would fail it.
    onScroll(window, 0.0, -1.0);
    onScroll(window, 0.0, -1.0);
    EXPECT_EQ(viewDistance, kStartViewDistance);
    EXPECT_TRUE(start == viewState());
}

TEST_F(Panel, LightingEditsSurviveTheFresnelKeyAndAReloadAndTheResetRestoresThem) {
    // These are copies, so the edits below do not reach them, and the buffer's bytes are kept for
    // the final comparison.
    const phMaterial red = materialRed;
    const phGlobalLighting global = theGlobalLighting;
    const phLight spot = theLights[3];
    const std::vector<unsigned char> lights = bufferBytes(phUniformBuffer);

    materialRed.SpecularExponent = 10.0f;
    materialRed.DiffuseColor = {0.0, 1.0, 0.0};
    // Pressed twice, so the switch ends where it began, while the edits must live through both
    // presses.
    applyKeyCommand(GLFW_KEY_F, 0);
    EXPECT_EQ(materialYellow.UseFresnel, useFresnel);
    applyKeyCommand(GLFW_KEY_F, 0);
    EXPECT_EQ(materialRed.SpecularExponent, 10.0f) << "F changes the Fresnel flag only";
    EXPECT_EQ(materialRed.DiffuseColor.y, 1.0);

    theGlobalLighting.GlobalAmbientColor = {0.5, 0.5, 0.5};
    theLights[3].SpotCosCutoff = 0.5f;
    theLights[3].SpotExponent = 20.0f;
    theLights[3].DiffuseColor = {1.0, 0.0, 0.0};
    // An edited record reaches the buffer only when it is loaded, so both are loaded before the
    // bytes are saved.
    theGlobalLighting.load();
    theLights[3].load(3);
    const std::vector<unsigned char> edited = bufferBytes(phUniformBuffer);
    ASSERT_TRUE(reloadShaders());
    EXPECT_EQ(materialRed.SpecularExponent, 10.0f) << "a reload keeps the edited records";
    EXPECT_EQ(materialRed.DiffuseColor.y, 1.0);
    // The buffer's name is read again here, since the reload puts the records into a new buffer.
    EXPECT_EQ(bufferBytes(phUniformBuffer), edited) << "and loads them into the new buffer";
    applyKeyCommand(GLFW_KEY_4, 0);  // a switch, which the reset leaves alone
    applyKeyCommand(GLFW_KEY_E, 0);
    // Two calls are needed: the first restores the global record and the lights, the second the
    // materials.
    restoreDesignedLighting();
    setupMaterials();
    EXPECT_EQ(materialRed.SpecularExponent, red.SpecularExponent);
    EXPECT_EQ(materialRed.DiffuseColor.y, red.DiffuseColor.y);
    EXPECT_EQ(theGlobalLighting.GlobalAmbientColor.x, global.GlobalAmbientColor.x);
    // E was pressed once after the edits, so the switch must still be the opposite of its first
    // value; the same holds for the spot light and the 4 key.
    EXPECT_EQ(theGlobalLighting.EnableEmissive, !global.EnableEmissive);
    EXPECT_EQ(theLights[3].SpotCosCutoff, spot.SpotCosCutoff);
    EXPECT_EQ(theLights[3].SpotExponent, spot.SpotExponent);
    EXPECT_EQ(theLights[3].DiffuseColor.x, spot.DiffuseColor.x);
    EXPECT_EQ(theLights[3].IsEnabled, !spot.IsEnabled);

    // A second press of each key undoes the two switches that the reset kept. Without them the
    // bytes could not match those saved at the start.
    applyKeyCommand(GLFW_KEY_4, 0);
    applyKeyCommand(GLFW_KEY_E, 0);
    EXPECT_EQ(bufferBytes(phUniformBuffer), lights)
        << "the designed values reach the buffer again";
}

TEST_F(Panel, AControlClickOnTheSceneIsAnsweredInTheFirstFrameAfterIt) {
    // Filled, Phong and still: every frame alike until something changes.
    for (const int key : {GLFW_KEY_R, GLFW_KEY_W, GLFW_KEY_P, GLFW_KEY_F1}) {
        applyKeyCommand(key, 0);
    }
    // Docked left, away from the floor's rightmost sample pixel, where the pointer rests from
    // the start; the panel's windows find their sizes in their first frame.
    setPanelDock(PanelDock::Left);
    const std::vector<FloorPixel> floor =
        floorSamplePixels(programCamera(kStartElevation, kStartAzimuth));
    const FloorPixel pixel =
        *std::max_element(floor.begin(), floor.end(),
                          [](const FloorPixel& a, const FloorPixel& b) { return a.x < b.x; });
    onCursorPos(window, pixel.x, pixel.y);
    frame();
    const RgbPixels before = frame();
    ASSERT_FALSE(panelHasMouse(pixel.x, pixel.y)) << "the pixel lies outside the panel";

    // An answer left by an earlier test would pass for this click's.
    probeAnswer = ProbeAnswer();
    onMouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, GLFW_MOD_CONTROL);
    onMouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, GLFW_MOD_CONTROL);
    ASSERT_TRUE(probeOn);
    EXPECT_FALSE(probeAnswer.report.hit) << "the click itself answers nothing";

    const RgbPixels first = frame();
    EXPECT_TRUE(probeAnswer.report.hit);
    EXPECT_EQ(probeAnswer.report.object, "floor grid");
    EXPECT_EQ(probeAnswer.report.x, pixel.x);
    EXPECT_EQ(probeAnswer.report.y, pixel.y);
    EXPECT_TRUE(probeAnswer.report.shaderRan)
        << "the running shader's values, not only the textbook's";
    // That frame is the one before with the probe's window over it: the scene and the other
    // windows as they were (the panel's own lines, such as its frame time, aside).
    int inWindow = 0, elsewhere = 0;
    for (int y = 0; y < first.height; ++y) {
        for (int x = 0; x < first.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * first.width + x) * 3;
            const bool differs = !std::equal(&first.rgb[at], &first.rgb[at] + 3, &before.rgb[at]);
            if (probeWindowCovers(x, y)) {
                inWindow += differs ? 1 : 0;
            } else if (!panelHasMouse(x, y)) {
                elsewhere += differs ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inWindow, 2000) << "the probe's window shows the report in that frame";
    EXPECT_EQ(elsewhere, 0) << "nothing else changes";

    // The next frame answers the same.
    const std::string answered = probeReportText(probeAnswer);
    frame();
    EXPECT_EQ(probeReportText(probeAnswer), answered);
}
