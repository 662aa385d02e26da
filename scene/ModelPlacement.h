#pragma once
// Where a learner's model stands in the scene and what it is lit with, as functions of the
// model's numbers: scaled to fit the place of the animated group, standing on the floor there
// and turning about its vertical axis with the animation; an MTL material in the lighting
// model's terms. Pure, without OpenGL; scene/SceneModel draws with them.

#include "lighting/phMaterial.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"

#include <vector>

struct ModelImage;
struct ModelMaterial;

// The largest side of the model's box in the scene: the height of the group's crossed bars.
constexpr double kModelFitSize = 4.0;

// The model's box, from x, y, z per vertex; a model without vertices has a box of one point.
struct ModelBox {
    Vector3 low;
    Vector3 high;
};
ModelBox modelBox(const std::vector<float>& positions);

// The uniform scale that makes the box's largest side kModelFitSize; 1 for a box of one point.
double modelFitScale(const ModelBox& box);

// Object to world: the box scaled to fit, its bottom on the floor, its vertical centre line on
// the group's, turned by 2*pi*phase counter-clockwise seen from above, as the group's ellipsoid
// orbits.
Matrix4 modelToWorld(const ModelBox& box, double phase);

// The MTL material as the lighting model's: Ke emissive, Ka ambient, Kd diffuse, Ks specular,
// Ns the exponent; the Fresnel switch off, as on every surface but the ripple one.
phMaterial sceneMaterialOf(const ModelMaterial& material);
// What a model draws with where it names no material: a measured one of the presets.
phMaterial defaultModelMaterial();
// The preset's name, for the panel and the probe.
extern const char* const kDefaultModelMaterialName;

// The texel that a nearest-texel lookup with repeat takes at the texture coordinates (u, v), v
// growing upwards from the image's last row; column and row count from the image's top left,
// as the file stores it. The colour is the texel's, 0 to 1, as stored.
Vector3 modelTexel(const ModelImage& image, double u, double v, int& column, int& row);
