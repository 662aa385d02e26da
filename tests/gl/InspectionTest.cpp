// The inspection tools in the program's own set-up: the probe's pass finds the floor point that
// the camera puts under a pixel and leaves the drawing state as it was; its program and the views'
// read the attributes and blocks at the shader interface's numbers; each view of the terms,
// drawn by programs of its own from the shader file's blocks, colours the floor as the CPU
// model says, in Phong and in Gouraud mode, and an edit of the formulas of one light changes the
// lit colour and the views alike; and back at the lit colour the frame, the programs and the
// uniform buffer are those of the design.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "LightingReference.h"
#include "DemoProcess.h"
#include "SceneSetUp.h"
#include "ScenePixels.h"
#include "VectorExpect.h"
#include "app/App.h"
#include "camera/Camera.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "inspect/Inspection.h"
#include "inspect/ViewPrograms.h"
#include "lighting/ShaderInterface.h"
#include "lighting/phLighting.h"
#include "scene/GroundMeshes.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The frame size that the reads, the pixel index and the probe calls of these tests share. One
// expected text below spells it out as "800x600", so the constants and that text must change
// together.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Frame {
    std::vector<unsigned char> rgb;  // rows from the top

    // Takes y from the top, as the probe's pixels are counted, and does not check its arguments:
    // at(1, 2) reads the three bytes from (2 * 800 + 1) * 3 = 4803. The bytes come back as
    // channels from 0 to 1, ready to compare with the model's colours.
    Vector3 at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    }
};

// OpenGL hands over the bottom row first, so the copy turns the picture over: row 0 of the result
// is row 599 of what was read. Alignment 1 keeps the rows free of padding, which the stride of
// kWidth * 3 bytes relies on; it stays set after the call.
Frame readFrame() {
    Frame frame;
    std::vector<unsigned char> bottomUp(kWidth * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.rgb.resize(bottomUp.size());
    for (int y = 0; y < kHeight; ++y) {
        std::copy_n(&bottomUp[static_cast<size_t>(kHeight - 1 - y) * kWidth * 3], kWidth * 3,
                    &frame.rgb[static_cast<size_t>(y) * kWidth * 3]);
    }
    return frame;
}

// Reloads the shipped shader file when the test that edits it ends, however it ends.
struct ShippedFileAtTheEnd {
    // A local of the test's body, so it runs when a failed ASSERT leaves the test early, and
    // before TearDown. The check is an EXPECT because Google Test's fatal assertions cannot be
    // used in a destructor.
    ~ShippedFileAtTheEnd() {
        std::string out, errors;
        EXPECT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
    }
};

// Counts bytes, not pixels: a pixel whose three channels all changed adds 3. Frames of different
// sizes are compared up to the end of the shorter one.
size_t differingBytes(const Frame& a, const Frame& b) {
    size_t count = 0;
    for (size_t i = 0; i < std::min(a.rgb.size(), b.rgb.size()); ++i) {
        count += a.rgb[i] != b.rgb[i] ? 1 : 0;
    }
    return count;
}

// A channel of 8 bits moves in steps of 1/255, so rounding alone can put a pixel half a step off
// the exact value. Two steps, about 0.0078, leave room for that and for the shader's float
// arithmetic against the CPU's doubles.
constexpr double kTwoLevels = 2.0 / 255.0;

// The tests work on the program's own global state, not on copies. SetUp therefore fixes what a
// frame depends on, and TearDown, which also runs after a failed ASSERT, switches off the view,
// the probe and the guides that a test may have left on.
class Inspection : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Frames drawn one after the other show the same scene.
        animRunning = false;
        // The program's flag and OpenGL's polygon mode are two separate states and are set
        // together. The pixel tests need filled triangles: drawn as lines, the floor would leave
        // most sample pixels showing the background.
        fillMode = true;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    void TearDown() override {
        currentView = phView::LitColour;
        viewLight = kSpotLight;
        // A probe left running would be answered again by the next test that calls inspectFrame,
        // at a pixel which that test never chose.
        stopProbe();
        arrowsShown = coneShown = false;
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }

    // A uniform's location belongs to one program, so the mode and modelviewMatLoc have to change
    // together. Call this again after a reload too: the location is looked up in whatever programs
    // are in use at that moment.
    void useMode(bool gouraud) {
        useGouraud = gouraud;
        modelviewMatLoc =
            glGetUniformLocation(gouraud ? gouraudProgram : phongProgram, "modelviewMatrix");
    }

    // Converted afresh at each call, so the probe gets the projection that the frame was drawn
    // with. The array belongs to the fixture and the next call writes over it.
    float* projection() { return projMatrix.dumpByColumns(projectionFloats); }

    // The CPU's own model of the view at its start angles. Expected points and pixels taken from
    // it hold only while the program's view and framebuffer are at their start; the test that
    // moves them compares world points instead.
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
    float projectionFloats[16];
};

}  // namespace

TEST_F(Inspection, ThePassFindsTheFloorPointUnderThePixelAndPutsTheDrawingStateBack) {
    for (const bool gouraud : {false, true}) {
        useMode(gouraud);
        drawFrame();
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Kept because the probe draws with a program of its own, whose model-view location may
        // differ. If the pass left its own location behind, the next frame would send its matrices
        // to the wrong uniform.
        const GLint location = modelviewMatLoc;
        for (const FloorPixel& pixel : floorSamplePixels(camera)) {
            const std::string where =
                "pixel " + std::to_string(pixel.x) + "," + std::to_string(pixel.y);
            // The two tests that read the weights and corners of the sample pass true as the last
            // argument; the calls that pass false look just at the hit or the object's name.
            const ProbeSample s =
                runProbePass(pixel.x, pixel.y, kWidth, kHeight, projection(), true);
            ASSERT_TRUE(s.hit) << where;
            EXPECT_EQ(s.group, 0) << where;
            expectWithin(s.P, pixel.eyePoint, 2e-3, where + " P");
            expectWithin(unit(s.N), camera.floorNormal(), 1e-5, where + " N");
            expectWithin(s.material.DiffuseColor, floorMaterial().DiffuseColor, 1e-7, where);
            EXPECT_EQ(s.material.SpecularExponent, floorMaterial().SpecularExponent);
            // The pixel lies inside its triangle, whose corners lie on the floor's grid.
            double total = 0.0;
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(s.weights[k], -1e-6) << where;
                total += s.weights[k];
                const Vector3 world = {s.vertexP[k].x, s.vertexP[k].y, s.vertexP[k].z};
                // The signed distance of a corner from the floor's plane: the world's origin,
                // taken to eye space, is a point of the plane, and the dot product with the unit
                // normal measures along it. A corner one unit above the floor would give 1, one on
                // the grid gives 0.
                EXPECT_NEAR(
                    dot(world - camera.view.transformPoint({0, 0, 0}), camera.floorNormal()), 0.0,
                    1e-4)
                    << where;
            }
            EXPECT_NEAR(total, 1.0, 1e-5) << where;
            // The point is the blend of the corners with the weights.
            const Vector3 blend = s.weights[0] * s.vertexP[0] + s.weights[1] * s.vertexP[1] +
                                  s.weights[2] * s.vertexP[2];
            expectWithin(blend, s.P, 2e-3, where + " blend");
        }
        // The framebuffer starts at -1, so that a query that wrote nothing could not pass for the
        // expected 0, the window's own framebuffer.
        GLint after = 0, framebuffer = -1, viewport[4] = {};
        glGetIntegerv(GL_CURRENT_PROGRAM, &after);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(after, program);
        EXPECT_EQ(framebuffer, 0);
        EXPECT_EQ(viewport[2], kWidth);
        EXPECT_EQ(viewport[3], kHeight);
        EXPECT_EQ(modelviewMatLoc, location);
        EXPECT_EQ(drainGlErrors(), 0);
    }
}

TEST_F(Inspection, InGouraudModeThePointFoundLiesInItsTriangleOnEverySurface) {
    // Chosen from the camera alone, so the same pixels serve both mesh resolutions.
    const std::vector<std::pair<int, int>> pixels = sceneGridPixels(camera);
    useMode(true);
    for (const int resolution : {kStartMeshRes, 13}) {
        // Each resolution cuts the surfaces into other triangles, so the same pixel falls into a
        // different triangle with different weights. The frame is drawn again afterwards so that
        // it shows the new meshes.
        remesh(resolution);
        drawFrame();
        // Pixels that miss are skipped, so the checks in the loop would also pass if nothing were
        // ever hit. This record makes the test fail unless each probe group was found at least
        // once at each resolution.
        bool groupsSeen[kProbeGroupCount] = {};
        for (const auto& [x, y] : pixels) {
            const ProbeSample s = runProbePass(x, y, kWidth, kHeight, projection(), true);
            if (!s.hit) {
                continue;
            }
            const std::string where = "resolution " + std::to_string(resolution) + ", pixel " +
                                      std::to_string(x) + "," + std::to_string(y) + ", group " +
                                      std::to_string(s.group);
            groupsSeen[s.group] = true;
            double total = 0.0;
            Vector3 blend;
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(s.weights[k], 0.0) << where;
                // Corner normals must come back at unit length, since lighting is evaluated at the
                // corners in Gouraud mode: a normal of length 2 would double N.L.
                EXPECT_NEAR(dot(s.vertexN[k], s.vertexN[k]), 1.0, 1e-9) << where;
                total += s.weights[k];
                blend = blend + s.weights[k] * s.vertexP[k];
            }
            EXPECT_NEAR(total, 1.0, 1e-9) << where;
            // The rasteriser's point is on the triangle, not beside it on another one.
            expectWithin(blend, s.P, 1e-3, where);
        }
        for (int group = 0; group < kProbeGroupCount; ++group) {
            EXPECT_TRUE(groupsSeen[group]) << "group " << group << " at " << resolution;
        }
    }
    // The meshes are shared by the whole process, so a later test would otherwise start from
    // resolution 13.
    remesh(kStartMeshRes);
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, APixelOutsideTheFramebufferOrWithNothingOnItFindsNoSurface) {
    useMode(false);
    drawFrame();
    // The first four lie just past one edge each: -1 is one before the first column or row, and
    // 800 and 600 are one past the last ones, 799 and 599. The fifth is inside the frame, in a
    // corner where no object is drawn, so the two kinds of miss can be told apart by the report's
    // text.
    const int pixels[][2] = {{-1, 10}, {10, -1}, {kWidth, 10}, {10, kHeight}, {5, 5}};
    for (const auto& pixel : pixels) {
        EXPECT_FALSE(runProbePass(pixel[0], pixel[1], kWidth, kHeight, projection(), true).hit)
            << pixel[0] << "," << pixel[1];
        const ProbeReport report = probeFramePixel(pixel[0], pixel[1], kWidth, kHeight,
                                                   projection(), false, phView::LitColour, 0);
        const bool inside =
            pixel[0] >= 0 && pixel[1] >= 0 && pixel[0] < kWidth && pixel[1] < kHeight;
        EXPECT_EQ(report.object, inside ? "nothing" : "outside the framebuffer of 800x600");
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, TheProbesAndTheViewsProgramsTakeTheShaderInterfacesNumbers) {
    const std::map<std::string, GLint> interface = {
        {"vertPosition", kPositionAttribute},
        {"vertNormal", kNormalAttribute},
        {"matEmissive", kEmissiveAttribute},
        {"matAmbient", kAmbientAttribute},
        {"matDiffuse", kDiffuseAttribute},
        {"matSpecular", kSpecularAttribute},
        {"matSpecularExponent", kSpecularExponentAttribute},
        {"matUseFresnel", kUseFresnelAttribute},
    };
    // The probe's program, looked at while its pass sends the first model-view matrix.
    std::map<std::string, GLint> probeInputs;
    {
        GlCallRecorder recorder;
        // The program is reachable only while the pass runs, so the hook waits for the first
        // matrix to be sent, when the probe's program is the current one, and asks for its
        // attribute locations there.
        recorder.after(GlEntry::UniformMatrix4fv, 1, [&] {
            GLint program = 0;
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            for (const auto& input : interface) {
                probeInputs[input.first] =
                    glGetAttribLocation(static_cast<GLuint>(program), input.first.c_str());
            }
        });
        const FloorPixel pixel = floorSamplePixels(camera)[0];
        ASSERT_TRUE(runProbePass(pixel.x, pixel.y, kWidth, kHeight, projection(), false).hit);
    }
    // An attribute that the program lacks reads as -1 and so differs from its number. If the hook
    // never ran, the map is empty and differs as well.
    EXPECT_EQ(probeInputs, interface);

    for (const bool gouraud : {false, true}) {
        for (const phViewInfo& info : phViews) {
            // useViewProgram is given the mode and the projection but not the view, so the view
            // has to be selected before the call.
            currentView = info.view;
            const GLuint program = useViewProgram(gouraud, projMatrix).program;
            // The lit colour is drawn by the design's own two programs, not by one built for a
            // view, so there is no view program to look at.
            if (info.view == phView::LitColour) {
                continue;
            }
            ASSERT_NE(program, 0u) << info.name;
            const struct {
                const char* block;
                GLint binding;
            } blocks[] = {{"phGlobal", kGlobalBlockBinding},
                          {"phLightArray", kLightArrayBlockBinding}};
            for (const auto& block : blocks) {
                const GLuint index = glGetUniformBlockIndex(program, block.block);
                if (index == GL_INVALID_INDEX) {
                    continue;  // a view that uses no value of the block
                }
                GLint binding = -1;
                glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_BINDING, &binding);
                EXPECT_EQ(binding, block.binding) << info.name << " " << block.block;
            }
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, EachViewColoursTheFloorAsTheModelSaysInPhongMode) {
    // The lights are placed for the start camera, in the same eye space as the pixels' points and
    // the floor's normal. Mixing in a world-space value would shift every term of the model.
    const SceneLighting scene = startLighting(camera);
    useMode(false);
    for (const phViewInfo& info : phViews) {
        // Two lights, so that a view which ignored viewLight would be caught wherever their terms
        // differ.
        for (const int light : {0, kSpotLight}) {
            currentView = info.view;
            viewLight = light;
            drawFrame();
            const Frame frame = readFrame();
            const std::string what = std::string(info.name) + " of light " + std::to_string(light);
            EXPECT_FALSE(viewProgramsFailed(info.view, false)) << what;
            for (const FloorPixel& pixel : floorSamplePixels(camera)) {
                const phLightingResult model =
                    phEvaluateLighting(pixel.eyePoint, camera.floorNormal(), floorMaterial(),
                                       scene.global, scene.lights, kNumLights);
                expectWithin(
                    frame.at(pixel.x, pixel.y), phViewColour(info.view, model, light), kTwoLevels,
                    what + " at " + std::to_string(pixel.x) + "," + std::to_string(pixel.y));
            }
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, EachViewInGouraudModeIsTheBlendOfItsValuesAtTheVertices) {
    useMode(true);
    for (const phViewInfo& info : phViews) {
        currentView = info.view;
        drawFrame();
        EXPECT_FALSE(viewProgramsFailed(info.view, true)) << info.name;
        for (const FloorPixel& pixel : floorSamplePixels(camera)) {
            // The expected colour is the probe's own blend of the values at the triangle's
            // corners. The model evaluated at the pixel's point would not do: a clamped or raised
            // term does not vary linearly between vertices. Corners with N.L of -0.4 and 0.4, each
            // clamped first, blend to 0.2 halfway, while the point itself may have 0.
            const ProbeReport report = probeFramePixel(pixel.x, pixel.y, kWidth, kHeight,
                                                       projection(), true, info.view, viewLight);
            ASSERT_TRUE(report.hit);
            expectWithin(report.drawn, report.computed, kTwoLevels,
                         std::string(info.name) + " at " + std::to_string(pixel.x) + "," +
                             std::to_string(pixel.y));
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, BackAtTheLitColourTheFrameProgramsAndBufferAreTheDesignedOnes) {
    useMode(false);
    // The names and the uniform bytes are taken before any view is drawn, so that a view which
    // replaced a program or wrote to the shared buffer shows up as a difference at the end.
    const GLuint gouraud = gouraudProgram, phong = phongProgram;
    const std::vector<unsigned char> bufferBefore = bufferBytes(phUniformBuffer);
    drawFrame();
    const Frame designed = readFrame();
    const GLint designedLocation = modelviewMatLoc;
    for (const phViewInfo& info : phViews) {
        currentView = info.view;
        drawFrame();
        // Checked after each view and not just at the end, because one later frame of the lit
        // colour could hide a view that failed to put the location back.
        EXPECT_EQ(modelviewMatLoc, designedLocation) << "after a frame of " << info.name;
    }
    currentView = phView::LitColour;
    drawFrame();
    // Compared byte for byte, without a tolerance: the animation is stopped and the same programs
    // draw the same scene, so nothing may differ.
    EXPECT_EQ(readFrame().rgb, designed.rgb);
    EXPECT_EQ(gouraudProgram, gouraud);
    EXPECT_EQ(phongProgram, phong);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), phong);
    EXPECT_EQ(bufferBytes(phUniformBuffer), bufferBefore);
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, ArrowsAndConeDrawOverTheFrameAndLeaveItsStateAsItWas) {
    useMode(false);
    drawFrame();
    const Frame plain = readFrame();
    const FloorPixel pixel = floorSamplePixels(camera)[0];
    startProbe(pixel.x, pixel.y);
    arrowsShown = true;
    coneShown = true;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    drawFrame();
    // inspectFrame comes after drawFrame because the probe is answered, and the arrows and cone
    // are drawn, over a finished frame. startProbe by itself only sets the request, so the answer
    // may be read from here on.
    inspectFrame();
    const Frame guided = readFrame();
    ASSERT_TRUE(probeAnswer.report.hit);
    int changed = 0;
    for (size_t i = 0; i < plain.rgb.size(); ++i) {
        changed += plain.rgb[i] != guided.rgb[i] ? 1 : 0;
    }
    // More than 100 changed bytes means at least 34 changed pixels, at three bytes a pixel, so a
    // few stray ones do not count as arrows and a cone.
    EXPECT_GT(changed, 100);
    GLint after = 0, polygonMode[2] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &after);
    // OpenGL may answer this query with two values, one for front faces and one for back faces,
    // hence the array of two.
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(after, program);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, AnEditOfOneLightsFormulasChangesTheLitColourAndTheViewsAlike) {
    // With the emissive and ambient terms off and one light on, the lit colour is that light's
    // contribution, which the view of the light alone shows: the same picture, edited or not,
    // when both come from one function of the file. The view of the edited value shows the
    // edited formula, evaluated here from the model's unedited terms.
    const ShippedFileAtTheEnd shippedAtTheEnd;
    const SceneLighting scene = startLighting(camera);
    const phLight& spotLight = scene.lights[kSpotLight];
    // The text in `from` must match the shader file letter for letter. An edit that changed
    // nothing would be caught by the check that the lit colour differs from the shipped one.
    const struct {
        const char* what;
        const char* from;
        const char* to;
        int light;
        phView view;  // the view of the edited value
        // Takes the unedited terms of the edited light and applies the edit to them on the CPU.
        // For half-Lambert, an N.L of -0.4 becomes 0.5 * -0.4 + 0.5 = 0.3, where the shipped
        // diffuse term would be 0.
        std::function<double(const phLightTerms&)> shows;
    } edits[] = {
        {"half-Lambert N.L", "t.NdotL = dot(N, t.L);", "t.NdotL = 0.5 * dot(N, t.L) + 0.5;", 0,
         phView::NdotL,
         [](const phLightTerms& t) { return std::min(1.0, std::max(0.0, 0.5 * t.NdotL + 0.5)); }},
        {"the spot's exponent four times", "powOrOne(c, Lights[i].SpotExponent)",
         "powOrOne(c, 4.0 * Lights[i].SpotExponent)", kSpotLight, phView::Spot,
         [&](const phLightTerms& t) {
             // The cutoff is tested as before and only the power changes: with an exponent of 5, a
             // cosine of 0.9 gives about 0.59 unedited and 0.9 to the 20th, about 0.12, edited.
             // Outside the cone the value stays 0.
             return t.spotCosine >= spotLight.SpotCosCutoff
                        ? std::pow(t.spotCosine, 4.0 * spotLight.SpotExponent)
                        : 0.0;
         }},
    };
    // Neither term belongs to the light under test. Left on, they could add to the lit colour but
    // not to the view of the light alone, and the two pictures would no longer be equal.
    pressKey(GLFW_KEY_E);
    pressKey(GLFW_KEY_A);
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        for (int light = 0; light < kNumLights; ++light) {
            if (light != edit.light) {
                // GLFW's digit keys have consecutive codes, so light 0 is key 1 and light 3 is key
                // 4. The same presses at the end of the loop bring the other lights back before
                // the next edit picks its own.
                pressKey(GLFW_KEY_1 + light);
            }
        }
        viewLight = edit.light;
        std::string out, errors;
        for (const bool gouraud : {false, true}) {
            SCOPED_TRACE(gouraud ? "Gouraud" : "Phong");
            // The round before left the edited file in use, so the shipped one is loaded again to
            // give this mode its own picture to compare with.
            ASSERT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
            useMode(gouraud);
            currentView = phView::LitColour;
            drawFrame();
            const Frame shipped = readFrame();
            ASSERT_TRUE(
                reloadShadersFrom(replaced(shippedShaderFile(), edit.from, edit.to), out, errors))
                << errors;
            useMode(gouraud);
            drawFrame();
            const Frame lit = readFrame();
            EXPECT_GT(differingBytes(lit, shipped), 1000u) << "the edit changes the lit colour";
            currentView = phView::LightAlone;
            drawFrame();
            // No tolerance here: with one light left and nothing else added, both pictures come
            // from the same function of the file, and a single differing byte means that the view
            // uses a formula of its own.
            EXPECT_EQ(differingBytes(readFrame(), lit), 0u) << "the light alone is the lit colour";
            if (gouraud) {
                continue;  // a view in Gouraud mode blends the values at the vertices
            }
            currentView = edit.view;
            drawFrame();
            const Frame view = readFrame();
            for (const FloorPixel& pixel : floorSamplePixels(camera)) {
                const phLightingResult model =
                    phEvaluateLighting(pixel.eyePoint, camera.floorNormal(), floorMaterial(),
                                       scene.global, scene.lights, kNumLights);
                const double value = edit.shows(model.lights[edit.light]);
                // These views show a single number as grey, so all three channels are compared
                // with the same value.
                expectWithin(view.at(pixel.x, pixel.y), {value, value, value}, kTwoLevels,
                             "at " + std::to_string(pixel.x) + "," + std::to_string(pixel.y));
            }
        }
        for (int light = 0; light < kNumLights; ++light) {
            if (light != edit.light) {
                pressKey(GLFW_KEY_1 + light);
            }
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, TheProbeExplainsTheShaderInUseWithTheTextbookBesideIt) {
    const ShippedFileAtTheEnd shippedAtTheEnd;
    const SceneLighting scene = startLighting(camera);
    // Each file as a learner edits it, and what the probe says of it at every floor pixel.
    const struct {
        const char* what;
        std::string file;
        const char* said;
    } files[] = {
        {"the shipped file", shippedShaderFile(), "  (none: the shader and the textbook agree"},
        {"half-Lambert diffuse",
         replaced(shippedShaderFile(), "Md * max(t.NdotL, 0.0)", "Md * (0.5 * t.NdotL + 0.5)"),
         "  * your shader's diffuse of light "},
        {"a rim after the lights' sum",
         replaced(shippedShaderFile(), "    return clamp(color, 0.0, 1.0);",
                  "    return clamp(color + vec3(0.0, 0.0, 0.2), 0.0, 1.0);"),
         "  * the shader adds something its terms do not show: its colour is (0.0000, 0.0000, "
         "0.2000) more"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        std::string out, errors;
        // One reload serves both modes, since it rebuilds both programs from the file; useMode
        // then picks one and looks its location up afresh.
        ASSERT_TRUE(reloadShadersFrom(file.file, out, errors)) << errors;
        for (const bool gouraud : {false, true}) {
            SCOPED_TRACE(gouraud ? "Gouraud" : "Phong");
            useMode(gouraud);
            drawFrame();
            for (const FloorPixel& pixel : floorSamplePixels(camera)) {
                const std::string where = std::to_string(pixel.x) + "," + std::to_string(pixel.y);
                const ProbeReport report =
                    probeFramePixel(pixel.x, pixel.y, kWidth, kHeight, projection(), gouraud,
                                    phView::LitColour, viewLight);
                ASSERT_TRUE(report.hit) << where;
                EXPECT_TRUE(report.shaderRan) << where;
                EXPECT_FALSE(report.shadersKept) << where;
                expectWithin(report.drawn, report.computed, kTwoLevels, where + " the shader's");
                const ReferenceColour lit =
                    referenceColour(pixel.eyePoint, camera.floorNormal(), floorMaterial(),
                                    scene.global, scene.lights, kNumLights);
                // Gouraud blends the vertices, which the textbook of the pixel's point does not.
                if (!gouraud) {
                    expectWithin(report.textbookComputed, {lit.r, lit.g, lit.b}, 1e-4,
                                 where + " the textbook's");
                }
                // Compares addresses to recognise the first entry, which works because the loop
                // takes each entry by reference; with a copy the condition would never hold.
                if (&file == &files[0]) {
                    // Unedited, the result line and the textbook's agree to four decimals.
                    expectWithin(report.computed, report.textbookComputed, 5e-5,
                                 where + " the shader's and the textbook's");
                }
                EXPECT_NE(probeReportText(report).find(file.said), std::string::npos)
                    << where << "\n"
                    << probeReportText(report);
            }
        }
    }
    // A refused reload: the probe explains the shaders kept in use, until a good one.
    std::string out, errors;
    // A bare return in a function that must return a colour does not compile, so the reload is
    // refused. The programs still in use are then those of the last good reload, the file with the
    // rim.
    EXPECT_FALSE(reloadShadersFrom(
        replaced(shippedShaderFile(), "    return clamp(color, 0.0, 1.0);", "    return;"), out,
        errors));
    useMode(false);
    drawFrame();
    const FloorPixel pixel = floorSamplePixels(camera).front();
    const std::string kept =
        "  the last reload was refused: the shaders explained are those kept in use\n";
    ProbeReport report = probeFramePixel(pixel.x, pixel.y, kWidth, kHeight, projection(), false,
                                         phView::LitColour, viewLight);
    EXPECT_TRUE(report.shadersKept);
    EXPECT_NE(probeReportText(report).find(kept), std::string::npos);
    ASSERT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
    report = probeFramePixel(pixel.x, pixel.y, kWidth, kHeight, projection(), false,
                             phView::LitColour, viewLight);
    EXPECT_EQ(probeReportText(report).find(kept), std::string::npos);
    EXPECT_EQ(drainGlErrors(), 0);
}

namespace {

// The world point of an eye-space point under the program's view, which is rigid.
Vector3 worldOfEyePoint(const Vector3& eye) {
    // The matrix is stored by columns, with the translation in elements 12 to 14. For a rigid view
    // the inverse rotation is the transpose, so the translation is taken off first and the rest is
    // dotted with each column. With no rotation and a translation of (0, 0, -10), the eye point
    // (1, 2, -10) gives (1, 2, 0).
    const double* m = viewMatrix.m;
    const Vector3 d = eye - Vector3(m[12], m[13], m[14]);
    return {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
            m[8] * d.x + m[9] * d.y + m[10] * d.z};
}

// The frame of the loop with the probe answered over it.
void drawAndProbe(AnimationStep step = AnimationStep::Hold) {
    // The frame has to be drawn first, since the probe reports on the colours in it. No caller
    // here passes a step, so the animation holds and the ellipsoid test can set the phase by hand.
    drawFrame(step);
    inspectFrame();
}

}  // namespace

TEST_F(Inspection, TheProbeStaysOnItsFloorPointThroughAResizeAViewTurnAndTheZoom) {
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"a smaller framebuffer", [] { resizeFramebuffer(640, 360); }},
        {"a view turn", [] { changeView(viewElevation + 0.2, viewAzimuth - 0.3); }},
        {"the eye nearer", [] { scrollView(3.0); }},
        {"the eye farther", [] { scrollView(-3.0); }},
        {"all of them",
         [] {
             resizeFramebuffer(640, 360);
             changeView(viewElevation - 0.1, viewAzimuth + 0.4);
             scrollView(2.0);
         }},
    };
    const FloorPixel pixel = floorSamplePixels(camera)[0];
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        // The moves change the view and the framebuffer's size, while the pixel was chosen for the
        // start camera. Each case therefore begins from the start again, and SetUp is called by
        // hand to stop the animation and fill the surfaces once more.
        restoreSceneStart();
        SetUp();
        useMode(false);
        startProbe(pixel.x, pixel.y);
        drawAndProbe();
        ASSERT_TRUE(probeAnswer.report.hit);
        // The point is kept in world space because its eye-space coordinates change with the view,
        // whereas a point of the floor stays where it is.
        const Vector3 world = worldOfEyePoint(probeAnswer.report.textbook.P);
        EXPECT_NEAR(world.y, 0.0, 1e-3);
        m.move();
        drawAndProbe();
        const ProbeReport& report = probeAnswer.report;
        ASSERT_TRUE(report.hit) << report.object;
        EXPECT_EQ(report.object, "floor grid");
        // Joins both coordinates in one number, so a change of either counts: (420, 300) becomes
        // 4200300. No two pixels share a number while y stays below 10000.
        EXPECT_NE(report.x * 10000 + report.y, pixel.x * 10000 + pixel.y) << "the pixel moved";
        EXPECT_EQ(report.x, probeX);
        EXPECT_EQ(report.y, probeY);
        // The pixel's centre is within a pixel of the point, on a floor seen at a slant.
        expectWithin(worldOfEyePoint(report.textbook.P), world, 0.15, "the floor point");
        // It stays there while nothing moves.
        drawAndProbe();
        EXPECT_EQ(probeAnswer.report.x, report.x);
        EXPECT_EQ(probeAnswer.report.y, report.y);
    }
    // Puts the start size and view back for the tests that follow, since the last move leaves a
    // framebuffer of 640 by 360.
    restoreSceneStart();
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(Inspection, AProbeOnTheOrbitingEllipsoidMovesWithItAndSaysWhileItIsHidden) {
    useMode(false);
    drawFrame();
    // A pixel of the ellipsoid in the first frame, near its middle.
    std::vector<std::pair<int, int>> ellipsoid;
    // A grid with steps of 6 pixels, 29 rows of 32, each asked with a pass of its own. The pixels
    // are collected row by row, so the middle entry of the list lies in a middle row of the
    // ellipsoid, away from its top and bottom edges.
    for (int y = 250; y < 420; y += 6) {
        for (int x = 230; x < 420; x += 6) {
            const ProbeSample s = runProbePass(x, y, kWidth, kHeight, projection(), false);
            if (probeObjectName(s) == "ellipsoid") {
                ellipsoid.push_back({x, y});
            }
        }
    }
    ASSERT_FALSE(ellipsoid.empty());
    const std::pair<int, int> middle = ellipsoid[ellipsoid.size() / 2];
    startProbe(middle.first, middle.second);
    drawAndProbe();
    ASSERT_EQ(probeAnswer.report.object, "ellipsoid");
    const Vector3 start = worldOfEyePoint(probeAnswer.report.textbook.P);
    const double startPhase = animPhase;

    // The ellipsoid circles the vertical axis through the group's centre.
    const double axisX = -2.5, axisZ = -2.5;
    // A hit counts for seenAgain only once a miss has gone before, so the count shows that the
    // probe recovers after being hidden and does not merely start out visible.
    int seen = 0, unseen = 0, seenAgain = 0;
    std::set<std::pair<int, int>> pixels;
    double farthest = 0.0;
    // Fifty steps of 0.02 add up to a phase of 1, one full turn at 7.2 degrees a step, so the
    // point passes behind and comes round to where it began.
    for (int step = 1; step <= 50; ++step) {
        animPhase = startPhase + 0.02 * step;
        drawAndProbe();
        const ProbeReport& report = probeAnswer.report;
        const std::string where = "phase " + std::to_string(animPhase);
        if (!report.hit) {
            // Searching backwards from position 0 can match only at the start of the text, so this
            // is a test of the prefix; the reason that follows it is left open.
            EXPECT_EQ(report.object.rfind("the probed point of the ellipsoid is ", 0), 0u)
                << report.object << " at " << where;
            ++unseen;
            continue;
        }
        seenAgain += unseen > 0 ? 1 : 0;
        ++seen;
        pixels.insert({report.x, report.y});
        EXPECT_EQ(report.object, "ellipsoid") << where;
        const double angle = 2.0 * 3.14159265358979323846 * (animPhase - startPhase);
        const double dx = start.x - axisX, dz = start.z - axisZ;
        // Turns the start offset about the vertical axis and keeps the height. After a quarter
        // turn the offset (dx, dz) has become (dz, -dx), so an offset of (1, 0) points along -z.
        const Vector3 expected{axisX + std::cos(angle) * dx + std::sin(angle) * dz, start.y,
                               axisZ - std::sin(angle) * dx + std::cos(angle) * dz};
        // The report is of the pixel that the point is drawn in.
        int x = 0, y = 0;
        // The start camera may be used here because the test moves the ellipsoid and never the
        // view. One pixel either way is allowed for a point that falls near a pixel's edge.
        camera.pixelOf(expected, x, y);
        EXPECT_LE(std::abs(report.x - x), 1) << where;
        EXPECT_LE(std::abs(report.y - y), 1) << where;
        // Where the flat ellipsoid is seen at a grazing angle, the surface at the pixel's
        // centre lies up to a third of a unit from the point.
        const Vector3 apart = worldOfEyePoint(report.textbook.P) - expected;
        farthest = std::max(farthest, std::sqrt(dot(apart, apart)));
        EXPECT_LE(std::sqrt(dot(apart, apart)), 0.5) << where;
    }
    std::printf(
        "the probe on the ellipsoid: seen %d times, not seen %d, at most %.4f from its "
        "point\n",
        seen, unseen, farthest);
    // The set holds distinct pixels, so a probe stuck on its first pixel would leave one entry
    // however often it was seen.
    EXPECT_GT(pixels.size(), 10u) << "the probe moves with the ellipsoid";
    EXPECT_GT(unseen, 0) << "the point turns away or goes behind the group";
    EXPECT_GT(seenAgain, 0) << "and comes back";
    // The phase is a global of the program, so it goes back to where the test found it.
    animPhase = startPhase;
    EXPECT_EQ(drainGlErrors(), 0);
}
