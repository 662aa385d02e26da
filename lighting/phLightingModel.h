#pragma once
// The lighting model that "Lumora.glsl" computes, evaluated on the CPU in double precision and
// kept term by term: the pixel probe shows these values beside the colour drawn, the views of
// the terms are checked against them, and the tests hold the picture against the same function.
// Colours, positions and directions of the records are taken as the shaders receive them,
// rounded to single precision; the point and the normal are used as given.

#include "lighting/phLighting.h"
#include "lighting/phMaterial.h"
#include "math/Vector3.h"

#include <string>

// The values of one light at a surface point, under the names that calcPhongLighting gives
// them. The vectors and factors are computed for every light, switched on or not; the terms
// a, diffuse and s are what the sum adds, so they are zero where a switch takes them out.
struct phLightTerms {
    bool used = false;        // the light counts: its index is below NumLights and it is enabled
    Vector3 L;                // unit vector towards the light
    double att = 1.0;         // attenuation: 1 / (constant + linear d + quadratic d^2), or 1
    double spotCosine = 0.0;  // c = dot(-L, SpotDirection); 0 for a light that is no spot
    double spot = 1.0;        // c^SpotExponent inside the cone, 0 outside; 1 for no spot
    double f = 1.0;           // att * spot
    double NdotL = 0.0;
    Vector3 H;                 // normalize(L + V)
    Vector3 R;                 // reflect(-L, N)
    double k = 0.0;            // max(N.H, 0) with the halfway vector, else max(R.V, 0)
    double highlight = 0.0;    // k to the power of the exponent, 1 for the exponent 0
    Vector3 F;                 // Schlick's factor if the material asks for it, else Ms
    bool specularLit = false;  // EnableSpecular and N.L > 0: s is computed
    Vector3 a;                 // AmbientColor * Ma
    Vector3 diffuse;           // DiffuseColor * Md * max(N.L, 0)
    Vector3 s;                 // SpecularColor * F * highlight
    Vector3 contribution;      // f * (a + diffuse + s); zero when the light is not used
};

// The whole model at one surface point.
struct phLightingResult {
    Vector3 P;           // eye-space position
    Vector3 N;           // eye-space unit normal
    Vector3 V;           // unit vector towards the viewer
    Vector3 E;           // emissive term
    Vector3 A;           // global ambient term
    int lightCount = 0;  // entries of `lights` that hold values
    phLightTerms lights[phMaxLights];
    Vector3 sum;     // E + A + the contributions, before clamping
    Vector3 colour;  // the sum clamped to 0..1: what the lit colour is
};

// Evaluates the model at P with the unit normal N (eye coordinates) in the material, lit by the
// first lightCount records of `lights` (eye coordinates, at most phMaxLights are looked at)
// under the global settings.
phLightingResult phEvaluateLighting(const Vector3& P, const Vector3& N, const phMaterial& material,
                                    const phGlobalLighting& global, const phLight* lights,
                                    int lightCount);

// What the shaders can output: the lit colour, which is the designed picture, or one of the
// values the model computes on its way there, drawn as a colour.
enum class phView {
    LitColour,
    Normal,          // N, each component mapped from -1..1 to 0..1
    NdotL,           // max(N.L, 0) of the chosen light, as grey
    SpecularCosine,  // k of the chosen light (N.H or R.V, as the halfway switch chooses), as grey
    Spot,            // spot factor of the chosen light, as grey
    Attenuation,     // attenuation of the chosen light, as grey
    LightAlone,      // the chosen light's contribution f * (a + diffuse + s) alone
    Fresnel,         // F of the chosen light
};

struct phViewInfo {
    phView view;
    const char* name;   // its name on the command line
    const char* label;  // its name in the panel
    const char*
        block;  // the code block of "Lumora.glsl" that computes it; null for the lit colour
};
constexpr int phViewCount = 8;
extern const phViewInfo phViews[phViewCount];  // in the order of phView
// The view of that name, or null.
const phViewInfo* phFindView(const std::string& name);
const phViewInfo& phViewOf(phView view);

// The colour the view shows for the model's result, with `light` (an index into Lights) the
// light that the views of one light show; clamped to 0..1. Black for a light without values.
Vector3 phViewColour(phView view, const phLightingResult& result, int light);
