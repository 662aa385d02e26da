#pragma once
// Material record, handed to the shaders as constant generic vertex attributes 3 to 8
// (lighting/ShaderInterface.h). The
// scene's materials and light markers are such records; each is loaded just before its draw.

#include "math/Vector3.h"

struct phMaterial {
    Vector3 EmissiveColor{0.0, 0.0, 0.0};  // attribute 3
    Vector3 AmbientColor{0.0, 0.0, 0.0};   // attribute 4
    Vector3 DiffuseColor{0.0, 0.0, 0.0};   // attribute 5
    Vector3 SpecularColor{0.0, 0.0, 0.0};  // attribute 6
    float SpecularExponent = 0.0f;         // attribute 7
    bool UseFresnel = false;               // attribute 8, as 1.0 or 0.0

    // Sets the six attributes; changes no binding.
    void load() const;
};
