// Reading a shader source file of many blocks: the time must grow with the size of the file
// alone, whatever the number of blocks already registered.

#include <benchmark/benchmark.h>

#include "shader/GlShaderMgr.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char* const kTypes[] = {"vertexshader", "fragmentshader", "codeblock", "CodeBlock"};

// A file of the given number of blocks, each with a few lines of GLSL.
std::string writeBlockFile(int blocks) {
    const std::string path =
        "/tmp/phong-bench-" + std::to_string(getpid()) + "-" + std::to_string(blocks) + ".glsl";
    std::ofstream out(path, std::ios::binary);
    out << "// generated\n";
    for (int i = 0; i < blocks; ++i) {
        out << "#beginglsl " << kTypes[i % 4] << " block_" << i << "\n"
            << "vec3 shade" << i << "(vec3 n) {\n"
            << "    return normalize(n) * " << i << ".0;\n"
            << "}\n"
            << "#endglsl\n\n";
    }
    return path;
}

}  // namespace

static void BM_LoadShaderSource(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    const std::string path = writeBlockFile(blocks);
    for (auto _ : state) {
        state.PauseTiming();
        GlShaderMgr::ClearRegistry();
        state.ResumeTiming();
        if (!GlShaderMgr::LoadShaderSource(path)) {
            state.SkipWithError("the generated file did not load");
            break;
        }
    }
    state.SetComplexityN(blocks);
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(blocks),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    GlShaderMgr::ClearRegistry();
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadShaderSource)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
