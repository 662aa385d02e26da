// Where a learner's model stands and what it is lit with: its box scaled to the group's size,
// standing on the floor on the group's vertical line and turning with the animation, and its
// MTL materials in the lighting model's terms.

#include <gtest/gtest.h>

#include "VectorExpect.h"
#include "model/ObjModel.h"
#include "scene/MaterialPresets.h"
#include "scene/ModelPlacement.h"
#include "scene/SceneObjects.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

TEST(ModelPlacement, LargestSideOfTheBoxIsScaledToTheGroupsSize) {
    const struct {
        const char* what;
        std::vector<float> positions;
        double scale;
    } cases[] = {
        {"unit cube corners", {0, 0, 0, 1, 1, 1}, 4.0},
        {"tall and thin", {0, -10, 0, 0.5f, 10, 0.5f}, 0.2},
        {"flat in y", {-2, 3, -1, 2, 3, 1}, 1.0},
        {"wide in z, points in any order", {0, 0, 8, 1, 1, 0, 0.5f, 0.5f, 4}, 0.5},
        {"one point", {7, 7, 7}, 1.0},
        {"no vertices", {}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(modelFitScale(modelBox(c.positions)), c.scale);
    }
}

TEST(ModelPlacement, BoxStandsOnTheFloorOnTheGroupsLineAndTurnsWithThePhase) {
    // A box 2 wide, 4 high and 1 deep, off the origin and below the floor.
    const ModelBox box = modelBox({10, -3, 5, 12, 1, 6});
    const Vector3 bottomCentre{11, -3, 5.5};
    const Vector3 topCentre{11, 1, 5.5};
    const Vector3 rightSide{12, -3, 5.5};
    const struct {
        double phase;
        Vector3 right;  // where the middle of the box's +x face's bottom edge lands
    } cases[] = {
        {0.0, {kGroupX + 1.0, 0.0, kGroupZ}},
        // A quarter turn counter-clockwise seen from above takes +x to -z.
        {0.25, {kGroupX, 0.0, kGroupZ - 1.0}},
        {0.5, {kGroupX - 1.0, 0.0, kGroupZ}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        const Matrix4 toWorld = modelToWorld(box, c.phase);
        expectWithin(toWorld.transformPoint(bottomCentre), {kGroupX, 0.0, kGroupZ}, 1e-12,
                     "bottom centre");
        expectWithin(toWorld.transformPoint(topCentre), {kGroupX, kModelFitSize, kGroupZ}, 1e-12,
                     "top centre");
        expectWithin(toWorld.transformPoint(rightSide), c.right, 1e-12, "right side");
    }
}

TEST(ModelMaterials, MtlValuesBecomeTheLightingModelsAndTheDefaultIsAPreset) {
    ModelMaterial mtl;
    mtl.ambient = {0.1, 0.2, 0.3};
    mtl.diffuse = {0.4, 0.5, 0.6};
    mtl.specular = {0.7, 0.8, 0.9};
    mtl.emissive = {0.01, 0.02, 0.03};
    mtl.exponent = 32.0;
    const phMaterial lit = sceneMaterialOf(mtl);
    expectWithin(lit.AmbientColor, mtl.ambient, 0.0, "Ka");
    expectWithin(lit.DiffuseColor, mtl.diffuse, 0.0, "Kd");
    expectWithin(lit.SpecularColor, mtl.specular, 0.0, "Ks");
    expectWithin(lit.EmissiveColor, mtl.emissive, 0.0, "Ke");
    EXPECT_EQ(lit.SpecularExponent, 32.0f);
    EXPECT_FALSE(lit.UseFresnel);

    const phMaterial fallback = defaultModelMaterial();
    bool found = false;
    for (int i = 0; i < kNumMaterialPresets; ++i) {
        if (std::strcmp(kMaterialPresets[i].name, kDefaultModelMaterialName) == 0) {
            phMaterial preset;
            applyMaterialPreset(kMaterialPresets[i], preset);
            expectWithin(fallback.DiffuseColor, preset.DiffuseColor, 0.0, "preset's diffuse");
            EXPECT_EQ(fallback.SpecularExponent, preset.SpecularExponent);
            found = true;
        }
    }
    EXPECT_TRUE(found) << kDefaultModelMaterialName << " is one of the presets";
    EXPECT_GT(fallback.DiffuseColor.x, 0.0);
}

TEST(ModelTexel, NearestTexelWithRepeatCountingRowsFromTheTopAsStored) {
    // Stored from the top: red, green over blue, white; 3 by 2, the last column grey.
    ModelImage image;
    image.width = 3;
    image.height = 2;
    image.rgba = {255, 0, 0,   255, 0,   255, 0,   255, 51,  51,  51,  255,
                  0,   0, 255, 255, 255, 255, 255, 255, 102, 102, 102, 255};
    const struct {
        double u, v;
        int column, row;
        Vector3 colour;
    } cases[] = {
        {0.1, 0.9, 0, 0, {1, 0, 0}},  // v grows upwards: the top row
        {0.5, 0.9, 1, 0, {0, 1, 0}},        {0.1, 0.1, 0, 1, {0, 0, 1}},
        {0.9, 0.1, 2, 1, {0.4, 0.4, 0.4}},  {0.0, 0.0, 0, 1, {0, 0, 1}},  // the bottom left corner
        {1.0, 1.0, 0, 1, {0, 0, 1}},                                      // repeats to it
        {1.5, -0.25, 1, 0, {0, 1, 0}},                                    // wraps both ways
        {-0.1, 2.6, 2, 0, {0.2, 0.2, 0.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + "," + std::to_string(c.v));
        int column = -1, row = -1;
        expectWithin(modelTexel(image, c.u, c.v, column, row), c.colour, 1e-12, "colour");
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    int column = -1, row = -1;
    expectWithin(modelTexel(image, std::nan(""), 0.5, column, row), Vector3(), 0.0, "not finite");
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}
