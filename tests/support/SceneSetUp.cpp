#include "SceneSetUp.h"

#include "GlTestContext.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

// Everything the set-up leaves behind that a test may change.
struct SceneState {
    SceneState() { std::copy(std::begin(theLights), std::end(theLights), lights); }

    bool fillMode = ::fillMode;
    bool cullBackFaces = ::cullBackFaces;
    bool useGouraud = ::useGouraud;
    int meshRes = ::meshRes;
    bool animRunning = ::animRunning;
    double animSpeed = ::animSpeed;
    double animPhase = ::animPhase;
    double viewElevation = ::viewElevation;
    double viewAzimuth = ::viewAzimuth;
    double viewDistance = ::viewDistance;
    bool useHalfway = ::useHalfway;
    bool useFresnel = ::useFresnel;
    Matrix4 viewMatrix = ::viewMatrix;
    Matrix4 projMatrix = ::projMatrix;
    phGlobalLighting globalLighting = ::theGlobalLighting;
    phLight lights[kNumLights];
    phMaterial red = materialRed;
    phMaterial yellow = materialYellow;
    phMaterial green = materialGreen;
    phMaterial purple = materialPurple;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
};

const SceneState* gStart = nullptr;
bool gBuilt = false;

}  // namespace

bool setUpSceneOnce() {
    if (gStart == nullptr) {
        // The program reads its shader file from the working directory.
        char previous[PATH_MAX];
        const bool havePrevious = getcwd(previous, sizeof previous) != nullptr;
        if (chdir(PHONG_BUILD_DIR) == 0) {
            setUpDemo(glTestWindow());
        }
        const bool returned = !havePrevious || chdir(previous) == 0;
        drainGlErrors();
        SceneState* start = new SceneState;
        glfwGetFramebufferSize(glTestWindow(), &start->framebufferWidth,
                               &start->framebufferHeight);
        gStart = start;
        gBuilt = returned && gouraudProgram != 0 && phongProgram != 0;
    }
    return gBuilt;
}

void restoreSceneStart() {
    if (gStart == nullptr) {
        return;
    }
    const SceneState& start = *gStart;
    fillMode = start.fillMode;
    cullBackFaces = start.cullBackFaces;
    useGouraud = start.useGouraud;
    meshRes = start.meshRes;
    animRunning = start.animRunning;
    animSpeed = start.animSpeed;
    animPhase = start.animPhase;
    viewElevation = start.viewElevation;
    viewAzimuth = start.viewAzimuth;
    viewDistance = start.viewDistance;
    useHalfway = start.useHalfway;
    useFresnel = start.useFresnel;
    // The programs are the ones in use now: a shader reload replaces those of the set-up.
    modelviewMatLoc =
        glGetUniformLocation(useGouraud ? gouraudProgram : phongProgram, "modelviewMatrix");
    viewMatrix = start.viewMatrix;
    projMatrix = start.projMatrix;
    theGlobalLighting = start.globalLighting;
    for (int i = 0; i < kNumLights; ++i) {
        theLights[i] = start.lights[i];
    }
    materialRed = start.red;
    materialYellow = start.yellow;
    materialGreen = start.green;
    materialPurple = start.purple;

    glfwSetWindowShouldClose(glTestWindow(), GLFW_FALSE);
    setFixedGlState();
    glPolygonMode(GL_FRONT_AND_BACK, fillMode ? GL_FILL : GL_LINE);
    if (cullBackFaces) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    buildFloorMesh();
    buildRippleMesh();
    applyMeshResolution();
    theGlobalLighting.load();
    for (int i = 0; i < kNumLights; ++i) {
        theLights[i].load(i);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    onFramebufferResize(glTestWindow(), start.framebufferWidth, start.framebufferHeight);
    glUseProgram(0);
}

void SceneTest::SetUp() {
    ASSERT_TRUE(setUpSceneOnce()) << "the program's set-up must build both programs";
    restoreSceneStart();
    drainGlErrors();
}
