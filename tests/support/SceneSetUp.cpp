#include "SceneSetUp.h"

#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "OutputCapture.h"
#include "PanelDriver.h"
#include "TempFolder.h"
#include "app/App.h"
#include "app/PanelWindow.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "inspect/ViewPrograms.h"
#include "lighting/ShaderInterface.h"
#include "lighting/phLighting.h"
#include "panel/Panel.h"
#include "runstate/RunState.h"
#include "runstate/RunTimeState.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "screenshot/Screenshot.h"
#include "shader_reload/ShaderReload.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

bool gSetUp = false;
bool gBuilt = false;
// The framebuffer's size at set-up, which the first resize gave the projection.
int gFramebufferWidth = 0;
int gFramebufferHeight = 0;

// What a scene test can find of the state that it starts from, taken after the reset: the
// run-time state as a state file holds it, the working folder, the OpenGL state that the keys
// and the draws set, the calls, the uniform buffer and the picture of one frame (which show
// the programs, layout and records in use), and the calls and picture of the split view's
// first frame (which show what a split keeps: the sides, the shaders from before an edit), and
// the text of the panel's first frame once shown (its sections open, its fields and messages).
struct StartFingerprint {
    std::string state;
    std::string folder;
    std::vector<GLint> glState;
    std::vector<GlCall> calls;
    std::vector<unsigned char> uniforms;
    RgbPixels picture;
    std::vector<GlCall> splitCalls;
    RgbPixels splitPicture;
    std::string panel;
};

std::vector<GLint> glStateNow() {
    // What decides how the scene is drawn and where.
    const GLenum integers[] = {
        GL_VIEWPORT,       GL_POLYGON_MODE, GL_DEPTH_FUNC,      GL_FRAMEBUFFER_BINDING,
        GL_CULL_FACE_MODE, GL_FRONT_FACE,   GL_DEPTH_WRITEMASK, GL_COLOR_WRITEMASK};
    const GLenum switches[] = {GL_DEPTH_TEST, GL_CULL_FACE,           GL_SCISSOR_TEST,
                               GL_BLEND,      GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE};
    std::vector<GLint> values;
    for (GLenum name : integers) {
        GLint value[4] = {0, 0, 0, 0};
        glGetIntegerv(name, value);
        values.insert(values.end(), value, value + 4);
    }
    for (GLenum name : switches) {
        values.push_back(glIsEnabled(name));
    }
    return values;
}

StartFingerprint fingerprintNow() {
    StartFingerprint print;
    print.state = stateText(captureDemoState(), demoStateLimits());
    char folder[PATH_MAX];
    print.folder = getcwd(folder, sizeof folder) != nullptr ? folder : "(no working folder)";
    print.glState = glStateNow();
    {
        GlCallRecorder recorder;
        drawFrame(AnimationStep::Hold);
        print.calls = recorder.calls();
    }
    print.uniforms = bufferBytes(phUniformBuffer);
    readFramebuffer(print.picture);
    pressKey(GLFW_KEY_B);
    {
        GlCallRecorder recorder;
        drawFrame(AnimationStep::Hold);
        print.splitCalls = recorder.calls();
    }
    readFramebuffer(print.splitPicture);
    pressKey(GLFW_KEY_B);
    {
        PanelDriver panel;
        print.panel = panel.frame({790.0f, 590.0f});
    }
    return print;
}

bool sameCalls(const std::vector<GlCall>& a, const std::vector<GlCall>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const GlCall& x, const GlCall& y) {
            return x.entry == y.entry && x.target == y.target && x.offset == y.offset &&
                   x.size == y.size && x.location == y.location &&
                   std::memcmp(x.values, y.values, sizeof x.values) == 0;
        });
}

// What differs from the set-up's start, in words; empty when nothing does.
std::string startDifferences(const StartFingerprint& start, const StartFingerprint& now) {
    std::string text;
    if (now.state != start.state) {
        text += "the run-time state, in the lines of a state file:\n";
        std::istringstream nowLines(now.state);
        std::istringstream startLines(start.state);
        std::string nowLine;
        std::string startLine;
        while (static_cast<bool>(std::getline(nowLines, nowLine)) |
               static_cast<bool>(std::getline(startLines, startLine))) {
            if (nowLine != startLine) {
                text += "  " + nowLine + "\n  instead of " + startLine + "\n";
            }
            nowLine.clear();
            startLine.clear();
        }
    }
    if (now.folder != start.folder) {
        text += "the working folder " + now.folder + " instead of " + start.folder + "\n";
    }
    if (now.glState != start.glState) {
        text += "the OpenGL state (viewport, polygon mode, culling, bindings, tests)\n";
    }
    if (!sameCalls(now.calls, start.calls)) {
        text += "the calls of a frame: " + std::to_string(now.calls.size()) + " instead of " +
                std::to_string(start.calls.size()) + " or other values\n";
    }
    if (now.uniforms != start.uniforms) {
        text += "the uniform buffer after a frame\n";
    }
    if (now.picture.rgb != start.picture.rgb) {
        text += "the picture of a frame\n";
    }
    if (!sameCalls(now.splitCalls, start.splitCalls)) {
        text += "the calls of a split frame: " + std::to_string(now.splitCalls.size()) +
                " instead of " + std::to_string(start.splitCalls.size()) + " or other values\n";
    }
    if (now.splitPicture.rgb != start.splitPicture.rgb) {
        text += "the picture of a split frame\n";
    }
    if (now.panel != start.panel) {
        text += "the panel's first frame:\n" + now.panel + "\ninstead of\n" + start.panel + "\n";
    }
    return text;
}

// Taken by the first scene test, from the reset start.
bool gStartTaken = false;
StartFingerprint gStart;
// The test that ran last, whose state the next scene test starts from.
std::string gLastTest = "(none)";

class LastTestListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        gLastTest = std::string(info.test_suite_name()) + "." + info.name();
    }
};

}  // namespace

bool setUpSceneOnce() {
    if (!gSetUp) {
        gSetUp = true;
        // The program reads its shader file from the working directory.
        char previous[PATH_MAX];
        const bool havePrevious = getcwd(previous, sizeof previous) != nullptr;
        if (chdir(PHONG_BUILD_DIR) == 0) {
            setUpDemo(glTestWindow());
        }
        const bool returned = !havePrevious || chdir(previous) == 0;
        drainGlErrors();
        glfwGetFramebufferSize(glTestWindow(), &gFramebufferWidth, &gFramebufferHeight);
        gBuilt = returned && gouraudProgram != 0 && phongProgram != 0;
    }
    return gBuilt;
}

void pressKey(int key, int mods) {
    onKey(glTestWindow(), key, 0, GLFW_PRESS, mods);
}

void restoreSceneStart() {
    if (!gSetUp) {
        return;
    }
    // The set-up's own steps from the start values, into the programs in use now: a shader
    // reload replaces those of the set-up.
    resetRunTimeState();
    // The panel as before it was first shown: no library, so no sections left open, and its
    // fields and messages as they start.
    releasePanel();
    resetPanelFields();
    glfwSetWindowShouldClose(glTestWindow(), GLFW_FALSE);
    setFixedGlState();
    buildFloorMesh();
    buildRippleMesh();
    applyMeshResolution();
    // The set-up builds the primitives' buffers at once; a mesh resolution that a test left
    // behind would otherwise rebuild them in the first frame drawn.
    GlGeomBase* const primitives[] = {&theSphere, &theCylinder, &theTorus};
    for (GlGeomBase* primitive : primitives) {
        primitive->buildBuffers(kPositionAttribute, kNormalAttribute, kTexCoordsAttribute);
    }
    updateViewMatrix();
    findModelviewLocation();
    setupLighting();
    setupMaterials();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    onFramebufferResize(glTestWindow(), gFramebufferWidth, gFramebufferHeight);
    glUseProgram(0);
    // The program starts with no view's programs built; they are built when a view is drawn.
    forgetViewPrograms();
}

void SceneTest::SetUp() {
    ASSERT_TRUE(setUpSceneOnce()) << "the program's set-up must build both programs";
    restoreSceneStart();
    drainGlErrors();
    // A test that leaves behind what the reset does not undo is named here, in whatever order
    // the tests run, before a later test that depends on it fails for a reason of its own. A
    // process that runs one test (as ctest starts them) has nothing to compare.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() < 2) {
        return;
    }
    if (!gStartTaken) {
        gStartTaken = true;
        gStart = fingerprintNow();
        ::testing::UnitTest::GetInstance()->listeners().Append(new LastTestListener);
    } else {
        const std::string left = startDifferences(gStart, fingerprintNow());
        EXPECT_EQ(left, "") << gLastTest << ", the test before this one, left behind:\n" << left;
    }
    // The frame drawn to compare built nothing that the test's own first frame would build.
    restoreSceneStart();
    drainGlErrors();
}

bool reloadShadersFrom(const std::string& file, std::string& out, std::string& errors) {
    TempFolder folder("phong-gl-reload");
    if (!file.empty()) {
        folder.write("Lumora.glsl", file);
    }
    char previous[PATH_MAX];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(folder.path().c_str()), 0);
    bool reloaded = false;
    errors = captureStderr([&] { out = captureStdout([&] { reloaded = reloadShaders(); }); });
    EXPECT_EQ(chdir(previous), 0);
    return reloaded;
}
