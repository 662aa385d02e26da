// Materials reach the shaders as the current values of generic vertex attributes 3 to 8.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "scene/SceneMaterials.h"

#include <array>

namespace {

// Sets up the scene's materials, loads them one at a time and reads the current attribute values
// back from the context. A change of useFresnel needs setupMaterials and then load before it can
// show in attribute 8, and the cases keep to that order. Both sides of a comparison are arrays of
// four floats, so equality is exact. The array read into starts at -1, so a query that writes
// nothing does not match an expected value.
std::array<GLfloat, 4> attribute(GLuint location) {
    std::array<GLfloat, 4> value{-1.0f, -1.0f, -1.0f, -1.0f};
    glGetVertexAttribfv(location, GL_CURRENT_VERTEX_ATTRIB, value.data());
    return value;
}

std::array<GLfloat, 4> color(double r, double g, double b) {
    return {static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b), 1.0f};
}

class MaterialAttributes : public ::testing::Test {
protected:
    // Runs after a failed case too, so the next one starts with the switch off and the materials
    // set up again.
    void TearDown() override {
        useFresnel = false;
        setupMaterials();
    }
};

}  // namespace

TEST_F(MaterialAttributes, RippleMaterialFillsAllSixAttributes) {
    // On comes before off, so the second pass shows that a 1 left in attribute 8 is overwritten.
    for (bool fresnel : {true, false}) {
        SCOPED_TRACE(fresnel ? "Fresnel on" : "Fresnel off");
        useFresnel = fresnel;
        setupMaterials();
        materialYellow.load();
        EXPECT_EQ(attribute(3), color(0.0, 0.0, 0.0));
        EXPECT_EQ(attribute(4), color(0.5, 0.4, 0.2));
        EXPECT_EQ(attribute(5), color(1.0, 0.8, 0.4));
        EXPECT_EQ(attribute(6), color(0.8, 0.8, 0.8));
        // A scalar occupies x; OpenGL fills the components that were not given with 0, 0 and 1.
        EXPECT_EQ(attribute(7), (std::array<GLfloat, 4>{50.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(attribute(8), (std::array<GLfloat, 4>{fresnel ? 1.0f : 0.0f, 0.0f, 0.0f, 1.0f}));
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(MaterialAttributes, OnlyTheRippleMaterialFollowsTheFresnelSwitch) {
    useFresnel = true;
    setupMaterials();
    for (const phMaterial* material : {&materialRed, &materialGreen, &materialPurple}) {
        material->load();
        EXPECT_EQ(attribute(8)[0], 0.0f);
        // Nothing in the scene emits light; ambient reflectance is half the diffuse one.
        EXPECT_EQ(attribute(3), color(0.0, 0.0, 0.0));
        const std::array<GLfloat, 4> ambient = attribute(4);
        const std::array<GLfloat, 4> diffuse = attribute(5);
        for (int k = 0; k < 3; ++k) {
            // The halves are rounded to floats separately, so this comparison allows a few units
            // in the last place.
            EXPECT_FLOAT_EQ(ambient[k] * 2.0f, diffuse[k]);
        }
    }
    materialRed.load();
    EXPECT_EQ(attribute(5), color(1.0, 0.4, 0.4));
}

TEST_F(MaterialAttributes, LoadingChangesNoBinding) {
    // A program and a vertex array are bound first, because a load that reset either binding to 0
    // could not be noticed otherwise.
    const GLuint program = buildFixtureProgram("complete.glsl");
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glUseProgram(program);

    phMaterial marker;
    marker.EmissiveColor = {0.0, 0.4, 0.4};
    marker.load();
    EXPECT_EQ(attribute(3), color(0.0, 0.4, 0.4));
    EXPECT_EQ(attribute(7), (std::array<GLfloat, 4>{0.0f, 0.0f, 0.0f, 1.0f}));

    GLint current = 0;
    GLint boundArray = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(static_cast<GLuint>(current), program);
    EXPECT_EQ(static_cast<GLuint>(boundArray), vertexArray);

    // A program in use is only marked for deletion, so it is released before it is deleted.
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    EXPECT_EQ(drainGlErrors(), 0);
}
