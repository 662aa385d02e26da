/*
 * Builds, caches and selects the programs that draw a single lighting term instead of the lit
 * colour. useViewProgram looks up currentView and the shading mode in the table, on first use
 * joins the blocks named by viewBlockLists and links them, then sends the values that can change
 * between frames. A failed build is remembered, and viewDrawn then reports the lit colour. The
 * table owns its programs until deleteViewPrograms; swapping tables moves that ownership without
 * touching GL.
 */
#include "inspect/ViewPrograms.h"

#include "inspect/GlProgram.h"
#include "scene/SceneLights.h"
#include "shader/GlShaderMgr.h"

#include <algorithm>
#include <utility>

phView currentView = kStartView;
int viewLight = kStartViewLight;
static_assert(kStartViewLight == kSpotLight, "the views of one light start with the spot");

namespace {

// A program per view and mode, once tried.
ViewProgramTable built;

// Compiles both stages and links them; 0 means failure. In Phong mode the vertex stage is a single
// block and stays with the registry, while the fragment stage joins five and is deleted here.
GLuint linkView(const ViewBlockLists& lists) {
    const GLuint shaders[2] = {GlShaderMgr::CompileShader(lists.vertexCount, lists.vertex),
                               GlShaderMgr::CompileShader(lists.fragmentCount, lists.fragment)};
    const GLuint program = GlShaderMgr::LinkShaderProgram(2, shaders);
    const int counts[2] = {lists.vertexCount, lists.fragmentCount};
    for (int i = 0; i < 2; ++i) {
        // A shader joined from several blocks serves this program alone and goes with it; one
        // of a single block is kept by the registry.
        if (counts[i] > 1 && shaders[i] != 0) {
            glDeleteShader(shaders[i]);
        }
    }
    return program;
}

// The lighting module's buffer serves the view through the same binding points as the
// designed programs; a view that uses no lighting value may have neither block.
void connect(GLuint program) {
    bindLightingBlocks(program);
    // glUniform1i acts on the current program, so this one is made current first and stays so on
    // return.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "applyTexture"), 0);
}

}  // namespace

ViewBlockLists viewBlockLists(phView view, bool gouraud) {
    ViewBlockLists lists;
    const char* block = phViewOf(view).block;
    if (block == nullptr) {
        return lists;
    }
    // The term is computed where the mode does its lighting: the view's block joins the vertex
    // stage for Gouraud and the fragment stage for Phong.
    if (gouraud) {
        lists.vertexCount = 4;
        const char* vertex[4] = {"vertexShader_ViewGouraud", "calcPhongLighting", "lightTerms",
                                 block};
        std::copy(vertex, vertex + 4, lists.vertex);
        lists.fragmentCount = 2;
        lists.fragment[0] = "fragmentShader_PhongGouraud";
        lists.fragment[1] = "applyTextureMap";
    } else {
        lists.vertexCount = 1;
        lists.vertex[0] = "vertexShader_PhongPhong";
        lists.fragmentCount = 5;
        const char* fragment[5] = {"fragmentShader_ViewPhong", "calcPhongLighting", "lightTerms",
                                   block, "applyTextureMap"};
        std::copy(fragment, fragment + 5, lists.fragment);
    }
    return lists;
}

ViewProgram useViewProgram(bool gouraud, const Matrix4& projection) {
    if (currentView == phView::LitColour) {
        return {};
    }
    const int view = static_cast<int>(currentView);
    const int mode = gouraud ? 1 : 0;
    ViewProgram& entry = built.view[view][mode];
    if (!built.tried[view][mode]) {
        // Set before the build, so that a failure is not compiled again at each frame.
        built.tried[view][mode] = true;
        const GLuint program = linkView(viewBlockLists(currentView, gouraud));
        if (program != 0) {
            connect(program);
            entry = {program, glGetUniformLocation(program, "modelviewMatrix")};
        }
    }
    const GLuint program = entry.program;
    if (program == 0) {
        return {};
    }
    glUseProgram(program);
    float projectionFloats[16];
    // Sent on each call, since the projection and the chosen light can change while the program
    // stays cached.
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                       projection.dumpByColumns(projectionFloats));
    glUniform1i(glGetUniformLocation(program, "viewLight"), viewLight);
    return entry;
}

// False until useViewProgram has tried this view and mode, so until then viewDrawn answers with
// the current view.
bool viewProgramsFailed(phView view, bool gouraud) {
    const int mode = gouraud ? 1 : 0;
    return view != phView::LitColour && built.tried[static_cast<int>(view)][mode] &&
           built.view[static_cast<int>(view)][mode].program == 0;
}

phView viewDrawn(bool gouraud) {
    return viewProgramsFailed(currentView, gouraud) ? phView::LitColour : currentView;
}

void forgetViewPrograms() {
    deleteViewPrograms(built);
}

void swapViewPrograms(ViewProgramTable& other) {
    std::swap(built, other);
}

void deleteViewPrograms(ViewProgramTable& table) {
    for (auto& modes : table.view) {
        for (ViewProgram& entry : modes) {
            if (entry.program != 0) {
                glDeleteProgram(entry.program);
            }
        }
    }
    // Clears the names along with the tried flags, so nothing is deleted twice and the next use
    // builds again.
    table = ViewProgramTable();
}
