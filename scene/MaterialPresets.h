#pragma once
// Measured materials from the widely published table of gems, metals, plastics and rubbers: the
// ambient, diffuse and specular colours and the shininess that reproduce each under Phong
// lighting. The control panel applies one to any of the scene's materials.

#include "lighting/phMaterial.h"

struct MaterialPreset {
    const char* name;
    const char* group;  // "gem", "metal", "plastic" or "rubber"
    double ambient[3];
    double diffuse[3];
    double specular[3];
    double shininess;  // the specular exponent; the table gives it as a fraction of 128
};

extern const MaterialPreset kMaterialPresets[];
extern const int kNumMaterialPresets;

// Gives the material the preset's colours and exponent; the emissive colour and the Fresnel
// switch, which the table does not measure, stay as they are.
void applyMaterialPreset(const MaterialPreset& preset, phMaterial& material);
