#pragma once
// The numbers the program and the shader file "Lumora.glsl" agree on: the generic vertex
// attribute locations its vertex shaders declare and the binding points of its two uniform
// blocks. The meshes, the materials and the lighting module use these names; a test reads the
// shader file and checks that it declares the same.

// Per-vertex arrays of the meshes.
constexpr int kPositionAttribute = 0;
constexpr int kNormalAttribute = 1;
constexpr int kTexCoordsAttribute = 2;
// A material, as constant attributes set before each draw.
constexpr int kEmissiveAttribute = 3;
constexpr int kAmbientAttribute = 4;
constexpr int kDiffuseAttribute = 5;
constexpr int kSpecularAttribute = 6;
constexpr int kSpecularExponentAttribute = 7;
constexpr int kUseFresnelAttribute = 8;

// Uniform-buffer binding points of the blocks phGlobal and phLightArray.
constexpr int kGlobalBlockBinding = 0;
constexpr int kLightArrayBlockBinding = 1;
