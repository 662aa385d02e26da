/*
 * Computes the lighting of one surface point and keeps the intermediate values. phEvaluateLighting
 * settles the viewer direction and the emissive and global ambient terms, then has lightTerms work
 * out one light at a time and adds its contribution to a sum that is clamped only at the end.
 * phViewColour picks one value out of such a finished result and turns it into a colour. The
 * functions share only the constant table of views, so points can be evaluated in any order.
 */
#include "lighting/phLightingModel.h"

#include <algorithm>
#include <cmath>

namespace {

// A value as a shader receives it through the uniform buffer or an attribute: a float.
Vector3 asFloats(const Vector3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

double clamp01(double value) {
    // The argument order matters for a NaN: std::max(0.0, value) then returns its first argument,
    // so the result is 0.
    return std::min(1.0, std::max(0.0, value));
}

Vector3 clamp01(const Vector3& v) {
    return {clamp01(v.x), clamp01(v.y), clamp01(v.z)};
}

Vector3 grey(double value) {
    return {value, value, value};
}

// x to the power e, where a zero exponent gives 1 even for x = 0 (powOrOne in the shader file).
double powOrOne(double x, double e) {
    return e == 0.0 ? 1.0 : std::pow(x, e);
}

// The vectors and factors are worked out even for a light that does not count, so the views can
// still show them; only the contribution depends on t.used.
phLightTerms lightTerms(const phLight& light, bool counts, const Vector3& P, const Vector3& N,
                        const Vector3& V, const phMaterial& material,
                        const phGlobalLighting& global) {
    phLightTerms t;
    t.used = counts && light.IsEnabled;
    if (light.IsDirectional) {
        t.L = unit(asFloats(light.Position));
    } else {
        // P must differ from the light's position, because the direction is divided by the
        // distance d.
        const Vector3 D = asFloats(light.Position) - P;
        const double d = D.length();
        t.L = (1.0 / d) * D;
        if (light.IsAttenuated) {
            // With factors 1, 0.5 and 0.25 at d = 2 the divisor is 1 + 1 + 1, so att is 1/3. A
            // directional light has no distance and keeps att at 1.
            t.att = 1.0 / (light.ConstantAttenuation + light.LinearAttenuation * d +
                           light.QuadraticAttenuation * d * d);
        }
    }
    if (light.IsSpotLight) {
        t.spotCosine = dot(-t.L, asFloats(light.SpotDirection));
        // The edge of the cone counts as inside. With cutoff 0.5 and exponent 2, a cosine of 0.8
        // gives 0.64 and one of 0.4 gives 0.
        t.spot =
            t.spotCosine >= light.SpotCosCutoff ? powOrOne(t.spotCosine, light.SpotExponent) : 0.0;
    }
    t.f = t.att * t.spot;

    const Vector3 Ma = asFloats(material.AmbientColor);
    const Vector3 Md = asFloats(material.DiffuseColor);
    const Vector3 Ms = asFloats(material.SpecularColor);
    t.NdotL = dot(N, t.L);
    t.H = unit(t.L + V);
    t.R = (2.0 * t.NdotL) * N - t.L;
    t.k = global.UseHalfwayVector ? std::max(dot(N, t.H), 0.0) : std::max(dot(t.R, V), 0.0);
    t.highlight = powOrOne(t.k, material.SpecularExponent);
    t.F = Ms;
    if (material.UseFresnel) {
        // For dot(L, H) = 0.5 this is 0.5^5 = 0.03125, which lifts an Ms component of 0.2 to
        // 0.225.
        const double grazing = std::pow(1.0 - std::max(dot(t.L, t.H), 0.0), 5.0);
        t.F = Ms + grazing * (Vector3(1.0, 1.0, 1.0) - Ms);
    }
    // The highlight needs its own test for a light behind the surface: k can be positive there,
    // and an exponent of 0 makes the highlight 1 everywhere.
    t.specularLit = global.EnableSpecular && t.NdotL > 0.0;

    if (global.EnableAmbient) {
        t.a = times(asFloats(light.AmbientColor), Ma);
    }
    if (global.EnableDiffuse) {
        t.diffuse = std::max(t.NdotL, 0.0) * times(asFloats(light.DiffuseColor), Md);
    }
    if (t.specularLit) {
        t.s = t.highlight * times(asFloats(light.SpecularColor), t.F);
    }
    if (t.used) {
        t.contribution = t.f * (t.a + t.diffuse + t.s);
    }
    return t;
}

}  // namespace

phLightingResult phEvaluateLighting(const Vector3& P, const Vector3& N, const phMaterial& material,
                                    const phGlobalLighting& global, const phLight* lights,
                                    int lightCount) {
    phLightingResult result;
    result.P = P;
    result.N = N;
    result.V = global.LocalViewer ? unit(-P) : Vector3(0.0, 0.0, 1.0);
    if (global.EnableEmissive) {
        result.E = asFloats(material.EmissiveColor);
    }
    if (global.EnableAmbient) {
        result.A = times(asFloats(global.GlobalAmbientColor), asFloats(material.AmbientColor));
    }
    result.sum = result.E + result.A;
    // Keeps the loop inside result.lights: a count of -3 becomes 0 and one of 20 becomes
    // phMaxLights.
    result.lightCount = std::min(std::max(lightCount, 0), phMaxLights);
    for (int i = 0; i < result.lightCount; ++i) {
        result.lights[i] =
            lightTerms(lights[i], i < global.NumLights, P, N, result.V, material, global);
        result.sum = result.sum + result.lights[i].contribution;
    }
    result.colour = clamp01(result.sum);
    return result;
}

const phViewInfo phViews[phViewCount] = {
    {phView::LitColour, "lit", "lit colour", nullptr},
    {phView::Normal, "normal", "normal N as a colour", "view_normal"},
    {phView::NdotL, "ndotl", "N.L of one light", "view_NdotL"},
    {phView::SpecularCosine, "specular-cosine", "N.H or R.V of one light", "view_k"},
    {phView::Spot, "spot", "spot factor of one light", "view_spot"},
    {phView::Attenuation, "attenuation", "attenuation of one light", "view_att"},
    {phView::LightAlone, "light", "one light alone", "view_oneLight"},
    {phView::Fresnel, "fresnel", "Fresnel factor F of one light", "view_F"},
};

const phViewInfo* phFindView(const std::string& name) {
    for (const phViewInfo& info : phViews) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

const phViewInfo& phViewOf(phView view) {
    // The enum value is the index, so the table must keep the order of phView.
    return phViews[static_cast<int>(view)];
}

Vector3 phViewColour(phView view, const phLightingResult& result, int light) {
    if (view == phView::LitColour) {
        return result.colour;
    }
    if (view == phView::Normal) {
        return clamp01(0.5 * result.N + grey(0.5));
    }
    // Tested after the two views that need no light, so those work with any index.
    if (light < 0 || light >= result.lightCount) {
        return {};
    }
    const phLightTerms& t = result.lights[light];
    switch (view) {
        case phView::NdotL:
            return grey(clamp01(t.NdotL));
        case phView::SpecularCosine:
            return grey(clamp01(t.k));
        case phView::Spot:
            return grey(clamp01(t.spot));
        case phView::Attenuation:
            // Attenuation can exceed 1, for instance 2 when the divisor is 0.5, and then shows as
            // plain white.
            return grey(clamp01(t.att));
        case phView::LightAlone:
            return clamp01(t.contribution);
        case phView::Fresnel:
            return clamp01(t.F);
        default:
            return {};
    }
}
