#include "shader_reload/ShaderReload.h"

#include <GL/glew.h>

#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "draw_state/GlErrors.h"
#include "shader_reload/ShaderPrograms.h"
#include "shader_reload/ShaderWatch.h"
#include "inspect/ViewPrograms.h"
#include "lighting/phLighting.h"
#include "scene/SceneLights.h"
#include "shader/GlShaderMgr.h"

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<ShaderWatch> shaderWatch;
ShaderReloadOutcome lastOutcome = ShaderReloadOutcome::None;
int reloadsTried = 0;

bool keepPrevious() {
    fputs(kShadersKeptMessage, stderr);
    lastOutcome = ShaderReloadOutcome::Kept;
    return false;
}

}  // namespace

bool reloadShaders() {
    ++reloadsTried;
    // What the file is now counts as seen: a save during the read is noticed afterwards.
    if (shaderWatch != nullptr) {
        shaderWatch->acknowledge();
    }
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // The new blocks go in use for the build, so no shader of the old file is handed out;
    // registry holds the old ones from here on.
    ShaderRegistry registry;
    if (!GlShaderMgr::ReloadShaderSource(kShaderFileName, registry)) {
        return keepPrevious();
    }

    // Both programs are built and registered whatever happens to the first, so that a fault
    // prints what it prints at start-up.
    phLayout layout;
    const GLuint gouraud = buildProgram(kGouraudBlocks, true);
    const bool gouraudReady = phRegisterShaderProgram(gouraud, layout);
    const GLuint phong = buildProgram(kPhongBlocks, true);
    const bool phongReady = phRegisterShaderProgram(phong, layout);
    if (!gouraudReady || !phongReady) {
        GlShaderMgr::SwapRegistry(registry);
        phDiscardLayout(layout);
        deletePrograms({gouraud, phong}, registry);
        // Registration made a new program current.
        glUseProgram(static_cast<GLuint>(current));
        return keepPrevious();
    }

    // registry now holds the blocks of the programs that are replaced.
    deletePrograms({gouraudProgram, phongProgram}, registry);
    // The views are built again from the new blocks when next drawn.
    forgetViewPrograms();
    gouraudProgram = gouraud;
    phongProgram = phong;
    phUseLayout(layout);
    // The new buffer holds nothing yet; the records are as the keys and the control panel left
    // them. The material records reach the programs at each draw, as they are.
    theGlobalLighting.load();
    updateLightsEyeSpace();
    sendProjection();
    findModelviewLocation();
    reportGlErrors();
    fputs(kShadersReloadedMessage, stdout);
    lastOutcome = ShaderReloadOutcome::Reloaded;
    return true;
}

ShaderFileState shaderFileState() {
    ShaderFileState state;
    state.lastReload = lastOutcome;
    state.reloads = reloadsTried;
    state.watched = shaderWatch != nullptr;
    state.changeEvents = shaderWatch != nullptr && shaderWatch->usesEvents();
    return state;
}

void startShaderWatch() {
    shaderWatch = std::make_unique<ShaderWatch>(".", kShaderFileName);
}

void reloadShadersIfSaved(double now) {
    if (shaderWatch != nullptr && shaderWatch->saved(now)) {
        reloadShaders();
    }
}
