#pragma once
// A model of the learner's own, read from an OBJ file and its MTL files into plain records that
// the scene can upload as they are: positions, normals, texture coordinates, 32-bit indices and
// one part per material. No OpenGL. Every index, count and number is checked here, so that a
// model that leaves this module can be drawn; one that cannot is refused with one message that
// names the file and the line.

#include "math/Vector3.h"
#include "model/ModelLimits.h"
#include "model/ModelTexture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An MTL material in the lighting model's terms, as the file gives it.
struct ModelMaterial {
    std::string name;
    Vector3 ambient;        // Ka
    Vector3 diffuse;        // Kd
    Vector3 specular;       // Ks
    Vector3 emissive;       // Ke
    double exponent = 0.0;  // Ns
    // map_Kd, as a path to open: relative names are taken from the MTL file's folder. Empty
    // when the material has none.
    std::string diffuseTexture;
    int texture = -1;  // into ObjModel::textures, or -1: none, or none that could be read
};

// A run of triangles drawn with one material: indices [firstIndex, firstIndex + indexCount).
struct ModelPart {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    int material = -1;  // into ObjModel::materials, or -1: the file names none
};

struct ObjModel {
    std::vector<float> positions;   // x, y, z per vertex
    std::vector<float> normals;     // x, y, z per vertex, unit length
    std::vector<float> texcoords;   // u, v per vertex; empty when the file has none for a face
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise as in the file
    std::vector<ModelPart> parts;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> textures;
    bool normalsComputed = false;  // the file had none for some face: smooth normals were made
    // What was missing but let the model be drawn without it (an MTL file, a material), one
    // line each, for the window to show.
    std::vector<std::string> notes;

    size_t vertexCount() const { return positions.size() / 3; }
};

// Reads the OBJ file and the MTL files it names (from its folder). False, with one message
// naming the file and the line, when the model cannot be drawn; the model is then empty.
bool loadObjModel(const std::string& path, ObjModel& model, std::string& error);

// Reads an MTL file that an OBJ file names, at the path given.
using MaterialFileReader =
    std::function<FileLookup(const std::string& path, std::string& text, std::string& error)>;

// The model from OBJ text already read, without its textures: `name` is used in messages,
// `folder` (empty or ending in '/') is put before the names of MTL files and textures.
bool parseObjModel(std::string text, const std::string& name, const std::string& folder,
                   const MaterialFileReader& readMaterialFile, ObjModel& model,
                   std::string& error);
