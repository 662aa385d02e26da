// The reload sequence in the program's own set-up: a good file puts new programs and a buffer
// laid out for them in use, with every record, the projection and the model-view location
// loaded again as the keys left them, and the objects they replace deleted; a file that fails
// at any step changes nothing at all, leaves no object behind and raises no OpenGL error. In
// the split view the shaders a reload replaces can be kept for its left side until let go, and
// the probe explains that side with them. Each case ends with the shipped file reloaded.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "GlBuffers.h"
#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "OutputCapture.h"
#include "ScenePixels.h"
#include "SceneSetUp.h"
#include "TempFolder.h"
#include "VectorExpect.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "inspect/ViewPrograms.h"
#include "lighting/phLighting.h"
#include "scene/SceneLights.h"
#include "shader_reload/ShaderReload.h"
#include "split/SplitProbe.h"
#include "split/SplitView.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

void press(int key, int mods = 0) {
    onKey(glTestWindow(), key, 0, GLFW_PRESS, mods);
}

// A member more at the start of phGlobal moves every other one by 16 bytes.
std::string withGlobalMemberFirst() {
    return replaced(shippedShaderFile(), "uniform phGlobal {\n",
                    "uniform phGlobal {\n    vec4 ExtraFirst;\n");
}

std::vector<float> projectionOf(GLuint program) {
    std::vector<float> values(16, 0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "projectionMatrix"), values.data());
    return values;
}

GLint boundBuffer(GLuint bindingPoint) {
    GLint buffer = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, bindingPoint, &buffer);
    return buffer;
}

// Whether the program asked for the object's deletion: the driver may keep a deleted object
// for as long as it refers to it itself, and then it only carries the deletion flag.
bool deleted(GLuint name, PFNGLISSHADERPROC isObject, PFNGLGETSHADERIVPROC getParameter) {
    if (!isObject(name)) {
        return true;
    }
    GLint flagged = GL_FALSE;
    getParameter(name, GL_DELETE_STATUS, &flagged);
    return flagged == GL_TRUE;
}

bool programDeleted(GLuint program) {
    return deleted(program, glIsProgram, glGetProgramiv);
}

// How many shaders, programs and buffers the context holds for the program, asked name by name
// of the first names, where this driver hands them out: a program counts unless deleted, a
// shader unless deleted and attached to no program that counts.
struct ObjectCounts {
    int shaders = 0;
    int programs = 0;
    int buffers = 0;

    static ObjectCounts now() {
        ObjectCounts counts;
        std::set<GLuint> shaders;
        for (GLuint name = 1; name <= 4096; ++name) {
            if (!deleted(name, glIsShader, glGetShaderiv)) {
                shaders.insert(name);
            }
            if (!programDeleted(name)) {
                ++counts.programs;
                GLuint attached[8] = {};
                GLsizei count = 0;
                glGetAttachedShaders(name, 8, &count, attached);
                shaders.insert(attached, attached + count);
            }
            counts.buffers += glIsBuffer(name) ? 1 : 0;
        }
        counts.shaders = static_cast<int>(shaders.size());
        return counts;
    }
    bool operator==(const ObjectCounts& other) const {
        return shaders == other.shaders && programs == other.programs && buffers == other.buffers;
    }
};

void PrintTo(const ObjectCounts& counts, std::ostream* out) {
    *out << counts.shaders << " shaders, " << counts.programs << " programs, " << counts.buffers
         << " buffers";
}

// Everything a failed reload must leave as it was.
struct ReloadState {
    GLuint gouraud, phong, buffer, current;
    GLint modelview, globalSize, lightSize, lightOffset, stride;
    std::vector<GLint> offsets;
    std::vector<unsigned char> bytes;
    GLint binding0, binding1;

    static ReloadState now() {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        ReloadState state{gouraudProgram,
                          phongProgram,
                          phUniformBuffer,
                          static_cast<GLuint>(current),
                          modelviewMatLoc,
                          phGlobalBlockSize,
                          phLightBlockSize,
                          phLightBlockOffset,
                          phLightStride,
                          {},
                          bufferBytes(phUniformBuffer),
                          boundBuffer(0),
                          boundBuffer(1)};
        state.offsets.assign(phGlobalOffsets, phGlobalOffsets + phGlobalMemberCount);
        state.offsets.insert(state.offsets.end(), phLightOffsets,
                             phLightOffsets + phLightMemberCount);
        return state;
    }
    bool operator==(const ReloadState& other) const {
        return gouraud == other.gouraud && phong == other.phong && buffer == other.buffer &&
               current == other.current && modelview == other.modelview &&
               globalSize == other.globalSize && lightSize == other.lightSize &&
               lightOffset == other.lightOffset && stride == other.stride &&
               offsets == other.offsets && bytes == other.bytes && binding0 == other.binding0 &&
               binding1 == other.binding1;
    }
};

class ShaderReload : public SceneTest {
protected:
    void TearDown() override {
        std::string out, errors;
        EXPECT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
        EXPECT_EQ(drainGlErrors(), 0);
    }
};

}  // namespace

TEST_F(ShaderReload, PutsNewProgramsAndABufferLaidOutForThemInUseWithEveryRecordLoaded) {
    press(GLFW_KEY_E);     // emissive off
    press(GLFW_KEY_2);     // light 1 off
    press(GLFW_KEY_LEFT);  // the view, and with it the lights' eye coordinates
    press(GLFW_KEY_P);     // the Phong program in use
    const ReloadState before = ReloadState::now();
    const ObjectCounts objectsBefore = ObjectCounts::now();
    const std::vector<float> projection = projectionOf(gouraudProgram);

    std::string out, errors;
    ASSERT_TRUE(reloadShadersFrom(withGlobalMemberFirst(), out, errors)) << errors;
    EXPECT_EQ(out, kShadersReloadedMessage);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(drainGlErrors(), 0);

    // New programs and buffer; the old ones are gone.
    EXPECT_NE(gouraudProgram, before.gouraud);
    EXPECT_NE(phongProgram, before.phong);
    EXPECT_TRUE(programDeleted(before.gouraud));
    EXPECT_TRUE(programDeleted(before.phong));
    EXPECT_FALSE(glIsBuffer(before.buffer));
    EXPECT_EQ(ObjectCounts::now(), objectsBefore) << "each object replaced by one";

    // Laid out for the new programs: every global member 16 bytes further on.
    EXPECT_EQ(phGlobalBlockSize, before.globalSize + 16);
    for (int i = 0; i < phGlobalMemberCount; ++i) {
        EXPECT_EQ(phGlobalOffsets[i], before.offsets[i] + 16) << phGlobalMemberNames[i];
        EXPECT_EQ(phGlobalOffsets[i], uniformOffset(phongProgram, phGlobalMemberNames[i]));
    }
    EXPECT_EQ(bufferParameter(phUniformBuffer, GL_BUFFER_SIZE),
              phLightBlockOffset + phLightBlockSize);
    EXPECT_EQ(boundBuffer(0), static_cast<GLint>(phUniformBuffer));
    EXPECT_EQ(boundBuffer(1), static_cast<GLint>(phUniformBuffer));

    // The records as the keys left them, at the new offsets.
    const std::vector<unsigned char> bytes = bufferBytes(phUniformBuffer);
    EXPECT_EQ(valueAt<uint32_t>(bytes, phGlobalOffsets[1]), 4u) << "NumLights";
    EXPECT_EQ(valueAt<uint32_t>(bytes, phGlobalOffsets[3]), 0u) << "EnableEmissive";
    EXPECT_EQ(valueAt<uint32_t>(bytes, phGlobalOffsets[4]), 0xFFFFFFFFu) << "EnableDiffuse";
    EXPECT_EQ(valueAt<uint32_t>(bytes, phLightBlockOffset + phLightOffsets[0]), 0xFFFFFFFFu);
    EXPECT_EQ(valueAt<uint32_t>(bytes, phLightBlockOffset + phLightStride + phLightOffsets[0]), 0u)
        << "light 1 stays off";
    float positionX = 0.0f;
    std::memcpy(&positionX, bytes.data() + phLightBlockOffset + phLightOffsets[4], 4);
    EXPECT_EQ(positionX, static_cast<float>(theLights[0].Position.x)) << "eye coordinates";

    // The projection in both programs, the model-view location of the one in use.
    EXPECT_EQ(projectionOf(gouraudProgram), projection);
    EXPECT_EQ(projectionOf(phongProgram), projection);
    EXPECT_FALSE(useGouraud);
    EXPECT_EQ(modelviewMatLoc, glGetUniformLocation(phongProgram, "modelviewMatrix"));

    press(GLFW_KEY_E);
    press(GLFW_KEY_2);
    press(GLFW_KEY_RIGHT);
    press(GLFW_KEY_P);
    EXPECT_EQ(valueAt<uint32_t>(bufferBytes(phUniformBuffer), phGlobalOffsets[3]), 0xFFFFFFFFu)
        << "the keys write into the new buffer";
}

TEST_F(ShaderReload, AFileThatFailsAtAnyStepChangesNothing) {
    const struct {
        const char* name;
        std::string file;
    } faults[] = {
        {"missing", ""},
        {"unfinished block", "#beginglsl codeblock open\n"},
        {"block missing",
         replaced(shippedShaderFile(), "codeblock applyTextureMap\n", "codeblock applyTexture\n")},
        {"syntax error", replaced(shippedShaderFile(), "    return color;\n", "    return;\n")},
        // Declared and called, but defined under another name: the linker finds no body.
        {"link error",
         replaced(shippedShaderFile(), "vec4 applyTextureMap(vec4 color, vec2 texCoords)\n{",
                  "vec4 applyTextureMapX(vec4 color, vec2 texCoords)\n{")},
        {"layout error", replaced(shippedShaderFile(), "Lights[kMaxLights]", "Lights[4]")},
    };
    press(GLFW_KEY_S);
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        const ReloadState before = ReloadState::now();
        const ObjectCounts objectsBefore = ObjectCounts::now();
        std::string out, errors;
        EXPECT_FALSE(reloadShadersFrom(fault.file, out, errors));
        EXPECT_EQ(out, "");
        ASSERT_GE(errors.size(), std::strlen(kShadersKeptMessage));
        EXPECT_EQ(errors.substr(errors.size() - std::strlen(kShadersKeptMessage)),
                  kShadersKeptMessage);
        EXPECT_EQ(drainGlErrors(), 0);
        EXPECT_TRUE(ReloadState::now() == before);
        EXPECT_EQ(ObjectCounts::now(), objectsBefore) << "nothing left behind";
    }
    press(GLFW_KEY_S);
}

TEST_F(ShaderReload, TheProbeExplainsTheLeftSideWithTheShadersFromBeforeTheEdit) {
    std::string out, errors;
    // Filled and paused; both sides show the normal as a colour.
    press(GLFW_KEY_W);
    press(GLFW_KEY_R);
    currentView = phView::Normal;
    press(GLFW_KEY_B);
    press(GLFW_KEY_K);
    // The edit leaves out the views' blocks: the new shaders draw the lit colour in the view's
    // place, the kept ones still draw the view.
    const std::string shipped = shippedShaderFile();
    const size_t views = shipped.find("#beginglsl vertexshader vertexShader_ViewGouraud");
    ASSERT_NE(views, std::string::npos);
    ASSERT_TRUE(reloadShadersFrom(shipped.substr(0, views), out, errors)) << errors;
    ASSERT_TRUE(leftHasShadersBeforeEdit());
    captureStderr([] { drawFrame(); });

    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    float projection[16];
    projMatrix.dumpByColumns(projection);
    const struct {
        Vector3 worldPoint;
        const char* side;
        phView view;
    } pixels[] = {
        {{-1.0, 0.0, 2.5}, "left", phView::Normal},
        {{2.0, 0.0, 3.0}, "right", phView::LitColour},
    };
    for (const auto& pixel : pixels) {
        SCOPED_TRACE(pixel.side);
        int x = 0, y = 0;
        camera.pixelOf(pixel.worldPoint, x, y);
        const ProbeAnswer answer = probeFrame(x, y, viewport[2], viewport[3], projection);
        EXPECT_EQ(answer.report.side, pixel.side);
        EXPECT_TRUE(answer.report.hit);
        EXPECT_EQ(answer.report.view, pixel.view);
        expectWithin(answer.report.drawn, answer.report.computed, 2.0 / 255.0, pixel.side);
    }
    EXPECT_TRUE(leftHasShadersBeforeEdit());
    currentView = phView::LitColour;
}

TEST_F(ShaderReload, KeptShadersDrawBesideTheNewOnesUntilLetGo) {
    const ObjectCounts objectsBefore = ObjectCounts::now();
    const ReloadState before = ReloadState::now();
    const std::vector<float> projection = projectionOf(gouraudProgram);
    std::string out, errors;

    // K does nothing while the split is off; in the split it keeps the next reload's shaders.
    press(GLFW_KEY_K);
    EXPECT_FALSE(keepingReplacedShaders());
    press(GLFW_KEY_B);
    press(GLFW_KEY_K);
    ASSERT_TRUE(keepsShadersBeforeEdit());
    ASSERT_TRUE(reloadShadersFrom(withGlobalMemberFirst(), out, errors)) << errors;
    EXPECT_EQ(out, kShadersReloadedMessage);
    ASSERT_TRUE(leftHasShadersBeforeEdit());
    EXPECT_NE(gouraudProgram, before.gouraud);
    EXPECT_FALSE(programDeleted(before.gouraud));
    EXPECT_FALSE(programDeleted(before.phong));
    ASSERT_TRUE(glIsBuffer(before.buffer)) << "the kept shaders keep their own buffer";
    EXPECT_EQ(boundBuffer(0), static_cast<GLint>(phUniformBuffer));
    const ReloadState after = ReloadState::now();

    // A key after the reload reaches both buffers once each set is in use.
    press(GLFW_KEY_E);
    swapKeptShaders();
    EXPECT_EQ(gouraudProgram, before.gouraud);
    EXPECT_EQ(phongProgram, before.phong);
    EXPECT_EQ(phUniformBuffer, before.buffer);
    EXPECT_EQ(boundBuffer(0), static_cast<GLint>(before.buffer));
    EXPECT_EQ(boundBuffer(1), static_cast<GLint>(before.buffer));
    EXPECT_EQ(phGlobalOffsets[3], before.offsets[3]) << "the layout of the kept programs";
    EXPECT_EQ(valueAt<uint32_t>(bufferBytes(phUniformBuffer), phGlobalOffsets[3]), 0u)
        << "EnableEmissive, loaded into the kept buffer";
    EXPECT_EQ(projectionOf(gouraudProgram), projection);
    EXPECT_EQ(modelviewMatLoc, glGetUniformLocation(gouraudProgram, "modelviewMatrix"));
    swapKeptShaders();
    EXPECT_EQ(gouraudProgram, after.gouraud);
    EXPECT_EQ(phUniformBuffer, after.buffer);
    EXPECT_EQ(boundBuffer(0), static_cast<GLint>(after.buffer));
    EXPECT_EQ(valueAt<uint32_t>(bufferBytes(phUniformBuffer), phGlobalOffsets[3]), 0u);
    press(GLFW_KEY_E);

    // Frames of both sides, in a view of the terms too, end with the new shaders in use; each
    // set builds the view's programs from its own blocks.
    for (const phView view : {phView::LitColour, phView::NdotL}) {
        currentView = view;
        drawFrame();
        EXPECT_EQ(drainGlErrors(), 0);
        EXPECT_EQ(gouraudProgram, after.gouraud);
        EXPECT_EQ(phUniformBuffer, after.buffer);
    }
    currentView = phView::LitColour;

    // A failed reload keeps both sets; the next good one lets the oldest go.
    EXPECT_FALSE(reloadShadersFrom(
        replaced(shippedShaderFile(), "    return color;\n", "    return;\n"), out, errors));
    EXPECT_TRUE(leftHasShadersBeforeEdit());
    EXPECT_FALSE(programDeleted(before.gouraud));
    ASSERT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
    EXPECT_TRUE(programDeleted(before.gouraud));
    EXPECT_TRUE(programDeleted(before.phong));
    EXPECT_FALSE(glIsBuffer(before.buffer));
    EXPECT_FALSE(programDeleted(after.gouraud)) << "now the shaders from before the last edit";
    EXPECT_TRUE(glIsBuffer(after.buffer));

    // K again lets them go, and so does the end of the split, by its key or a state that has
    // the split off: nothing is left behind.
    const struct {
        const char* name;
        void (*release)();
    } releases[] = {
        {"K", [] { press(GLFW_KEY_K); }},
        {"split off", [] { press(GLFW_KEY_B); }},
        {"a state without the split",
         [] { setSplitView(false, SplitSide::Left, 0.5, SideSwitches(), SideSwitches()); }},
    };
    for (const auto& release : releases) {
        SCOPED_TRACE(release.name);
        if (!splitOn()) {
            press(GLFW_KEY_B);
        }
        if (!keepsShadersBeforeEdit()) {
            press(GLFW_KEY_K);
            ASSERT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
        }
        ASSERT_TRUE(leftHasShadersBeforeEdit());
        const ReloadState keptFrom = ReloadState::now();
        swapKeptShaders();
        const GLuint keptGouraud = gouraudProgram;
        const GLuint keptBuffer = phUniformBuffer;
        swapKeptShaders();
        release.release();
        EXPECT_FALSE(leftHasShadersBeforeEdit());
        EXPECT_FALSE(keepingReplacedShaders());
        EXPECT_TRUE(programDeleted(keptGouraud));
        EXPECT_FALSE(glIsBuffer(keptBuffer));
        EXPECT_TRUE(ReloadState::now() == keptFrom) << "the new shaders stay in use";
        forgetViewPrograms();
        EXPECT_EQ(ObjectCounts::now(), objectsBefore);
        EXPECT_EQ(drainGlErrors(), 0);
    }
}
