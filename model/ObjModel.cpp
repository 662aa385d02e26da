#include "model/ObjModel.h"

#include "console_text/ConsoleText.h"
#include "model/ObjText.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <map>
#include <set>
#include <sstream>
#include <streambuf>
#include <unordered_map>

namespace {

// The parser reads a stream: this one reads the text in place, without a copy.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(const std::string& text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file named in a model's file, found from that file's folder; names written with
// backslashes between folders, as they often are, are read with slashes.
std::string joined(const std::string& folder, std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return !name.empty() && name[0] == '/' ? name : folder + name;
}

size_t lineOf(const std::vector<ObjTextName>& names, const std::string& name) {
    for (const ObjTextName& entry : names) {
        if (entry.name == name) {
            return entry.line;
        }
    }
    return 0;
}

std::string atLine(const std::string& name, size_t line) {
    return line == 0 ? name : name + ", line " + std::to_string(line);
}

// Reads the MTL files for the parser: each is checked line by line first, and a missing one
// is noted, not a fault. A fault stops every later file.
class MaterialFiles : public tinyobj::MaterialReader {
public:
    MaterialFiles(const std::string& objName, const std::string& folder, const ObjTextScan& scan,
                  const MaterialFileReader& read)
        : objName_(objName), folder_(folder), scan_(scan), read_(read) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string*, std::string*) override {
        if (!fault.empty()) {
            return false;
        }
        const std::string path = joined(folder_, name);
        const std::string where = atLine(objName_, lineOf(scan_.materialFiles, name));
        std::string text;
        std::string why;
        const FileLookup lookup = read_(path, text, why);
        if (lookup == FileLookup::Missing) {
            // Named again, it is still missing: one note says so.
            if (missing_.insert(path).second) {
                notes.push_back(where + ": the material file " + path +
                                " is missing; the model is drawn without it");
            }
            return false;
        }
        if (lookup == FileLookup::Refused) {
            fault = path + " (" + where + "): " + why;
            return false;
        }
        if (!scanMtlText(text, why)) {
            fault = path + ", " + why;
            return false;
        }
        std::string warning;
        TextBuffer buffer(text);
        std::istream stream(&buffer);
        const size_t before = materials->size();
        tinyobj::LoadMtl(names, materials, &stream, &warning, nullptr);
        if (!warning.empty()) {
            fault = path + ": " + firstLine(warning);
            return false;
        }
        folders.resize(materials->size(), folderOf(path));
        (void)before;
        return true;
    }

    std::string fault;
    std::vector<std::string> notes;
    std::vector<std::string> folders;  // each material's file's folder, for its textures

private:
    const std::string& objName_;
    const std::string& folder_;
    const ObjTextScan& scan_;
    const MaterialFileReader& read_;
    std::set<std::string> missing_;
};

// The parser's warnings that the checks before it have already answered: a material file that
// could not be read (noted, or refused) and a material that no file has (noted below).
bool onlyAnsweredWarnings(const std::string& warnings, std::string& other) {
    std::istringstream lines(warnings);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string missing = "' ] not found in .mtl";
        const bool answered =
            line.empty() || line == "Failed to load material file(s). Use default material." ||
            (line.rfind("material [ '", 0) == 0 && line.size() > missing.size() &&
             line.compare(line.size() - missing.size(), missing.size(), missing) == 0);
        if (!answered) {
            other = line;
            return false;
        }
    }
    return true;
}

bool finite(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 colour(const tinyobj::real_t values[3]) {
    return {values[0], values[1], values[2]};
}

// One corner's vertex: the indices of its position, texture coordinate and normal.
struct Corner {
    int position;
    int texcoord;
    int normal;
    bool operator==(const Corner& other) const {
        return position == other.position && texcoord == other.texcoord && normal == other.normal;
    }
};

struct CornerHash {
    size_t operator()(const Corner& c) const {
        return (size_t(uint32_t(c.position)) * 0x9E3779B97F4A7C15ull) ^
               (size_t(uint32_t(c.texcoord)) * 0xC2B2AE3D27D4EB4Full) ^ size_t(uint32_t(c.normal));
    }
};

// A unit vector, or straight up when it has no direction.
void putUnit(double x, double y, double z, std::vector<float>& out) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0) || !std::isfinite(length)) {
        out.insert(out.end(), {0.0f, 1.0f, 0.0f});
        return;
    }
    out.insert(out.end(), {float(x / length), float(y / length), float(z / length)});
}

// The parser's records to the model's, every index and count checked on the way.
bool convert(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::shape_t>& shapes,
             size_t materialCount, ObjModel& model, std::string& why) {
    const auto& v = attrib.vertices;
    const auto& vn = attrib.normals;
    const auto& vt = attrib.texcoords;
    if (v.size() % 3 != 0 || vn.size() % 3 != 0 || vt.size() % 2 != 0) {
        why = "the parser gave vertex data of an odd length";
        return false;
    }
    if (!finite(v.data(), v.size()) || !finite(vn.data(), vn.size()) ||
        !finite(vt.data(), vt.size())) {
        why = "a number is not finite";
        return false;
    }
    const long long positions = static_cast<long long>(v.size() / 3);
    const long long normals = static_cast<long long>(vn.size() / 3);
    const long long texcoords = static_cast<long long>(vt.size() / 2);

    // Every corner is checked once and decides whether all corners have normals and texture
    // coordinates: only then are the file's used.
    bool allNormals = true;
    bool allTexcoords = true;
    for (const tinyobj::shape_t& shape : shapes) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        size_t corners = 0;
        for (unsigned char count : mesh.num_face_vertices) {
            corners += count;
            if (count < 3) {
                why = "the parser gave a face of fewer than 3 corners";
                return false;
            }
        }
        if (corners != mesh.indices.size() ||
            mesh.material_ids.size() != mesh.num_face_vertices.size()) {
            why = "the parser's face counts do not match its corners";
            return false;
        }
        for (const tinyobj::index_t& index : mesh.indices) {
            if (index.vertex_index < 0 || index.vertex_index >= positions ||
                index.normal_index >= normals || index.texcoord_index >= texcoords ||
                index.normal_index < -1 || index.texcoord_index < -1) {
                why = "the parser gave an index out of range";
                return false;
            }
            allNormals = allNormals && index.normal_index >= 0;
            allTexcoords = allTexcoords && index.texcoord_index >= 0;
        }
        for (int material : mesh.material_ids) {
            if (material < -1 || material >= static_cast<long long>(materialCount)) {
                why = "the parser gave a material out of range";
                return false;
            }
        }
    }

    // Triangles as fans of each face, gathered by material so that each part is one run.
    std::map<int, std::vector<uint32_t>> byMaterial;
    std::vector<int> materialOrder;
    std::unordered_map<Corner, uint32_t, CornerHash> vertices;
    std::vector<int> positionOf;  // each vertex's position index
    auto vertexOf = [&](const tinyobj::index_t& index) {
        const Corner corner{index.vertex_index, allTexcoords ? index.texcoord_index : -1,
                            allNormals ? index.normal_index : -1};
        const auto [entry, added] =
            vertices.emplace(corner, static_cast<uint32_t>(positionOf.size()));
        if (added) {
            positionOf.push_back(corner.position);
            const size_t p = size_t(corner.position) * 3;
            model.positions.insert(model.positions.end(), {v[p], v[p + 1], v[p + 2]});
            if (allNormals) {
                const size_t n = size_t(corner.normal) * 3;
                putUnit(vn[n], vn[n + 1], vn[n + 2], model.normals);
            }
            if (allTexcoords) {
                const size_t t = size_t(corner.texcoord) * 2;
                model.texcoords.insert(model.texcoords.end(), {vt[t], vt[t + 1]});
            }
        }
        return entry->second;
    };
    for (const tinyobj::shape_t& shape : shapes) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        size_t first = 0;
        for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
            const size_t count = mesh.num_face_vertices[face];
            const int material = mesh.material_ids[face];
            auto [entry, added] = byMaterial.try_emplace(material);
            if (added) {
                materialOrder.push_back(material);
            }
            const uint32_t a = vertexOf(mesh.indices[first]);
            for (size_t corner = 1; corner + 1 < count; ++corner) {
                const uint32_t b = vertexOf(mesh.indices[first + corner]);
                const uint32_t c = vertexOf(mesh.indices[first + corner + 1]);
                entry->second.insert(entry->second.end(), {a, b, c});
            }
            first += count;
        }
    }
    for (int material : materialOrder) {
        std::vector<uint32_t>& indices = byMaterial[material];
        model.parts.push_back({static_cast<uint32_t>(model.indices.size()),
                               static_cast<uint32_t>(indices.size()), material});
        model.indices.insert(model.indices.end(), indices.begin(), indices.end());
        std::vector<uint32_t>().swap(indices);
    }

    if (!allNormals) {
        // Smooth normals: each position gets the sum of its triangles' normals, weighted by
        // their areas, and every vertex at that position shares it.
        model.normalsComputed = true;
        std::vector<double> sums(v.size(), 0.0);
        for (size_t i = 0; i + 2 < model.indices.size(); i += 3) {
            const float* p0 = &model.positions[size_t(model.indices[i]) * 3];
            const float* p1 = &model.positions[size_t(model.indices[i + 1]) * 3];
            const float* p2 = &model.positions[size_t(model.indices[i + 2]) * 3];
            const double e1[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1],
                                  double(p1[2]) - p0[2]};
            const double e2[3] = {double(p2[0]) - p0[0], double(p2[1]) - p0[1],
                                  double(p2[2]) - p0[2]};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            for (size_t k = 0; k < 3; ++k) {
                double* sum = &sums[size_t(positionOf[model.indices[i + k]]) * 3];
                sum[0] += n[0];
                sum[1] += n[1];
                sum[2] += n[2];
            }
        }
        model.normals.reserve(model.positions.size());
        for (int position : positionOf) {
            const double* sum = &sums[size_t(position) * 3];
            putUnit(sum[0], sum[1], sum[2], model.normals);
        }
    }
    return true;
}

}  // namespace

bool parseObjModel(std::string text, const std::string& name, const std::string& folder,
                   const MaterialFileReader& readMaterialFile, ObjModel& model,
                   std::string& error) {
    model = ObjModel();
    ObjTextScan scan;
    std::string why;
    if (!scanObjText(text, scan, why)) {
        error = escapedForConsole(name + ", " + why);
        return false;
    }
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
    std::string faults;
    MaterialFiles materialFiles(name, folder, scan, readMaterialFile);
    TextBuffer buffer(text);
    std::istream stream(&buffer);
    // Faces stay whole: they become fans of triangles below, whatever their corners.
    const bool parsed = tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &faults, &stream,
                                         &materialFiles, false, false);
    std::string other;
    if (!materialFiles.fault.empty()) {
        error = materialFiles.fault;
    } else if (!parsed || !faults.empty()) {
        error =
            name + ": " + firstLine(faults.empty() ? std::string("it cannot be read") : faults);
    } else if (!onlyAnsweredWarnings(warnings, other)) {
        error = name + ": " + other;
    } else if (!convert(attrib, shapes, materials.size(), model, why)) {
        error = name + ": " + why;
    }
    if (!error.empty()) {
        model = ObjModel();
        error = escapedForConsole(error);
        return false;
    }

    std::set<std::string> known;
    for (size_t i = 0; i < materials.size(); ++i) {
        const tinyobj::material_t& from = materials[i];
        ModelMaterial material;
        material.name = from.name;
        material.ambient = colour(from.ambient);
        material.diffuse = colour(from.diffuse);
        material.specular = colour(from.specular);
        material.emissive = colour(from.emission);
        material.exponent = from.shininess;
        if (!from.diffuse_texname.empty()) {
            material.diffuseTexture =
                joined(i < materialFiles.folders.size() ? materialFiles.folders[i] : folder,
                       from.diffuse_texname);
        }
        if (!finite(material.ambient) || !finite(material.diffuse) || !finite(material.specular) ||
            !finite(material.emissive) || !std::isfinite(material.exponent)) {
            model = ObjModel();
            error = escapedForConsole(name + ": the material " + from.name +
                                      " has a number that is not finite");
            return false;
        }
        known.insert(from.name);
        model.materials.push_back(material);
    }
    for (const std::string& note : materialFiles.notes) {
        model.notes.push_back(escapedForConsole(note));
    }
    std::set<std::string> noted;
    for (const ObjTextName& use : scan.materialUses) {
        if (known.count(use.name) == 0 && noted.insert(use.name).second) {
            model.notes.push_back(
                escapedForConsole(atLine(name, use.line) + ": the material " + use.name +
                                  " is in no material file; its faces are drawn without it"));
        }
    }
    return true;
}

bool loadObjModel(const std::string& path, ObjModel& model, std::string& error) {
    model = ObjModel();
    std::string text;
    std::string why;
    if (readModelFile(path, kMaxModelFileBytes, text, why) != FileLookup::Read) {
        error = escapedForConsole(path + ": " + why);
        return false;
    }
    const MaterialFileReader fromDisk = [](const std::string& file, std::string& bytes,
                                           std::string& reason) {
        return readModelFile(file, kMaxMaterialFileBytes, bytes, reason);
    };
    if (!parseObjModel(std::move(text), path, folderOf(path), fromDisk, model, error)) {
        return false;
    }
    // Each texture is read once, however many materials name it.
    std::map<std::string, int> read;
    for (ModelMaterial& material : model.materials) {
        if (material.diffuseTexture.empty()) {
            continue;
        }
        const auto known = read.find(material.diffuseTexture);
        if (known != read.end()) {
            material.texture = known->second;
            continue;
        }
        std::string bytes;
        ModelImage image;
        const FileLookup lookup =
            readModelFile(material.diffuseTexture, kMaxTextureFileBytes, bytes, why);
        if (lookup == FileLookup::Missing) {
            model.notes.push_back(escapedForConsole(
                "the texture " + material.diffuseTexture + " of the material " + material.name +
                " is missing; the material is drawn without it"));
            read[material.diffuseTexture] = -1;
            continue;
        }
        if (lookup == FileLookup::Read && isJpegImage(bytes)) {
            model.notes.push_back(escapedForConsole(
                "the texture " + material.diffuseTexture + " of the material " + material.name +
                " is a JPEG image, which is not read; the material is drawn without it"));
            read[material.diffuseTexture] = -1;
            continue;
        }
        if (lookup == FileLookup::Refused || !decodeModelImage(bytes, image, why)) {
            error = escapedForConsole("the texture " + material.diffuseTexture + " of " + path +
                                      ": " + why);
            model = ObjModel();
            return false;
        }
        material.texture = static_cast<int>(model.textures.size());
        read[material.diffuseTexture] = material.texture;
        model.textures.push_back(std::move(image));
    }
    return true;
}
