// Where the program checks for OpenGL errors: an error raised by any step of the set-up, by the
// ground or the objects of a frame, by the resize handler or by a mesh change is printed before
// the next step begins, once. The error is planted right after a call of the step, and the next
// step's first call finds nothing pending. A set-up case runs the process's one set-up, so every
// case here runs in a process of its own.

#include <gtest/gtest.h>

#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "OutputCapture.h"
#include "SceneSetUp.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "lighting/phLighting.h"
#include "scene/GroundMeshes.h"

#include <string>

namespace {

// A call of the recorded entry points, counted from the start of the step; count 0 stands for
// the moment before the step begins. Where the count depends on the scene, `base` says how many
// calls come first; it is asked for before the step runs.
struct CallPoint {
    GlEntry entry;
    int count;
    int (*base)() = nullptr;

    int countNow() const { return (base != nullptr ? base() : 0) + count; }
};

// A step, the call after which the error is planted, and the call by which it must have been
// reported; without one ({}), by the end of the step.
struct ErrorCheck {
    const char* name;
    void (*step)();
    CallPoint raisedAfter;
    CallPoint reportedBy;
};

// The program's set-up as main runs it, the first and only one of the process.
void setUpOnce() {
    ASSERT_FALSE(phLayoutKnown) << "the set-up needs a process of its own, as ctest runs it";
    ASSERT_TRUE(setUpSceneOnce());
}

void resize() {
    onFramebufferResize(glTestWindow(), 800, 600);
}

void raiseMeshResolution() {
    onKey(glTestWindow(), GLFW_KEY_M, 0, GLFW_PRESS, GLFW_MOD_SHIFT);
}

// The ground's strips of a frame: one a row of each mesh.
int groundDraws() {
    return 2 * meshRes;
}

// Every glDrawElements call of one frame; the last is the last light marker's.
int frameDraws() {
    GlCallRecorder recorder;
    captureStdout([] { drawFrame(); });
    drainGlErrors();
    return static_cast<int>(recorder.callsTo(GlEntry::DrawElements).size());
}

void PrintTo(const ErrorCheck& check, std::ostream* out) {
    *out << check.name;
}

class ErrorChecks : public ::testing::TestWithParam<ErrorCheck> {};

}  // namespace

TEST_P(ErrorChecks, AnErrorOfTheStepIsReportedOnceBeforeTheNextStep) {
    const ErrorCheck& check = GetParam();
    if (check.step != setUpOnce) {
        ASSERT_TRUE(setUpSceneOnce()) << "the program's set-up must build both programs";
    }
    drainGlErrors();
    const int raisedCount = check.raisedAfter.countNow();
    const int reportedCount = check.reportedBy.countNow();
    GLenum pendingThen = GL_NO_ERROR;
    std::string out;
    {
        GlCallRecorder recorder;
        if (raisedCount > 0) {
            recorder.after(check.raisedAfter.entry, raisedCount, plantGlError);
        }
        if (reportedCount > 0) {
            recorder.after(check.reportedBy.entry, reportedCount,
                           [&] { pendingThen = glGetError(); });
        }
        out = captureStdout([&] {
            if (raisedCount == 0) {
                plantGlError();
            }
            check.step();
        });
    }
    EXPECT_EQ(pendingThen, static_cast<GLenum>(GL_NO_ERROR)) << "not reported before that call";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "not reported by the step";
    EXPECT_EQ(out, "OpenGL ERROR: GL_INVALID_ENUM.\n");
}

// The set-up uploads two buffers for each ground mesh and two for each primitive, then builds
// the programs, uploads the global record and the four lights, and resizes, which sends the
// projection to both programs.
INSTANTIATE_TEST_SUITE_P(
    , ErrorChecks,
    ::testing::Values(
        ErrorCheck{
            "SetUpFixedState", setUpOnce, {GlEntry::GenBuffers, 0}, {GlEntry::GenVertexArrays, 1}},
        ErrorCheck{
            "SetUpGroundMeshes", setUpOnce, {GlEntry::BufferData, 4}, {GlEntry::BufferData, 5}},
        ErrorCheck{
            "SetUpPrimitives", setUpOnce, {GlEntry::BufferData, 10}, {GlEntry::CreateShader, 1}},
        ErrorCheck{"SetUpLightingAndMaterials",
                   setUpOnce,
                   {GlEntry::BufferSubData, 5},
                   {GlEntry::UniformMatrix4fv, 1}},
        ErrorCheck{"Resize", resize, {GlEntry::UniformMatrix4fv, 2}, {}},
        ErrorCheck{"MeshChange", raiseMeshResolution, {GlEntry::BufferData, 4}, {}},
        ErrorCheck{"FrameGround",
                   drawFrame,
                   {GlEntry::DrawElements, 0, groundDraws},
                   {GlEntry::DrawElements, 1, groundDraws}},
        ErrorCheck{
            "FrameObjectsAndMarkers", drawFrame, {GlEntry::DrawElements, 0, frameDraws}, {}}),
    [](const ::testing::TestParamInfo<ErrorCheck>& info) { return info.param.name; });
