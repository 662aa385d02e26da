// The project's own model, which the gallery and the page show: it reads whole, with both its
// materials, its texture and its own normals, and stands upright on the floor.

#include <gtest/gtest.h>

#include "model/ObjModel.h"
#include "scene/ModelPlacement.h"

#include <string>

TEST(ShippedModel, VaseReadsWithoutANoteWithItsMaterialsTextureAndNormals) {
    ObjModel vase;
    std::string error;
    ASSERT_TRUE(loadObjModel(std::string(PHONG_SOURCE_DIR) + "/models/vase.obj", vase, error))
        << error;
    EXPECT_TRUE(vase.notes.empty()) << vase.notes.front();
    EXPECT_FALSE(vase.normalsComputed);
    EXPECT_GE(vase.indices.size() / 3, 200u);
    EXPECT_LE(vase.indices.size() / 3, 1000u);
    ASSERT_EQ(vase.materials.size(), 2u);
    ASSERT_EQ(vase.textures.size(), 1u);
    EXPECT_EQ(vase.textures[0].width, 64);
    EXPECT_EQ(vase.textures[0].height, 32);
    EXPECT_FALSE(vase.texcoords.empty());
    // Taller than wide, standing on y = 0: scaled by its height.
    const ModelBox box = modelBox(vase.positions);
    EXPECT_EQ(box.low.y, 0.0);
    EXPECT_NEAR(modelFitScale(box), kModelFitSize / (box.high.y - box.low.y), 1e-12);
}
