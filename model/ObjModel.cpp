#include "model/ObjModel.h"

#include "console_text/ConsoleText.h"
#include "files/WholeFile.h"
#include "model/ObjText.h"

#include <tiny_obj_loader.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <streambuf>

namespace {

// The parser reads a stream: this one reads the text in place, without a copy.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(std::string_view text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// The same file read again for the parser, in pieces, from the descriptor that the scan read:
// at most maxBytes, since the file may have grown between the two reads.
class FileBuffer : public std::streambuf {
public:
    FileBuffer(int descriptor, size_t maxBytes)
        : descriptor_(descriptor), left_(maxBytes), piece_(TextLines::kPiece) {}

    std::string fault;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        const long got = readSome(descriptor_, piece_.data(), piece_.size(), fault);
        if (got <= 0) {
            return traits_type::eof();
        }
        if (static_cast<size_t>(got) > left_) {
            fault = "it grew while it was read";
            return traits_type::eof();
        }
        left_ -= static_cast<size_t>(got);
        setg(piece_.data(), piece_.data(), piece_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    int descriptor_;
    size_t left_;
    std::vector<char> piece_;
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

std::string atLine(const std::string& name, size_t line) {
    return line == 0 ? name : name + ", line " + std::to_string(line);
}

// The MTL files of the mtllib lines, read in their order as the parser would read them: of the
// names of one line the first that can be read, each file once. Each is checked line by line
// first; a missing one is noted, not a fault. A fault stops every later file.
struct MaterialFiles {
    std::vector<tinyobj::material_t> materials;
    std::map<std::string, int> names;  // each name's first material
    std::vector<std::string> folders;  // each material's file's folder, for its textures
    std::vector<size_t> readAfter;     // the materials read after each mtllib line
    std::vector<std::string> notes;
    std::string fault;

    bool read(const ObjTextScan& scan, const std::string& objName, const std::string& folder,
              const MaterialFileReader& readFile) {
        std::set<std::string> read;
        std::set<std::string> missing;
        for (const ObjMaterialFileLine& line : scan.materialFiles) {
            for (const std::string& name : line.names) {
                if (read.count(name) > 0) {
                    continue;
                }
                const std::string path = joined(folder, name);
                std::string text;
                std::string why;
                const FileLookup lookup = readFile(path, text, why);
                if (lookup == FileLookup::Missing) {
                    // Named again, it is still missing: one note says so.
                    if (missing.insert(path).second) {
                        notes.push_back(atLine(objName, line.line) + ": the material file " +
                                        path + " is missing; the model is drawn without it");
                    }
                    continue;
                }
                if (lookup == FileLookup::Refused) {
                    fault = path + " (" + atLine(objName, line.line) + "): " + why;
                    return false;
                }
                if (!scanMtlText(text, why)) {
                    fault = path + ", " + why;
                    return false;
                }
                // Whatever the parser warns of is a fault, whatever its words.
                std::string warning;
                std::string error;
                TextBuffer buffer(text);
                std::istream stream(&buffer);
                tinyobj::LoadMtl(&names, &materials, &stream, &warning, &error);
                if (!warning.empty() || !error.empty()) {
                    fault = path + ": " + firstLine(warning.empty() ? error : warning);
                    return false;
                }
                folders.resize(materials.size(), folderOf(path));
                read.insert(name);
                break;
            }
            readAfter.push_back(materials.size());
        }
        return true;
    }

    // The material that a usemtl line names, from the files read above it, or -1.
    int find(const ObjTextScan& scan, size_t use) const {
        const ObjMaterialUse& entry = scan.materialUses[use];
        size_t known = 0;
        for (size_t file = 0; file < scan.materialFiles.size(); ++file) {
            if (scan.materialFiles[file].usesBefore <= use) {
                known = readAfter[file];
            }
        }
        const auto found = names.find(entry.name);
        return entry.name.empty() || found == names.end() || size_t(found->second) >= known
                   ? -1
                   : found->second;
    }
};

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 colour(const tinyobj::real_t values[3]) {
    return {values[0], values[1], values[2]};
}

// A unit vector, or straight up when it has no direction.
void putUnit(double x, double y, double z, std::vector<float>& out) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0) || !std::isfinite(length)) {
        out.insert(out.end(), {0.0f, 1.0f, 0.0f});
        return;
    }
    out.insert(out.end(), {float(x / length), float(y / length), float(z / length)});
}

constexpr uint32_t kNoVertex = std::numeric_limits<uint32_t>::max();

// Makes the model's records from the parser's calls, in the sizes that the scan gave, so that
// nothing grows on the way: the file's vertex data, then for each face corner a vertex (one per
// distinct position, texture coordinate and normal, in the order of first use) and the face's
// fan of triangles, written straight into its material's part. Every index and count is checked
// again here, since the parser reads the file for itself.
class ModelBuilder {
public:
    ModelBuilder(const ObjTextScan& scan, const std::vector<int>& runParts, ObjModel& model)
        : scan_(scan), runParts_(runParts), model_(model) {
        useTexcoords_ = scan.everyCornerTexcoord;
        useNormals_ = scan.everyCornerNormal;
        positions_.reserve(scan.positions * 3);
        if (useTexcoords_) {
            texcoords_.reserve(scan.texcoords * 2);
        }
        if (useNormals_) {
            normals_.reserve(scan.normals * 3);
        }
        firstVertex_.assign(scan.positions, kNoVertex);
        size_t vertices = scan.positions;
        vertices = std::max(vertices, useTexcoords_ ? scan.texcoords : 0);
        vertices = std::max(vertices, useNormals_ ? scan.normals : 0);
        vertices = std::min(vertices, scan.triangles * 3);
        model.positions.reserve(vertices * 3);
        model.normals.reserve(vertices * 3);
        if (useTexcoords_) {
            model.texcoords.reserve(vertices * 2);
        }
        keys_.reserve(vertices);
        nextVertex_.reserve(vertices);
        if (!useNormals_) {
            positionOf_.reserve(vertices);
        }
        model.indices.resize(scan.triangles * 3);
        for (const ModelPart& part : model.parts) {
            cursors_.push_back(part.firstIndex);
        }
    }

    // Whether the vertex data is kept from this parse, and whether faces are made in it.
    void begin(bool keepVertexData, bool makeFaces) {
        keep_ = keepVertexData;
        makeFaces_ = makeFaces;
        counts_[0] = counts_[1] = counts_[2] = 0;
    }

    static tinyobj::callback_t callbacks() {
        tinyobj::callback_t calls;
        calls.vertex_cb = [](void* self, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z,
                             tinyobj::real_t) {
            static_cast<ModelBuilder*>(self)->vertex(0, {x, y, z});
        };
        calls.texcoord_cb = [](void* self, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t) {
            static_cast<ModelBuilder*>(self)->vertex(1, {u, v, 0});
        };
        calls.normal_cb = [](void* self, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z) {
            static_cast<ModelBuilder*>(self)->vertex(2, {x, y, z});
        };
        calls.index_cb = [](void* self, tinyobj::index_t* corners, int count) {
            static_cast<ModelBuilder*>(self)->face(corners, count);
        };
        // Materials are the reader's own (from the scan); with this call the parser does not
        // look the name up and warn that it has none.
        calls.usemtl_cb = [](void*, const char*, int) {};
        return calls;
    }

    // The model once every call has come: false, with the reason, when the parser's calls do
    // not match what the scan found (the file changed between the two reads, or they read a
    // line otherwise).
    bool finish(std::string& why) {
        if (fault_.empty() && face_ != scan_.faces) {
            fault_ = "the parser read another number of faces";
        }
        for (size_t part = 0; fault_.empty() && part < cursors_.size(); ++part) {
            const ModelPart& entry = model_.parts[part];
            if (cursors_[part] != entry.firstIndex + entry.indexCount) {
                fault_ = "the parser read another number of triangles";
            }
        }
        if (!fault_.empty()) {
            why = fault_;
            return false;
        }
        if (!useNormals_) {
            makeSmoothNormals();
        }
        return true;
    }

private:
    void vertex(int kind, std::array<tinyobj::real_t, 3> value) {
        ++counts_[kind];
        if (!keep_ || !fault_.empty() || (kind == 1 && !useTexcoords_) ||
            (kind == 2 && !useNormals_)) {
            return;
        }
        std::vector<float>& into = kind == 0 ? positions_ : kind == 1 ? texcoords_ : normals_;
        const size_t size = kind == 1 ? 2 : 3;
        const size_t most = kind == 0   ? scan_.positions
                            : kind == 1 ? scan_.texcoords
                                        : scan_.normals;
        if (into.size() >= most * size) {
            fault_ = "the parser read more vertex data than the file holds";
            return;
        }
        for (size_t i = 0; i < size; ++i) {
            if (!std::isfinite(value[i])) {
                fault_ = "the parser read a number that is not finite";
                return;
            }
            into.push_back(value[i]);
        }
    }

    // The 0-based index of a corner's raw index, counted back from the data read so far when
    // negative; -1 when it is missing or names nothing.
    long long resolved(int raw, int kind, size_t size) const {
        long long index = raw > 0 ? raw - 1LL : static_cast<long long>(counts_[kind]) + raw;
        return raw == 0 || index < 0 || index >= static_cast<long long>(size) ? -1 : index;
    }

    uint32_t vertexOf(const tinyobj::index_t& corner) {
        const long long position = resolved(corner.vertex_index, 0, positions_.size() / 3);
        const long long texcoord =
            useTexcoords_ ? resolved(corner.texcoord_index, 1, texcoords_.size() / 2) : 0;
        const long long normal =
            useNormals_ ? resolved(corner.normal_index, 2, normals_.size() / 3) : 0;
        if (position < 0 || texcoord < 0 || normal < 0) {
            fault_ = "the parser gave an index out of range";
            return 0;
        }
        const int32_t texcoordKey = useTexcoords_ ? int32_t(texcoord) : -1;
        const int32_t normalKey = useNormals_ ? int32_t(normal) : -1;
        uint32_t& first = firstVertex_[size_t(position)];
        for (uint32_t at = first; at != kNoVertex; at = nextVertex_[at]) {
            if (keys_[at].texcoord == texcoordKey && keys_[at].normal == normalKey) {
                return at;
            }
        }
        const uint32_t vertex = static_cast<uint32_t>(keys_.size());
        keys_.push_back({texcoordKey, normalKey});
        nextVertex_.push_back(first);
        first = vertex;
        const float* p = &positions_[size_t(position) * 3];
        model_.positions.insert(model_.positions.end(), {p[0], p[1], p[2]});
        if (useNormals_) {
            const float* n = &normals_[size_t(normal) * 3];
            putUnit(n[0], n[1], n[2], model_.normals);
        } else {
            positionOf_.push_back(uint32_t(position));
        }
        if (useTexcoords_) {
            const float* t = &texcoords_[size_t(texcoord) * 2];
            model_.texcoords.insert(model_.texcoords.end(), {t[0], t[1]});
        }
        return vertex;
    }

    void face(const tinyobj::index_t* corners, int count) {
        if (!makeFaces_ || !fault_.empty()) {
            return;
        }
        while (run_ + 1 < runParts_.size() && scan_.materialUses[run_].firstFace <= face_) {
            ++run_;
        }
        ++face_;
        const int part = runParts_[run_];
        if (count < 3 || size_t(count) > kMaxFaceCorners || part < 0 ||
            cursors_[size_t(part)] + 3 * size_t(count - 2) >
                model_.parts[size_t(part)].firstIndex + model_.parts[size_t(part)].indexCount) {
            fault_ = "the parser read a face otherwise";
            return;
        }
        uint32_t* into = &model_.indices[cursors_[size_t(part)]];
        const uint32_t a = vertexOf(corners[0]);
        uint32_t b = vertexOf(corners[1]);
        for (int corner = 2; corner < count && fault_.empty(); ++corner) {
            const uint32_t c = vertexOf(corners[corner]);
            into[0] = a;
            into[1] = b;
            into[2] = c;
            into += 3;
            b = c;
        }
        cursors_[size_t(part)] += 3 * size_t(count - 2);
    }

    // Smooth normals: each position gets the sum of its triangles' normals, weighted by their
    // areas, and every vertex at that position shares it.
    void makeSmoothNormals() {
        model_.normalsComputed = true;
        std::vector<double> sums(positions_.size(), 0.0);
        const std::vector<uint32_t>& indices = model_.indices;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const float* p0 = &model_.positions[size_t(indices[i]) * 3];
            const float* p1 = &model_.positions[size_t(indices[i + 1]) * 3];
            const float* p2 = &model_.positions[size_t(indices[i + 2]) * 3];
            const double e1[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1],
                                  double(p1[2]) - p0[2]};
            const double e2[3] = {double(p2[0]) - p0[0], double(p2[1]) - p0[1],
                                  double(p2[2]) - p0[2]};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            for (size_t k = 0; k < 3; ++k) {
                double* sum = &sums[size_t(positionOf_[indices[i + k]]) * 3];
                sum[0] += n[0];
                sum[1] += n[1];
                sum[2] += n[2];
            }
        }
        for (uint32_t position : positionOf_) {
            const double* sum = &sums[size_t(position) * 3];
            putUnit(sum[0], sum[1], sum[2], model_.normals);
        }
    }

    struct Key {
        int32_t texcoord;
        int32_t normal;
    };

    const ObjTextScan& scan_;
    const std::vector<int>& runParts_;
    ObjModel& model_;
    bool useTexcoords_ = false;
    bool useNormals_ = false;
    bool keep_ = true;
    bool makeFaces_ = true;
    size_t counts_[3] = {0, 0, 0};
    // The file's vertex data, as the parser read it.
    std::vector<float> positions_;
    std::vector<float> texcoords_;
    std::vector<float> normals_;
    // The vertices made so far at each position, as a list through nextVertex_.
    std::vector<uint32_t> firstVertex_;
    std::vector<uint32_t> nextVertex_;
    std::vector<Key> keys_;
    std::vector<uint32_t> positionOf_;  // each vertex's position, when normals are made
    size_t face_ = 0;
    size_t run_ = 0;
    std::vector<size_t> cursors_;  // where each part's next triangle goes
    std::string fault_;
};

// The parts of the model, in the order in which their materials are first drawn, sized from the
// triangles of each run of faces (the faces above the first usemtl line, then those after each
// one); runParts gets each run's part, or -1 for a run without triangles.
void layParts(const ObjTextScan& scan, const MaterialFiles& files, ObjModel& model,
              std::vector<int>& runParts) {
    std::map<int, int> partOf;
    runParts.clear();
    for (size_t run = 0; run <= scan.materialUses.size(); ++run) {
        const size_t triangles =
            run == 0 ? scan.trianglesBeforeFirstUse : scan.materialUses[run - 1].triangles;
        const int material = run == 0 ? -1 : files.find(scan, run - 1);
        if (triangles == 0) {
            runParts.push_back(-1);
            continue;
        }
        const auto [entry, added] = partOf.try_emplace(material, int(model.parts.size()));
        if (added) {
            model.parts.push_back({0, 0, material});
        }
        model.parts[size_t(entry->second)].indexCount += static_cast<uint32_t>(triangles * 3);
        runParts.push_back(entry->second);
    }
    uint32_t first = 0;
    for (ModelPart& part : model.parts) {
        part.firstIndex = first;
        first += part.indexCount;
    }
}

// The model's materials from the MTL files and what is missing of them, once the model is read.
bool takeMaterials(const ObjTextScan& scan, const MaterialFiles& files, const std::string& name,
                   const std::string& folder, ObjModel& model, std::string& error) {
    std::set<std::string> known;
    for (size_t i = 0; i < files.materials.size(); ++i) {
        const tinyobj::material_t& from = files.materials[i];
        ModelMaterial material;
        material.name = from.name;
        material.ambient = colour(from.ambient);
        material.diffuse = colour(from.diffuse);
        material.specular = colour(from.specular);
        material.emissive = colour(from.emission);
        material.exponent = from.shininess;
        if (!from.diffuse_texname.empty()) {
            material.diffuseTexture =
                joined(i < files.folders.size() ? files.folders[i] : folder, from.diffuse_texname);
        }
        if (!finite(material.ambient) || !finite(material.diffuse) || !finite(material.specular) ||
            !finite(material.emissive) || !std::isfinite(material.exponent)) {
            error = name + ": the material " + from.name + " has a number that is not finite";
            return false;
        }
        known.insert(from.name);
        model.materials.push_back(material);
    }
    for (const std::string& note : files.notes) {
        model.notes.push_back(escapedForConsole(note));
    }
    std::set<std::string> noted;
    for (const ObjMaterialUse& use : scan.materialUses) {
        if (!use.name.empty() && known.count(use.name) == 0 && noted.insert(use.name).second) {
            model.notes.push_back(
                escapedForConsole(atLine(name, use.line) + ": the material " + use.name +
                                  " is in no material file; its faces are drawn without it"));
        }
    }
    return true;
}

// Reads a model whose text `lines` gives for the scan and `parserStream` (made again for each
// parse) for the parser; the error is not yet made safe to print.
bool readModel(TextLines& lines,
               const std::function<std::unique_ptr<std::istream>()>& parserStream,
               const std::string& name, const std::string& folder,
               const MaterialFileReader& readMaterialFile, ObjModel& model, std::string& error) {
    ObjTextScan scan;
    std::string why;
    if (!scanObjText(lines, scan, why)) {
        error = name + ", " + why;
        return false;
    }
    MaterialFiles files;
    if (!files.read(scan, name, folder, readMaterialFile)) {
        error = files.fault;
        return false;
    }
    std::vector<int> runParts;
    layParts(scan, files, model, runParts);

    // Faces are made as the parser reads them, which needs the vertex data they name read
    // first: where a face names a vertex of a line below it, the file is parsed twice.
    ModelBuilder builder(scan, runParts, model);
    const tinyobj::callback_t calls = ModelBuilder::callbacks();
    const int parses = scan.forwardReferences ? 2 : 1;
    for (int parse = 0; parse < parses; ++parse) {
        builder.begin(parse == 0, parse == parses - 1);
        std::string warnings;
        std::string faults;
        const std::unique_ptr<std::istream> stream = parserStream();
        if (!stream) {
            error = name + ": it cannot be read again";
            return false;
        }
        const bool parsed =
            tinyobj::LoadObjWithCallback(*stream, calls, &builder, nullptr, &warnings, &faults);
        // The scan has answered every fault that the parser knows of: whatever it still warns
        // of, whatever its words, is a fault.
        if (!parsed || !faults.empty() || !warnings.empty()) {
            error = name + ": " +
                    firstLine(!faults.empty()     ? faults
                              : !warnings.empty() ? warnings
                                                  : std::string("it cannot be read"));
            return false;
        }
    }
    if (!builder.finish(why)) {
        error = name + ": " + why;
        return false;
    }
    return takeMaterials(scan, files, name, folder, model, error);
}

}  // namespace

bool parseObjModel(std::string text, const std::string& name, const std::string& folder,
                   const MaterialFileReader& readMaterialFile, ObjModel& model,
                   std::string& error) {
    model = ObjModel();
    TextLines lines(text);
    std::unique_ptr<TextBuffer> buffer;
    const auto stream = [&text, &buffer] {
        buffer = std::make_unique<TextBuffer>(text);
        return std::make_unique<std::istream>(buffer.get());
    };
    if (!readModel(lines, stream, name, folder, readMaterialFile, model, error)) {
        model = ObjModel();
        error = escapedForConsole(error);
        return false;
    }
    return true;
}

bool loadObjModel(const std::string& path, ObjModel& model, std::string& error) {
    model = ObjModel();
    std::string why;
    // The file is read twice from one descriptor, in pieces: the scan, then the parser. Neither
    // holds the whole text.
    int descriptor = -1;
    if (openModelFile(path, descriptor, why) != FileLookup::Read) {
        error = escapedForConsole(path + ": " + why);
        return false;
    }
    size_t bytes = 0;
    std::string readFault;
    TextLines lines([&](char* buffer, size_t most) {
        const long got = readSome(descriptor, buffer, most, readFault);
        if (got > 0 && (bytes += size_t(got)) > kMaxModelFileBytes) {
            readFault = tooLarge(kMaxModelFileBytes);
            return -1L;
        }
        return got;
    });
    std::unique_ptr<FileBuffer> buffer;
    const auto stream = [&]() -> std::unique_ptr<std::istream> {
        if (buffer && !buffer->fault.empty()) {
            return nullptr;
        }
        if (::lseek(descriptor, 0, SEEK_SET) != 0) {
            return nullptr;
        }
        buffer = std::make_unique<FileBuffer>(descriptor, kMaxModelFileBytes);
        return std::make_unique<std::istream>(buffer.get());
    };
    const MaterialFileReader fromDisk = [](const std::string& file, std::string& text,
                                           std::string& reason) {
        return readModelFile(file, kMaxMaterialFileBytes, text, reason);
    };
    const bool read = readModel(lines, stream, path, folderOf(path), fromDisk, model, error);
    ::close(descriptor);
    if (!readFault.empty() || (buffer && !buffer->fault.empty())) {
        error = path + ": " + (readFault.empty() ? buffer->fault : readFault);
    }
    if (!read || !readFault.empty() || (buffer && !buffer->fault.empty())) {
        model = ObjModel();
        error = escapedForConsole(error);
        return false;
    }
    // Each texture is read once, however many materials name it.
    std::map<std::string, int> textures;
    for (ModelMaterial& material : model.materials) {
        if (material.diffuseTexture.empty()) {
            continue;
        }
        const auto known = textures.find(material.diffuseTexture);
        if (known != textures.end()) {
            material.texture = known->second;
            continue;
        }
        std::string bytesRead;
        ModelImage image;
        const FileLookup lookup =
            readModelFile(material.diffuseTexture, kMaxTextureFileBytes, bytesRead, why);
        if (lookup == FileLookup::Missing) {
            model.notes.push_back(escapedForConsole(
                "the texture " + material.diffuseTexture + " of the material " + material.name +
                " is missing; the material is drawn without it"));
            textures[material.diffuseTexture] = -1;
            continue;
        }
        if (lookup == FileLookup::Read && isJpegImage(bytesRead)) {
            model.notes.push_back(escapedForConsole(
                "the texture " + material.diffuseTexture + " of the material " + material.name +
                " is a JPEG image, which is not read; the material is drawn without it"));
            textures[material.diffuseTexture] = -1;
            continue;
        }
        if (lookup == FileLookup::Refused || !decodeModelImage(bytesRead, image, why)) {
            error = escapedForConsole("the texture " + material.diffuseTexture + " of " + path +
                                      ": " + why);
            model = ObjModel();
            return false;
        }
        material.texture = static_cast<int>(model.textures.size());
        textures[material.diffuseTexture] = material.texture;
        model.textures.push_back(std::move(image));
    }
    return true;
}
