#include "scene/ModelPlacement.h"

#include "math/Angles.h"
#include "model/ObjModel.h"
#include "scene/MaterialPresets.h"
#include "scene/SceneObjects.h"

#include <algorithm>
#include <cstring>

const char* const kDefaultModelMaterialName = "silver";

ModelBox modelBox(const std::vector<float>& positions) {
    ModelBox box;
    if (positions.size() < 3) {
        return box;
    }
    box.low = box.high = Vector3(positions[0], positions[1], positions[2]);
    for (size_t i = 3; i + 2 < positions.size(); i += 3) {
        box.low = {std::min<double>(box.low.x, positions[i]),
                   std::min<double>(box.low.y, positions[i + 1]),
                   std::min<double>(box.low.z, positions[i + 2])};
        box.high = {std::max<double>(box.high.x, positions[i]),
                    std::max<double>(box.high.y, positions[i + 1]),
                    std::max<double>(box.high.z, positions[i + 2])};
    }
    return box;
}

double modelFitScale(const ModelBox& box) {
    const double side =
        std::max({box.high.x - box.low.x, box.high.y - box.low.y, box.high.z - box.low.z});
    return side > 0.0 ? kModelFitSize / side : 1.0;
}

Matrix4 modelToWorld(const ModelBox& box, double phase) {
    const double scale = modelFitScale(box);
    Matrix4 transform;
    transform.setTranslation(kGroupX, 0.0, kGroupZ);
    transform.rotate(kTwoPi * phase, 0.0, 1.0, 0.0);
    transform.scale(scale, scale, scale);
    // The centre of the box's bottom to the origin.
    transform.translate(-0.5 * (box.low.x + box.high.x), -box.low.y,
                        -0.5 * (box.low.z + box.high.z));
    return transform;
}

phMaterial sceneMaterialOf(const ModelMaterial& material) {
    phMaterial scene;
    scene.EmissiveColor = material.emissive;
    scene.AmbientColor = material.ambient;
    scene.DiffuseColor = material.diffuse;
    scene.SpecularColor = material.specular;
    scene.SpecularExponent = static_cast<float>(material.exponent);
    return scene;
}

phMaterial defaultModelMaterial() {
    phMaterial material;
    for (int i = 0; i < kNumMaterialPresets; ++i) {
        if (std::strcmp(kMaterialPresets[i].name, kDefaultModelMaterialName) == 0) {
            applyMaterialPreset(kMaterialPresets[i], material);
        }
    }
    return material;
}
