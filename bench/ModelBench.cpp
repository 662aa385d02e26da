// The model reader on a model of a million triangles, made here into a temporary folder (a
// wavy grid with positions, texture coordinates and normals, as a modelling program writes it,
// and one material): reading it with every check and uploading its buffers, against
// tinyobjloader's own parse of the same file and the upload of as many bytes, timed alternately
// in the same run ("ratio"); and the heap that the reading needs at its peak against the bytes
// of the model's vertex data ("peak_over_vertex_data"), with the parser's own for comparison.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "HeapBytes.h"

#include "model/ObjModel.h"

#include <tiny_obj_loader.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Quads a side: 708 * 708 * 2 = 1,002,528 triangles.
constexpr int kGridSide = 708;

// The model file, written once per run into a folder of its own, removed at exit.
class GridModel {
public:
    GridModel() {
        char folder[] = "/tmp/phong-model-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return;
        }
        folder_ = folder;
        path_ = folder_ + "/grid.obj";
        mtl_ = folder_ + "/grid.mtl";
        std::FILE* mtl = std::fopen(mtl_.c_str(), "w");
        std::FILE* obj = std::fopen(path_.c_str(), "w");
        if (mtl == nullptr || obj == nullptr) {
            path_.clear();
        } else {
            std::fputs("newmtl clay\nKa 0.1 0.1 0.1\nKd 0.7 0.5 0.4\nKs 0.3 0.3 0.3\nNs 24\n",
                       mtl);
            write(obj);
        }
        for (std::FILE* file : {mtl, obj}) {
            if (file != nullptr && std::fclose(file) != 0) {
                path_.clear();
            }
        }
    }
    ~GridModel() {
        std::remove(path_.c_str());
        std::remove(mtl_.c_str());
        rmdir(folder_.c_str());
    }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    static void write(std::FILE* file) {
        std::fputs("# a wavy grid\nmtllib grid.mtl\n", file);
        const int n = kGridSide + 1;
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                const double x = double(column) / kGridSide;
                const double z = double(row) / kGridSide;
                std::fprintf(file, "v %.6f %.6f %.6f\n", x,
                             0.05 * std::sin(20 * x) * std::cos(20 * z), z);
            }
        }
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                std::fprintf(file, "vt %.6f %.6f\n", double(column) / kGridSide,
                             double(row) / kGridSide);
            }
        }
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                const double x = double(column) / kGridSide;
                const double z = double(row) / kGridSide;
                const double dx = std::cos(20 * x) * std::cos(20 * z);
                const double dz = -std::sin(20 * x) * std::sin(20 * z);
                const double length = std::sqrt(dx * dx + 1 + dz * dz);
                std::fprintf(file, "vn %.6f %.6f %.6f\n", -dx / length, 1 / length, -dz / length);
            }
        }
        std::fputs("usemtl clay\n", file);
        for (int row = 0; row < kGridSide; ++row) {
            for (int column = 0; column < kGridSide; ++column) {
                const int a = row * n + column + 1;
                const int b = a + 1;
                const int c = a + n;
                const int d = c + 1;
                std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, b, b, b);
                std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", b, b, b, c, c, c, d, d, d);
            }
        }
    }

    std::string folder_;
    std::string path_;
    std::string mtl_;
};

const GridModel& gridModel() {
    static const GridModel model;
    return model;
}

size_t vertexDataBytes(const ObjModel& model) {
    return (model.positions.size() + model.normals.size() + model.texcoords.size()) *
               sizeof(float) +
           model.indices.size() * sizeof(uint32_t);
}

// The buffers of a draw, filled as a model's upload fills them.
struct UploadBuffers {
    GLuint names[4] = {0, 0, 0, 0};
    UploadBuffers() { glGenBuffers(4, names); }
    ~UploadBuffers() { glDeleteBuffers(4, names); }

    void upload(const void* const data[4], const size_t bytes[4]) {
        for (int i = 0; i < 4; ++i) {
            const GLenum target = i == 3 ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
            glBindBuffer(target, names[i]);
            glBufferData(target, static_cast<GLsizeiptr>(bytes[i]), data[i], GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
    }
};

bool readModel(const std::string& path, ObjModel& model, UploadBuffers* buffers) {
    std::string error;
    if (!loadObjModel(path, model, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    if (buffers != nullptr) {
        const void* data[4] = {model.positions.data(), model.normals.data(),
                               model.texcoords.data(), model.indices.data()};
        const size_t bytes[4] = {
            model.positions.size() * sizeof(float), model.normals.size() * sizeof(float),
            model.texcoords.size() * sizeof(float), model.indices.size() * sizeof(uint32_t)};
        buffers->upload(data, bytes);
    }
    return true;
}

// The parser alone, as the reader called it before (faces kept whole, no vertex colours), with
// the upload of its vertex data and of one 32-bit index per corner.
bool parseOnly(const std::string& path, const std::string& folder, UploadBuffers* buffers) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
    std::string faults;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &faults, path.c_str(),
                          folder.c_str(), false, false) ||
        shapes.empty()) {
        return false;
    }
    if (buffers != nullptr) {
        const void* data[4] = {attrib.vertices.data(), attrib.normals.data(),
                               attrib.texcoords.data(), shapes[0].mesh.indices.data()};
        const size_t bytes[4] = {attrib.vertices.size() * sizeof(float),
                                 attrib.normals.size() * sizeof(float),
                                 attrib.texcoords.size() * sizeof(float),
                                 shapes[0].mesh.indices.size() * sizeof(uint32_t)};
        buffers->upload(data, bytes);
    }
    return true;
}

void BM_ModelLoadOverParse(benchmark::State& state) {
    GLFWwindow* window = sceneWindow();
    const GridModel& grid = gridModel();
    if (window == nullptr || grid.path().empty()) {
        state.SkipWithError(window == nullptr ? "no OpenGL context" : "no model file");
        return;
    }
    UploadBuffers buffers;
    double loadSeconds = 0.0;
    double parseSeconds = 0.0;
    size_t triangles = 0;
    bool loadFirst = true;
    for (auto _ : state) {
        double load = 0.0;
        double parse = 0.0;
        for (int turn = 0; turn < 2; ++turn) {
            const Clock::time_point start = Clock::now();
            if (loadFirst == (turn == 0)) {
                ObjModel model;
                if (!readModel(grid.path(), model, &buffers)) {
                    state.SkipWithError("the model was refused");
                    return;
                }
                triangles = model.indices.size() / 3;
                load = std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                if (!parseOnly(grid.path(), grid.folder(), &buffers)) {
                    state.SkipWithError("the parser refused the model");
                    return;
                }
                parse = std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
        loadFirst = !loadFirst;
        loadSeconds += load;
        parseSeconds += parse;
        state.SetIterationTime(load);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["load_ms"] = 1000.0 * loadSeconds / runs;
    state.counters["parse_ms"] = 1000.0 * parseSeconds / runs;
    state.counters["ratio"] = loadSeconds / parseSeconds;
}
BENCHMARK(BM_ModelLoadOverParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The heap held at the peak of a read, beyond what was held before it, against the model's
// vertex data; the same for the parser alone.
void BM_ModelLoadPeakHeap(benchmark::State& state) {
    const GridModel& grid = gridModel();
    if (grid.path().empty()) {
        state.SkipWithError("no model file");
        return;
    }
    size_t loadPeak = 0;
    size_t parsePeak = 0;
    size_t vertexData = 0;
    for (auto _ : state) {
        {
            const size_t before = startHeapPeak();
            ObjModel model;
            if (!readModel(grid.path(), model, nullptr)) {
                state.SkipWithError("the model was refused");
                return;
            }
            loadPeak = heapPeak() - before;
            vertexData = vertexDataBytes(model);
        }
        const size_t before = startHeapPeak();
        if (!parseOnly(grid.path(), grid.folder(), nullptr)) {
            state.SkipWithError("the parser refused the model");
            return;
        }
        parsePeak = heapPeak() - before;
    }
    const double mebibyte = 1024.0 * 1024.0;
    state.counters["vertex_data_MiB"] = static_cast<double>(vertexData) / mebibyte;
    state.counters["peak_MiB"] = static_cast<double>(loadPeak) / mebibyte;
    state.counters["parser_peak_MiB"] = static_cast<double>(parsePeak) / mebibyte;
    state.counters["peak_over_vertex_data"] =
        static_cast<double>(loadPeak) / static_cast<double>(vertexData);
}
BENCHMARK(BM_ModelLoadPeakHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
