/*
 * Turns a model's raw numbers into what the scene needs: a bounding box, a placement matrix, a
 * lighting material and the colour of a single texel. The box sets the fit scale, and modelToWorld
 * combines the two. The functions keep no state between calls.
 */
#include "scene/ModelPlacement.h"

#include "math/Angles.h"
#include "model/ObjModel.h"
#include "scene/MaterialPresets.h"
#include "scene/SceneObjects.h"

#include <algorithm>
#include <cmath>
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
    // A box of 2 by 8 by 4 gets 4 / 8 = 0.5; a box without extent gets 1, which avoids a division
    // by zero.
    return side > 0.0 ? kModelFitSize / side : 1.0;
}

// The last call acts on a vertex first: move to the origin, scale, turn, then move to the group. A
// box from y = -1 to 1 whose largest side is 2 gets scale 2, so its top lands at (1 + 1) * 2 = 4.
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
        // If no preset bears the name, the material keeps its phMaterial defaults.
        if (std::strcmp(kMaterialPresets[i].name, kDefaultModelMaterialName) == 0) {
            applyMaterialPreset(kMaterialPresets[i], material);
        }
    }
    return material;
}

namespace {
// The texel index of a coordinate wrapped into [0, 1), as the sampler's repeat and nearest
// filter take it.
int wrappedTexel(double coordinate, int size) {
    // At -0.25 the fraction is 0.75, which is texel 3 of 4; the minimum catches a tiny negative
    // coordinate whose fraction rounds up to 1.
    const double fraction = coordinate - std::floor(coordinate);
    return std::min(size - 1, static_cast<int>(fraction * size));
}
}  // namespace

Vector3 modelTexel(const ModelImage& image, double u, double v, int& column, int& row) {
    column = row = 0;
    if (image.width <= 0 || image.height <= 0 || !std::isfinite(u) || !std::isfinite(v)) {
        return Vector3();
    }
    column = wrappedTexel(u, image.width);
    // In an image 4 texels high, v = 0.1 gives texel 0 from the bottom, which is row 3 from the
    // top.
    row = image.height - 1 - wrappedTexel(v, image.height);
    const size_t at = (static_cast<size_t>(row) * image.width + column) * 4;
    return (1.0 / 255.0) * Vector3(image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]);
}
