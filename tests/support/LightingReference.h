#pragma once
// The tests' view of the lighting module's CPU model of the shaders (the colour alone, and the
// spot light's cone), and the camera arithmetic that finds which point of the floor lies under a
// pixel. Pictures of the real program (end-to-end tests) and of the shader file's programs
// (OpenGL tests) are checked against it.

#include "lighting/phLighting.h"
#include "lighting/phMaterial.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"

// Linear RGB, each channel clamped to 0..1.
struct ReferenceColour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// The colour of the surface point P with unit normal N, both in eye coordinates, in the
// material, lit by the first `count` lights (eye coordinates) under the global settings.
ReferenceColour referenceColour(const Vector3& P, const Vector3& N, const phMaterial& material,
                                const phGlobalLighting& global, const phLight* lights, int count);

// The cosine of the angle between the spot light's direction and the ray from the light to the
// point P (eye coordinates), with the light's values as the shader receives them.
double spotCosine(const Vector3& P, const phLight& spot);
// True when the point lies inside the cone of the spot light.
bool insideSpotCone(const Vector3& P, const phLight& spot);

// The camera of a window of the given size: the view and the frustum at the near plane.
struct ReferenceCamera {
    Matrix4 view;
    int width = 800;
    int height = 600;

    // Eye-space point of the floor (world plane y = 0) seen through the centre of the pixel in
    // column x and row y, rows counted from the top; false when that ray misses the plane.
    bool floorPointUnderPixel(int x, int y, Vector3& eyePoint) const;
    // Pixel (column, row from the top) that shows the world point.
    void pixelOf(const Vector3& worldPoint, int& x, int& y) const;
    // The floor's normal in eye coordinates.
    Vector3 floorNormal() const;
};

// The camera of the program for the two view angles, built with the program's own view code.
ReferenceCamera programCamera(double elevation, double azimuth, int width = 800, int height = 600);
