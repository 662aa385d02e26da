/*
 * Holds a table of 24 named materials, six each of gem, metal, plastic and rubber, and copies a
 * chosen row into a material. The table gives shininess as a fraction, which each row multiplies
 * by 128 to get the exponent itself: 0.6 for emerald becomes 76.8, 0.25 for the plastics becomes
 * 32 and 0.078125 for the rubbers becomes 10. A new row must do the same multiplication. The row
 * count is worked out from the array's size, so it follows when rows are added or removed.
 */
#include "scene/MaterialPresets.h"

namespace {
// The table states shininess as a fraction of this exponent.
constexpr double kFullShininess = 128.0;
}  // namespace

// One row of the table per line, to read against the printed table.
// clang-format off
const MaterialPreset kMaterialPresets[] = {
    {"emerald", "gem", {0.0215, 0.1745, 0.0215}, {0.07568, 0.61424, 0.07568}, {0.633, 0.727811, 0.633}, 0.6 * kFullShininess},
    {"jade", "gem", {0.135, 0.2225, 0.1575}, {0.54, 0.89, 0.63}, {0.316228, 0.316228, 0.316228}, 0.1 * kFullShininess},
    {"obsidian", "gem", {0.05375, 0.05, 0.06625}, {0.18275, 0.17, 0.22525}, {0.332741, 0.328634, 0.346435}, 0.3 * kFullShininess},
    {"pearl", "gem", {0.25, 0.20725, 0.20725}, {1.0, 0.829, 0.829}, {0.296648, 0.296648, 0.296648}, 0.088 * kFullShininess},
    {"ruby", "gem", {0.1745, 0.01175, 0.01175}, {0.61424, 0.04136, 0.04136}, {0.727811, 0.626959, 0.626959}, 0.6 * kFullShininess},
    {"turquoise", "gem", {0.1, 0.18725, 0.1745}, {0.396, 0.74151, 0.69102}, {0.297254, 0.30829, 0.306678}, 0.1 * kFullShininess},
    {"brass", "metal", {0.329412, 0.223529, 0.027451}, {0.780392, 0.568627, 0.113725}, {0.992157, 0.941176, 0.807843}, 0.21794872 * kFullShininess},
    {"bronze", "metal", {0.2125, 0.1275, 0.054}, {0.714, 0.4284, 0.18144}, {0.393548, 0.271906, 0.166721}, 0.2 * kFullShininess},
    {"chrome", "metal", {0.25, 0.25, 0.25}, {0.4, 0.4, 0.4}, {0.774597, 0.774597, 0.774597}, 0.6 * kFullShininess},
    {"copper", "metal", {0.19125, 0.0735, 0.0225}, {0.7038, 0.27048, 0.0828}, {0.256777, 0.137622, 0.086014}, 0.1 * kFullShininess},
    {"gold", "metal", {0.24725, 0.1995, 0.0745}, {0.75164, 0.60648, 0.22648}, {0.628281, 0.555802, 0.366065}, 0.4 * kFullShininess},
    {"silver", "metal", {0.19225, 0.19225, 0.19225}, {0.50754, 0.50754, 0.50754}, {0.508273, 0.508273, 0.508273}, 0.4 * kFullShininess},
    {"black plastic", "plastic", {0.0, 0.0, 0.0}, {0.01, 0.01, 0.01}, {0.5, 0.5, 0.5}, 0.25 * kFullShininess},
    {"cyan plastic", "plastic", {0.0, 0.1, 0.06}, {0.0, 0.50980392, 0.50980392}, {0.50196078, 0.50196078, 0.50196078}, 0.25 * kFullShininess},
    {"green plastic", "plastic", {0.0, 0.0, 0.0}, {0.1, 0.35, 0.1}, {0.45, 0.55, 0.45}, 0.25 * kFullShininess},
    {"red plastic", "plastic", {0.0, 0.0, 0.0}, {0.5, 0.0, 0.0}, {0.7, 0.6, 0.6}, 0.25 * kFullShininess},
    {"white plastic", "plastic", {0.0, 0.0, 0.0}, {0.55, 0.55, 0.55}, {0.7, 0.7, 0.7}, 0.25 * kFullShininess},
    {"yellow plastic", "plastic", {0.0, 0.0, 0.0}, {0.5, 0.5, 0.0}, {0.6, 0.6, 0.5}, 0.25 * kFullShininess},
    {"black rubber", "rubber", {0.02, 0.02, 0.02}, {0.01, 0.01, 0.01}, {0.4, 0.4, 0.4}, 0.078125 * kFullShininess},
    {"cyan rubber", "rubber", {0.0, 0.05, 0.05}, {0.4, 0.5, 0.5}, {0.04, 0.7, 0.7}, 0.078125 * kFullShininess},
    {"green rubber", "rubber", {0.0, 0.05, 0.0}, {0.4, 0.5, 0.4}, {0.04, 0.7, 0.04}, 0.078125 * kFullShininess},
    {"red rubber", "rubber", {0.05, 0.0, 0.0}, {0.5, 0.4, 0.4}, {0.7, 0.04, 0.04}, 0.078125 * kFullShininess},
    {"white rubber", "rubber", {0.05, 0.05, 0.05}, {0.5, 0.5, 0.5}, {0.7, 0.7, 0.7}, 0.078125 * kFullShininess},
    {"yellow rubber", "rubber", {0.05, 0.05, 0.0}, {0.5, 0.5, 0.4}, {0.7, 0.7, 0.04}, 0.078125 * kFullShininess},
};
// clang-format on

const int kNumMaterialPresets = sizeof kMaterialPresets / sizeof kMaterialPresets[0];

// Replaces the three reflected colours and the exponent and leaves EmissiveColor as it was, so a
// material that glows keeps glowing under its new preset. The exponent is already multiplied out
// in the table and is only narrowed to float here; brass, for instance, arrives as about 27.9.
// Nothing is sent to the shaders: the new values take effect when the material is next loaded,
// which the floor and the ripple surface do with theirs at each draw.
void applyMaterialPreset(const MaterialPreset& preset, phMaterial& material) {
    material.AmbientColor = Vector3(preset.ambient[0], preset.ambient[1], preset.ambient[2]);
    material.DiffuseColor = Vector3(preset.diffuse[0], preset.diffuse[1], preset.diffuse[2]);
    material.SpecularColor = Vector3(preset.specular[0], preset.specular[1], preset.specular[2]);
    material.SpecularExponent = static_cast<float>(preset.shininess);
}
