// Reading a shader source file of many blocks: the time must grow with the size of the file
// alone, whatever the number of blocks already registered and whatever their names are. Names
// built to share one std::hash value load as fast as random names of the same size.

#include <benchmark/benchmark.h>

#include "shader/GlShaderMgr.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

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

// Names of 256 bytes that all share one value of libstdc++'s std::hash for strings (on 64-bit
// targets: MurmurHash64A's loop with the seed 0xc70f6907). Each 8-byte word w enters the state
// as d = m(w) = mix(w * kMul) * kMul, then state = (state ^ d) * kMul. Flipping bit 63 of the
// state survives the multiplication unchanged, so the word pairs (w1, w2) and (w1', w2') with
// m(w1') = m(w1) ^ 2^63 and m(w2') = m(w2) ^ 2^63 leave the same state whatever came before.
// Sixteen such 16-byte chunks, each in one of its two forms, give 65,536 colliding names.
constexpr uint64_t kMul = (uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
constexpr int kNameBytes = 256;
constexpr int kChunks = kNameBytes / 16;

uint64_t inverseOfOdd(uint64_t a) {
    uint64_t x = a;  // Newton's iteration: each step doubles the correct low bits
    for (int i = 0; i < 6; ++i) {
        x *= 2 - a * x;
    }
    return x;
}

// The word w with m(w) = d; v ^ (v >> 47) is its own inverse.
uint64_t wordEntering(uint64_t d) {
    const uint64_t inverse = inverseOfOdd(kMul);
    uint64_t v = d * inverse;
    v ^= v >> 47;
    return v * inverse;
}

// Names are tokens of a begin directive: no byte of them may be a blank.
bool holdsNoBlank(uint64_t word) {
    for (int i = 0; i < 8; ++i) {
        const char c = static_cast<char>(word >> (8 * i));
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            return false;
        }
    }
    return true;
}

std::vector<std::string> collidingNames(int count) {
    std::mt19937_64 random(1);
    std::vector<std::array<uint64_t, 4>> chunks;  // w1, w2, w1', w2'
    while (static_cast<int>(chunks.size()) < kChunks) {
        const uint64_t d1 = random();
        const uint64_t d2 = random();
        const std::array<uint64_t, 4> words = {wordEntering(d1), wordEntering(d2),
                                               wordEntering(d1 ^ (uint64_t{1} << 63)),
                                               wordEntering(d2 ^ (uint64_t{1} << 63))};
        if (std::all_of(words.begin(), words.end(), holdsNoBlank)) {
            chunks.push_back(words);
        }
    }
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n) {
        std::string name(kNameBytes, '\0');
        for (int k = 0; k < kChunks; ++k) {
            const int form = (n >> k & 1) * 2;
            memcpy(&name[16 * k], &chunks[k][form], 8);
            memcpy(&name[16 * k + 8], &chunks[k][form + 1], 8);
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> randomNames(int count) {
    std::mt19937 random(2);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n) {
        std::string name(kNameBytes, 'a');
        for (char& c : name) {
            c = static_cast<char>(letter(random));
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::string writeNamesFile(const std::vector<std::string>& names, const char* kind) {
    const std::string path = "/tmp/phong-bench-" + std::to_string(getpid()) + "-" + kind + ".glsl";
    std::ofstream out(path, std::ios::binary);
    for (const std::string& name : names) {
        out << "#beginglsl codeblock " << name << "\n#endglsl\n";
    }
    return path;
}

}  // namespace

// 65,536 blocks with names of 256 bytes: random (0) or all of one std::hash value (1).
static void BM_LoadBlockNames(benchmark::State& state) {
    const bool colliding = state.range(0) != 0;
    const int count = 65536;
    const std::vector<std::string> names = colliding ? collidingNames(count) : randomNames(count);
    std::unordered_set<size_t> hashes;
    for (const std::string& name : names) {
        hashes.insert(std::hash<std::string>()(name));
    }
    if (colliding && hashes.size() != 1) {
        state.SkipWithError("the names do not collide in this library's std::hash");
        return;
    }
    const std::string path = writeNamesFile(names, colliding ? "colliding" : "random");
    for (auto _ : state) {
        state.PauseTiming();
        GlShaderMgr::ClearRegistry();
        state.ResumeTiming();
        if (!GlShaderMgr::LoadShaderSource(path)) {
            state.SkipWithError("the generated file did not load");
            break;
        }
    }
    state.SetLabel(colliding ? "one std::hash value" : "random");
    state.counters["hash values"] = static_cast<double>(hashes.size());
    GlShaderMgr::ClearRegistry();
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadBlockNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
