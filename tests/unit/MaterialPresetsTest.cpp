// The measured materials: every group of the published table is there in full, each row holds
// colours a material can have and a shininess within the table's scale, and applying one sets
// exactly the four measured fields.

#include <gtest/gtest.h>

#include "scene/MaterialPresets.h"

#include <map>
#include <set>
#include <string>
#include <vector>

TEST(MaterialPresets, HoldEveryGemMetalPlasticAndRubberOfTheTable) {
    std::map<std::string, std::set<std::string>> groups;
    for (int i = 0; i < kNumMaterialPresets; ++i) {
        EXPECT_TRUE(groups[kMaterialPresets[i].group].insert(kMaterialPresets[i].name).second)
            << kMaterialPresets[i].name << " twice";
    }
    const std::map<std::string, std::set<std::string>> expected = {
        {"gem", {"emerald", "jade", "obsidian", "pearl", "ruby", "turquoise"}},
        {"metal", {"brass", "bronze", "chrome", "copper", "gold", "silver"}},
        {"plastic",
         {"black plastic", "cyan plastic", "green plastic", "red plastic", "white plastic",
          "yellow plastic"}},
        {"rubber",
         {"black rubber", "cyan rubber", "green rubber", "red rubber", "white rubber",
          "yellow rubber"}},
    };
    EXPECT_EQ(groups, expected);
}

TEST(MaterialPresets, EveryRowIsAMaterialThePanelCanShow) {
    for (int i = 0; i < kNumMaterialPresets; ++i) {
        const MaterialPreset& preset = kMaterialPresets[i];
        for (const double* colour : {preset.ambient, preset.diffuse, preset.specular}) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_GE(colour[c], 0.0) << preset.name;
                EXPECT_LE(colour[c], 1.0) << preset.name;
            }
        }
        // The table's shininess is a fraction of 128; every material has a highlight.
        EXPECT_GT(preset.shininess, 0.0) << preset.name;
        EXPECT_LE(preset.shininess, 128.0) << preset.name;
        // The table gives every plastic one shininess (0.25) and every rubber another.
        if (std::string(preset.group) == "plastic") {
            EXPECT_EQ(preset.shininess, 32.0) << preset.name;
        } else if (std::string(preset.group) == "rubber") {
            EXPECT_EQ(preset.shininess, 10.0) << preset.name;
        }
    }
}

TEST(MaterialPresets, ApplyingOneSetsTheMeasuredFieldsOnly) {
    phMaterial material;
    material.EmissiveColor = Vector3(0.3, 0.2, 0.1);
    material.UseFresnel = true;
    const MaterialPreset* gold = nullptr;
    for (int i = 0; i < kNumMaterialPresets; ++i) {
        if (std::string(kMaterialPresets[i].name) == "gold") {
            gold = &kMaterialPresets[i];
        }
    }
    ASSERT_NE(gold, nullptr);
    applyMaterialPreset(*gold, material);
    EXPECT_EQ(material.AmbientColor.x, 0.24725);
    EXPECT_EQ(material.DiffuseColor.y, 0.60648);
    EXPECT_EQ(material.SpecularColor.z, 0.366065);
    EXPECT_EQ(material.SpecularExponent, 51.2f);
    EXPECT_EQ(material.EmissiveColor.x, 0.3);
    EXPECT_TRUE(material.UseFresnel);
}
