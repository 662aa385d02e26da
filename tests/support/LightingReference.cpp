/*
 * Gives tests the lighting module's CPU result for a surface point, and converts between window
 * pixels and points of the floor. The view in a ReferenceCamera is a copy, so later changes to the
 * program's view do not reach it. Points found by floorPointUnderPixel are in eye coordinates, as
 * referenceColour expects them.
 */
#include "LightingReference.h"

#include "camera/Camera.h"
#include "lighting/phLightingModel.h"

#include <cmath>

namespace {

constexpr double kNearDist = 20.0;

}  // namespace

// The normal and the material are fillers: only the spotCosine of the single light is read from
// the result.
double spotCosine(const Vector3& P, const phLight& spot) {
    phGlobalLighting global;
    global.NumLights = 1;
    return phEvaluateLighting(P, Vector3(0.0, 0.0, 1.0), phMaterial(), global, &spot, 1)
        .lights[0]
        .spotCosine;
}

bool insideSpotCone(const Vector3& P, const phLight& spot) {
    return spotCosine(P, spot) >= spot.SpotCosCutoff;
}

ReferenceColour referenceColour(const Vector3& P, const Vector3& N, const phMaterial& material,
                                const phGlobalLighting& global, const phLight* lights, int count) {
    const Vector3 colour = phEvaluateLighting(P, N, material, global, lights, count).colour;
    return {colour.x, colour.y, colour.z};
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
    // Scales the ray until it meets the plane; zero or less means that the floor is not ahead of
    // the eye through this pixel.
    const double t = dot(planePoint, normal) / along;
    if (t <= 0.0) {
        return false;
    }
    eyePoint = t * ray;
    return true;
}

// Needs a point in front of the eye (negative eye z). The result is not limited to the window. A
// point on the view axis at 800 by 600 gives x = 400 and y = 299.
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
    // Must follow the copy, since it rebuilds viewMatrix from the restored angles.
    updateViewMatrix();
    return camera;
}
