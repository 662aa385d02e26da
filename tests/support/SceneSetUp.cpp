#include "SceneSetUp.h"

#include "GlTestContext.h"
#include "OutputCapture.h"
#include "TempFolder.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "inspect/ViewPrograms.h"
#include "lighting/ShaderInterface.h"
#include "runstate/RunTimeState.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderReload.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

bool gSetUp = false;
bool gBuilt = false;
// The framebuffer's size at set-up, which the first resize gave the projection.
int gFramebufferWidth = 0;
int gFramebufferHeight = 0;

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
