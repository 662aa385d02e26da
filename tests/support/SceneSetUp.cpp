#include "SceneSetUp.h"

#include "GlTestContext.h"
#include "app/App.h"
#include "app/Camera.h"

#include <unistd.h>

#include <climits>

bool setUpSceneOnce() {
    static bool done = false;
    if (!done) {
        done = true;
        // The program reads its shader file from the working directory.
        char previous[PATH_MAX];
        const bool havePrevious = getcwd(previous, sizeof previous) != nullptr;
        if (chdir(PHONG_BUILD_DIR) == 0) {
            initScene();
        }
        if (havePrevious && chdir(previous) != 0) {
            return false;
        }
        onFramebufferResize(glTestWindow(), 800, 600);
        drainGlErrors();
    }
    return gouraudProgram != 0 && phongProgram != 0;
}
