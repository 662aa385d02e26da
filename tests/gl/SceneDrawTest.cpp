// What the scene's draw operations send to the current program, in order: each material, checked
// against the scene's designed materials, each model-view matrix, checked by where it puts the
// objects in the world, and the strips of the ground meshes.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlCallRecorder.h"
#include "GlTestContext.h"
#include "SceneSetUp.h"
#include "app/App.h"
#include "camera/Camera.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/SceneLights.h"
#include "scene/SceneObjects.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The model point maps, through the sent model-view matrix, to the world point seen by the view.
void expectPlaces(const Matrix4& modelview, const Vector3& model, const Vector3& world,
                  const char* what) {
    // Both points are compared in eye space: the sent matrix already includes the view, so the
    // world point is taken through viewMatrix too. The expectation therefore holds for whatever
    // camera the set-up chose, as long as viewMatrix has not changed since the draw.
    const Vector3 actual = modelview.transformPoint(model);
    const Vector3 expected = viewMatrix.transformPoint(world);
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

// EXPECT_FLOAT_EQ narrows both sides to float and allows a few units in the last place, so a
// design value such as 0.45, held as a double, still matches one that has been through a float.
void expectColour(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

// A material as the scene's design gives it: nothing emitted, no Fresnel factor unless asked.
struct Material {
    // Used only to label failures; it takes no part in the comparison.
    const char* name;
    Vector3 ambient, diffuse, specular;
    float exponent;
};
const Material kRed{"red", {0.5, 0.2, 0.2}, {1.0, 0.4, 0.4}, {0.8, 0.8, 0.8}, 75.0f};
const Material kYellow{"yellow", {0.5, 0.4, 0.2}, {1.0, 0.8, 0.4}, {0.8, 0.8, 0.8}, 50.0f};
const Material kGreen{"green", {0.2, 0.45, 0.2}, {0.4, 0.9, 0.4}, {1.0, 1.0, 1.0}, 50.0f};
const Material kPurple{"purple", {0.3, 0.2, 0.5}, {0.6, 0.4, 1.0}, {1.0, 1.0, 1.0}, 100.0f};

// The materials loaded while the recorder ran are the expected ones, in order, every attribute
// of each: emissive, ambient, diffuse, specular, exponent and the Fresnel switch.
void expectMaterials(const GlCallRecorder& recorder, const std::vector<Material>& expected) {
    // Each list gets one entry per load, so entry k of all six lists describes the same material.
    const std::vector<Vector3> emissive = recorder.colours(3);
    const std::vector<Vector3> ambient = recorder.colours(4);
    const std::vector<Vector3> diffuse = recorder.colours(5);
    const std::vector<Vector3> specular = recorder.colours(6);
    const std::vector<float> exponent = recorder.scalars(7);
    const std::vector<float> fresnel = recorder.scalars(8);
    // The sizes are checked before the loop below indexes the lists. Six equal sizes also show
    // that no load left an attribute out. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    for (size_t size : {emissive.size(), ambient.size(), diffuse.size(), specular.size(),
                        exponent.size(), fresnel.size()}) {
        ASSERT_EQ(size, expected.size()) << "one material load per object";
    }
    for (size_t k = 0; k < expected.size(); ++k) {
        const std::string what =
            std::string(expected[k].name) + " material, load " + std::to_string(k);
        SCOPED_TRACE(what);
        expectColour(emissive[k], {0, 0, 0}, "emissive");
        expectColour(ambient[k], expected[k].ambient, "ambient");
        expectColour(diffuse[k], expected[k].diffuse, "diffuse");
        expectColour(specular[k], expected[k].specular, "specular");
        // Exact comparison works here because 50, 75 and 100 have exact float representations.
        EXPECT_EQ(exponent[k], expected[k].exponent);
        EXPECT_EQ(fresnel[k], 0.0f);
    }
}

// Runs each test on the prepared scene with the Gouraud program current, since the draw operations
// send their matrices and materials to whatever program is in use. Errors are drained once the
// set-up is done, so those found at the end come from the test itself.
class SceneDraw : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked about here before the program is used.
        if (HasFatalFailure()) {
            return;
        }
        glUseProgram(gouraudProgram);
        drainGlErrors();
    }
    void TearDown() override { EXPECT_EQ(drainGlErrors(), 0); }
};

}  // namespace

TEST_F(SceneDraw, GroupStandsBehindTheOriginAndTheEllipsoidOrbitsIt) {
    const double phases[] = {0.0, 0.25, 0.6};
    for (double phase : phases) {
        SCOPED_TRACE(phase);
        // The phase is set by hand and must stay put while drawing, or the expected orbit position
        // below would belong to another frame.
        animRunning = false;
        animPhase = phase;
        GlCallRecorder recorder;
        drawSceneObjects();
        EXPECT_EQ(animPhase, phase) << "a paused animation keeps its phase";

        const std::vector<Matrix4> sent = recorder.matrices();
        // One matrix for each object, in drawing order: two bars, the ring, the ellipsoid. The
        // indices below rely on this count.
        ASSERT_EQ(sent.size(), 4u);
        // Two slabs 4 high, pushed 0.3 in front of and behind the centre (-2.5, 2, -2.5) and
        // tilted 30 degrees to either side, so that seen from +z they cross.
        expectPlaces(sent[0], {0, 0, 0}, {-2.5, 2.0, -2.2}, "first bar");
        // Half the height is 2, so a 30 degree tilt moves the top by 2 sin 30 = 1 along x and 2
        // cos 30 = 1.73 up.
        expectPlaces(sent[0], {0, 1, 0}, {-2.5 + 1.0, 2.0 + std::sqrt(3.0), -2.2}, "its top");
        // The half width is 0.4: its end lies 0.4 cos 30 = 0.35 along x and 0.4 sin 30 = 0.2 down,
        // at right angles to the tilted height.
        expectPlaces(sent[0], {1, 0, 0}, {-2.5 + 0.2 * std::sqrt(3.0), 2.0 - 0.2, -2.2},
                     "its side");
        expectPlaces(sent[1], {0, 0, 0}, {-2.5, 2.0, -2.8}, "second bar");
        expectPlaces(sent[1], {0, 1, 0}, {-2.5 - 1.0, 2.0 + std::sqrt(3.0), -2.8}, "its top");
        expectPlaces(sent[1], {0, 0, 1}, {-2.5, 2.0, -2.6}, "its depth");
        expectPlaces(sent[2], {1, 0, 0}, {-2.5 + 0.8, 2.0, -2.5}, "ring");
        expectPlaces(sent[2], {0, 0, 1}, {-2.5, 2.0, -2.5 + 0.8}, "ring");
        // Counter-clockwise seen from above: +z at phase 0, +x at phase 0.25.
        const double angle = 2 * M_PI * phase;
        // The orbit has radius 1.8 about the ring's centre. At phase 0.25 the sine is 1 and the
        // cosine 0, which gives (-0.7, 2, -2.5).
        const Vector3 centre(-2.5 + 1.8 * std::sin(angle), 2.0, -2.5 + 1.8 * std::cos(angle));
        expectPlaces(sent[3], {0, 0, 0}, centre, "ellipsoid");
        expectPlaces(sent[3], {0, 1, 0}, {centre.x, 2.2, centre.z}, "its vertical semi-axis");
        // The model's z axis must keep pointing away from the ring as the ellipsoid goes round,
        // with length 1. At phase 0.25 its tip is at x = -0.7 + 1 = 0.3.
        expectPlaces(sent[3], {0, 0, 1},
                     {centre.x + std::sin(angle), 2.0, centre.z + std::cos(angle)},
                     "its radial semi-axis");

        // Green bars, a red ring, a purple ellipsoid: each material before its objects.
        expectMaterials(recorder, {kGreen, kRed, kPurple});
    }
}

TEST_F(SceneDraw, RunningAnimationAdvancesOncePerFrameAndNowhereElse) {
    animRunning = true;
    animPhase = 0.95;
    const double speed = animSpeed;
    animSpeed = 0.1;
    drawFrame();
    EXPECT_NEAR(animPhase, 0.05, 1e-12);
    drawFrame();
    EXPECT_NEAR(animPhase, 0.15, 1e-12);
    // A draw of the group, and a frame drawn again for the same moment, show that moment.
    drawSceneObjects();
    drawFrame(AnimationStep::Hold);
    EXPECT_NEAR(animPhase, 0.15, 1e-12);
    // So does the frame after a state was put in place; the one after that moves on.
    holdAnimPhaseOnce = true;
    drawFrame();
    EXPECT_NEAR(animPhase, 0.15, 1e-12);
    drawFrame();
    EXPECT_NEAR(animPhase, 0.25, 1e-12);
    animSpeed = speed;
}

TEST_F(SceneDraw, MarkersSitAtTheEnabledPointLightsInTheirColours) {
    // The switches are globals that the cases overwrite; the loop at the end of the test puts them
    // back.
    const bool enabled[4] = {theLights[0].IsEnabled, theLights[1].IsEnabled,
                             theLights[2].IsEnabled, theLights[3].IsEnabled};
    const bool cases[][4] = {
        {true, true, true, true},
        {true, true, false, true},  // light 2 off: its marker goes
        {true, true, true, false},  // the spot light has no marker
        {false, false, false, false},
    };
    for (const auto& lights : cases) {
        for (int i = 0; i < 4; ++i) {
            theLights[i].IsEnabled = lights[i];
        }
        GlCallRecorder recorder;
        drawLightMarkers();
        const std::vector<Matrix4> sent = recorder.matrices();
        const std::vector<Vector3> emissive = recorder.colours(3);
        const std::vector<Vector3> diffuse = recorder.colours(5);
        // Counts the markers expected so far and doubles as the index into the recorded lists,
        // which have no entry for a light that is off. With lights 0 and 1 on and 2 off it ends at
        // 2.
        size_t drawn = 0;
        for (int i = 0; i < 3; ++i) {
            if (!lights[i]) {
                continue;
            }
            ASSERT_LT(drawn, sent.size());
            ASSERT_LT(drawn, emissive.size());
            const Vector3& at = lightWorldPositions[i];
            expectPlaces(sent[drawn], {0, 0, 0}, at, "marker centre");
            expectPlaces(sent[drawn], {1, 0, 0}, {at.x + 0.2, at.y, at.z}, "radius 0.2");
            expectColour(emissive[drawn], kLightColours[i].diffuse,
                         "emits the light's diffuse colour");
            expectColour(diffuse[drawn], {0, 0, 0}, "reflects nothing");
            ++drawn;
        }
        // Equality also catches a marker too many, such as one for the spot light, and demands
        // none when every light is off.
        EXPECT_EQ(sent.size(), drawn);
        EXPECT_EQ(emissive.size(), drawn);
    }
    for (int i = 0; i < 4; ++i) {
        theLights[i].IsEnabled = enabled[i];
    }
}

TEST_F(SceneDraw, GroundMeshesUseTheViewAndSitTheRippleBesideTheGroup) {
    GlCallRecorder recorder;
    drawFloorMesh();
    GLfloat normal[4] = {};
    // Read between the two draws, so that it is the value the floor left. The floor has no normal
    // array, and its vertices all take this current value, straight up.
    glGetVertexAttribfv(1, GL_CURRENT_VERTEX_ATTRIB, normal);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 1.0f);
    EXPECT_EQ(normal[2], 0.0f);
    drawRippleMesh();

    const std::vector<Matrix4> sent = recorder.matrices();
    ASSERT_EQ(sent.size(), 2u);
    expectPlaces(sent[0], {5, 0, -5}, {5, 0, -5}, "the floor lies in world coordinates");
    expectPlaces(sent[1], {0, 0, 0}, {2.5, 0.8, 2.5}, "ripple centre");
    // The ripple is scaled by 0.35 across, which puts this model point 3.19 from the centre in the
    // world, while its heights are scaled by 0.8 separately.
    expectPlaces(sent[1], {9.11062, 0, 0}, {2.5 + 0.35 * 9.11062, 0.8, 2.5}, "its rim");
    expectPlaces(sent[1], {0, 1, 0}, {2.5, 0.8 + 0.8, 2.5}, "its heights");
    expectPlaces(sent[1], {0, 0, 9.11062}, {2.5, 0.8, 2.5 + 0.35 * 9.11062}, "its rim along z");
    expectMaterials(recorder, {kRed, kYellow});
}

// Each ground mesh is drawn as one strip after the other that together use every index of its
// element buffer once, in order; every strip of the ripple surface starts at its centre.
TEST_F(SceneDraw, GroundStripsUseEveryIndexOfTheirMeshOnce) {
    for (int resolution : {3, 4, 17, 80}) {
        SCOPED_TRACE(resolution);
        meshRes = resolution;
        // Both meshes are rebuilt after the resolution changes, so that the buffers and the strips
        // drawn from them agree.
        buildFloorMesh();
        buildRippleMesh();
        for (int mesh : {0, 1}) {
            SCOPED_TRACE(mesh == 0 ? "floor" : "ripple surface");
            // A fresh recorder for each mesh keeps the other mesh's draw calls out of the count.
            GlCallRecorder recorder;
            if (mesh == 0) {
                drawFloorMesh();
            } else {
                drawRippleMesh();
            }
            const std::vector<unsigned int> indices =
                bufferContents<unsigned int>(groundEbo[mesh]);
            const std::vector<GlCall> draws = recorder.callsTo(GlEntry::DrawElements);
            EXPECT_EQ(draws.size(), static_cast<size_t>(resolution)) << "one strip a row";
            // The number of indices consumed so far. Offsets are in bytes, so after 8 indices of 4
            // bytes the next strip must start at 32.
            size_t next = 0;
            for (const GlCall& draw : draws) {
                EXPECT_EQ(draw.target, static_cast<GLenum>(GL_TRIANGLE_STRIP));
                ASSERT_EQ(draw.offset, static_cast<GLintptr>(next * sizeof(unsigned int)))
                    << "strips follow one another";
                ASSERT_LE(next + draw.size, indices.size()) << "a strip beyond the mesh";
                if (mesh == 1) {
                    EXPECT_EQ(indices[next], 0u) << "a sector starts at the centre";
                }
                next += static_cast<size_t>(draw.size);
            }
            // As the strips follow one another without gaps or overlaps, ending exactly at the
            // buffer's size proves that no index is skipped or repeated.
            EXPECT_EQ(next, indices.size()) << "indices left undrawn";
        }
    }
}

TEST_F(SceneDraw, GroundVertexArraysHoldTheirLayouts) {
    // Strides and offsets are in bytes: 12 is a bare position of three floats, 24 a position
    // followed by a normal, which therefore starts at 12.
    const struct {
        int mesh;
        GLuint attribute;
        GLint enabled, stride;
        GLintptr offset;
    } cases[] = {
        {0, 0, GL_TRUE, 12, 0},
        {0, 1, GL_FALSE, 0, 0},  // the floor's normal is a constant
        {1, 0, GL_TRUE, 24, 0},
        {1, 1, GL_TRUE, 24, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mesh " << c.mesh << " attribute " << c.attribute);
        glBindVertexArray(groundVao[c.mesh]);
        // A query that fails leaves its variable alone, so -1 shows up in the comparison instead
        // of a plausible 0.
        GLint enabled = -1, stride = -1, size = -1, type = -1, buffer = -1, elements = -1;
        glGetVertexAttribiv(c.attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, c.enabled);
        // The element buffer binding belongs to the vertex array, so this reads what the mesh's
        // build recorded in it.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        EXPECT_EQ(static_cast<GLuint>(elements), groundEbo[c.mesh]);
        if (!c.enabled) {
            continue;
        }
        glGetVertexAttribiv(c.attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(c.attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(c.attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        // This is the buffer captured when the attribute's pointer was set, not the one bound to
        // GL_ARRAY_BUFFER now.
        glGetVertexAttribiv(c.attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        void* offset = nullptr;
        glGetVertexAttribPointerv(c.attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(stride, c.stride);
        EXPECT_EQ(size, 3);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(static_cast<GLuint>(buffer), groundVbo[c.mesh]);
        EXPECT_EQ(reinterpret_cast<GLintptr>(offset), c.offset);
    }
}
