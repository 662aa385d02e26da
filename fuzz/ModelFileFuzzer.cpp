// Fuzz target of the model reader: the bytes up to the first NUL are an OBJ file and the rest,
// when there is a NUL, the MTL file of every name it gives (without one, every MTL file is
// missing). Any bytes must be read to an end without a fault; a model that is refused says why
// on one line that names the file; and a model that is read can be drawn as it is: every index
// names a vertex, the parts cover the indices, every number is finite and every normal of unit
// length.

#include "FuzzRequire.h"
#include "model/ObjModel.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    const std::string obj = bytes.substr(0, split);
    const bool hasMtl = split != std::string::npos;
    const std::string mtl = hasMtl ? bytes.substr(split + 1) : std::string();
    const MaterialFileReader read = [&](const std::string&, std::string& text, std::string&) {
        text = mtl;
        return hasMtl ? FileLookup::Read : FileLookup::Missing;
    };
    ObjModel model;
    std::string error;
    if (!parseObjModel(obj, "fuzz.obj", "", read, model, error)) {
        require(!error.empty() && error.find('\n') == std::string::npos);
        require(error.rfind("fuzz.obj", 0) == 0 || (hasMtl && !error.empty()));
        require(model.positions.empty() && model.indices.empty() && model.parts.empty());
        return 0;
    }
    const size_t vertices = model.vertexCount();
    require(vertices > 0 && model.positions.size() == vertices * 3);
    require(model.normals.size() == vertices * 3);
    require(model.texcoords.empty() || model.texcoords.size() == vertices * 2);
    require(!model.indices.empty() && model.indices.size() % 3 == 0);
    require(model.indices.size() / 3 <= kMaxModelTriangles);
    for (uint32_t index : model.indices) {
        require(index < vertices);
    }
    size_t covered = 0;
    for (const ModelPart& part : model.parts) {
        require(part.firstIndex == covered && part.indexCount % 3 == 0);
        require(part.material >= -1 && part.material < static_cast<int>(model.materials.size()));
        covered += part.indexCount;
    }
    require(covered == model.indices.size());
    for (const std::vector<float>* values : {&model.positions, &model.normals, &model.texcoords}) {
        for (float value : *values) {
            require(std::isfinite(value));
        }
    }
    for (size_t i = 0; i < model.normals.size(); i += 3) {
        const double length = std::sqrt(double(model.normals[i]) * model.normals[i] +
                                        double(model.normals[i + 1]) * model.normals[i + 1] +
                                        double(model.normals[i + 2]) * model.normals[i + 2]);
        require(std::fabs(length - 1.0) < 1e-5);
    }
    for (const ModelMaterial& material : model.materials) {
        require(std::isfinite(material.exponent) && material.exponent >= 0.0);
        require(material.texture == -1);
    }
    for (const std::string& note : model.notes) {
        require(note.find('\n') == std::string::npos);
    }
    return 0;
}
