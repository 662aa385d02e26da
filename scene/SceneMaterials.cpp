#include "scene/SceneMaterials.h"

phMaterial materialRed;
phMaterial materialYellow;
phMaterial materialGreen;
phMaterial materialPurple;
bool useFresnel = kStartUseFresnel;

namespace {
// A surface that emits nothing; its ambient reflectance is half its diffuse one.
phMaterial reflectingMaterial(const Vector3& ambient, const Vector3& diffuse,
                              const Vector3& specular, float exponent) {
    phMaterial material;
    material.AmbientColor = ambient;
    material.DiffuseColor = diffuse;
    material.SpecularColor = specular;
    material.SpecularExponent = exponent;
    return material;
}
}  // namespace

void setupMaterials() {
    materialRed = reflectingMaterial({0.5, 0.2, 0.2}, {1.0, 0.4, 0.4}, {0.8, 0.8, 0.8}, 75.0f);
    materialYellow = reflectingMaterial({0.5, 0.4, 0.2}, {1.0, 0.8, 0.4}, {0.8, 0.8, 0.8}, 50.0f);
    applyFresnelSwitch();
    materialGreen = reflectingMaterial({0.2, 0.45, 0.2}, {0.4, 0.9, 0.4}, {1.0, 1.0, 1.0}, 50.0f);
    materialPurple = reflectingMaterial({0.3, 0.2, 0.5}, {0.6, 0.4, 1.0}, {1.0, 1.0, 1.0}, 100.0f);
}

void applyFresnelSwitch() {
    // Only the ripple surface shows the Schlick-Fresnel factor, so the switch reaches it alone.
    materialYellow.UseFresnel = useFresnel;
}
