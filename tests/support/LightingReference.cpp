#include "LightingReference.h"

#include "VectorMath.h"
#include "app/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNearDist = 20.0;

// The direction of the spot light as the shader receives it: single precision.
Vector3 asFloats(const Vector3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

double clamp01(double value) {
    return std::min(1.0, std::max(0.0, value));
}

}  // namespace

double spotCosine(const Vector3& P, const phLight& spot) {
    const Vector3 L = unit(asFloats(spot.Position) - P);
    return dot(-L, asFloats(spot.SpotDirection));
}

bool insideSpotCone(const Vector3& P, const phLight& spot) {
    return spotCosine(P, spot) >= spot.SpotCosCutoff;
}

ReferenceColour referenceColour(const Vector3& P, const Vector3& N, const phMaterial& material,
                                const phGlobalLighting& global, const phLight* lights, int count) {
    const Vector3 V = global.LocalViewer ? unit(-P) : Vector3(0.0, 0.0, 1.0);
    const Vector3 Ma = asFloats(material.AmbientColor);
    const Vector3 Md = asFloats(material.DiffuseColor);
    const Vector3 Ms = asFloats(material.SpecularColor);
    const double n = material.SpecularExponent;

    Vector3 colour = global.EnableEmissive ? asFloats(material.EmissiveColor) : Vector3();
    if (global.EnableAmbient) {
        colour = colour + times(asFloats(global.GlobalAmbientColor), Ma);
    }
    for (int i = 0; i < std::min(count, global.NumLights); ++i) {
        const phLight& light = lights[i];
        if (!light.IsEnabled) {
            continue;
        }
        Vector3 L;
        double attenuation = 1.0;
        if (light.IsDirectional) {
            L = unit(asFloats(light.Position));
        } else {
            const Vector3 D = asFloats(light.Position) - P;
            const double d = D.length();
            L = (1.0 / d) * D;
            if (light.IsAttenuated) {
                attenuation = 1.0 / (light.ConstantAttenuation + light.LinearAttenuation * d +
                                     light.QuadraticAttenuation * d * d);
            }
        }
        double spot = 1.0;
        if (light.IsSpotLight) {
            const double c = dot(-L, asFloats(light.SpotDirection));
            spot = c >= light.SpotCosCutoff ? std::pow(c, light.SpotExponent) : 0.0;
        }

        Vector3 term;
        if (global.EnableAmbient) {
            term = term + times(asFloats(light.AmbientColor), Ma);
        }
        const double NdotL = dot(N, L);
        if (global.EnableDiffuse) {
            term = term + std::max(NdotL, 0.0) * times(asFloats(light.DiffuseColor), Md);
        }
        if (global.EnableSpecular && NdotL > 0.0) {
            const Vector3 H = unit(L + V);
            double k;
            if (global.UseHalfwayVector) {
                k = std::max(dot(N, H), 0.0);
            } else {
                const Vector3 R = (2.0 * NdotL) * N - L;
                k = std::max(dot(R, V), 0.0);
            }
            Vector3 F = Ms;
            if (material.UseFresnel) {
                const double grazing = std::pow(1.0 - std::max(dot(L, H), 0.0), 5.0);
                F = Ms + grazing * (Vector3(1.0, 1.0, 1.0) - Ms);
            }
            const double highlight = n == 0.0 ? 1.0 : std::pow(k, n);
            term = term + highlight * times(asFloats(light.SpecularColor), F);
        }
        colour = colour + (attenuation * spot) * term;
    }
    return {clamp01(colour.x), clamp01(colour.y), clamp01(colour.z)};
}

bool ReferenceCamera::floorPointUnderPixel(int x, int y, Vector3& eyePoint) const {
    const FrustumHalfExtents half = frustumHalfExtents(width, height);
    // OpenGL counts window rows from the bottom; the pixel centre is half a pixel in.
    const double ndcX = 2.0 * (x + 0.5) / width - 1.0;
    const double ndcY = 2.0 * (height - y - 0.5) / height - 1.0;
    const Vector3 ray(ndcX * half.halfWidth, ndcY * half.halfHeight, -kNearDist);
    const Vector3 planePoint = view.transformPoint(Vector3(0.0, 0.0, 0.0));
    const Vector3 normal = floorNormal();
    const double along = dot(ray, normal);
    if (along == 0.0) {
        return false;
    }
    const double t = dot(planePoint, normal) / along;
    if (t <= 0.0) {
        return false;
    }
    eyePoint = t * ray;
    return true;
}

void ReferenceCamera::pixelOf(const Vector3& worldPoint, int& x, int& y) const {
    const FrustumHalfExtents half = frustumHalfExtents(width, height);
    const Vector3 eye = view.transformPoint(worldPoint);
    const double ndcX = kNearDist * eye.x / (-eye.z * half.halfWidth);
    const double ndcY = kNearDist * eye.y / (-eye.z * half.halfHeight);
    x = static_cast<int>(std::floor((ndcX + 1.0) / 2.0 * width));
    y = height - 1 - static_cast<int>(std::floor((ndcY + 1.0) / 2.0 * height));
}

Vector3 ReferenceCamera::floorNormal() const {
    return unit(view.transformDirection(Vector3(0.0, 1.0, 0.0)));
}

ReferenceCamera programCamera(double elevation, double azimuth, int width, int height) {
    const double savedElevation = viewElevation;
    const double savedAzimuth = viewAzimuth;
    viewElevation = elevation;
    viewAzimuth = azimuth;
    updateViewMatrix();
    ReferenceCamera camera;
    camera.view = viewMatrix;
    camera.width = width;
    camera.height = height;
    viewElevation = savedElevation;
    viewAzimuth = savedAzimuth;
    updateViewMatrix();
    return camera;
}
