// The model reader on a model of a million triangles, made here into a temporary folder
// (ModelGrid.h): reading it with every check and uploading its buffers, against
// tinyobjloader's own parse of the same file and the upload of as many bytes, timed alternately
// in the same run ("ratio"); and the heap that the reading needs at its peak against the bytes
// of the model's vertex data ("peak_over_vertex_data"), with the parser's own for comparison.

#include <benchmark/benchmark.h>

#include "FrameContext.h"
#include "HeapBytes.h"
#include "ModelGrid.h"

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

// The model file, written once per run into a folder of its own, removed at exit.
class GridModel {
public:
    GridModel() {
        char folder[] = "/tmp/phong-model-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return;
        }
        folder_ = folder;
        if (writeGridModel(folder_)) {
            path_ = folder_ + "/grid.obj";
        }
    }
    ~GridModel() {
        std::remove((folder_ + "/grid.obj").c_str());
        std::remove((folder_ + "/grid.mtl").c_str());
        rmdir(folder_.c_str());
    }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string path_;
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
