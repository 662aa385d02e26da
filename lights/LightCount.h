#pragma once
// The scene's lights and materials as every module counts them: the shaders are told of four
// lights, three coloured point lights from left to right and the spot light last, and the
// objects wear four materials. Header only, without OpenGL, so that the state file's reader
// counts them as the scene does.

constexpr int kNumLights = 4;                // the lights the shaders are told of
constexpr int kNumPointLights = 3;           // lights 0 to 2, left to right, each with a marker
constexpr int kSpotLight = kNumPointLights;  // the last light
constexpr int kNumMaterials = 4;             // floor and ring, ripple, bars, ellipsoid
