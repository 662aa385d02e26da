// Reading a shader source file of many blocks: the time must grow with the size of the file
// alone, whatever the number of blocks already registered and whatever their names are. Names
// built to share one std::hash value load as fast as random names of the same size (read
// "ratio" of BM_CollidingNamesOverRandomNames). A large file of comments around the program's
// blocks is compared with reading its bytes and nothing else (read "ratio" of
// BM_LargeFileOverReadingIt).

#include <benchmark/benchmark.h>

#include "shader/GlShaderMgr.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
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

// Each run reads into an empty registry.
void emptyShaderRegistry() {
    ShaderRegistry empty;
    GlShaderMgr::SwapRegistry(empty);
}

using Clock = std::chrono::steady_clock;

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

size_t distinctHashes(const std::vector<std::string>& names) {
    std::unordered_set<size_t> hashes;
    for (const std::string& name : names) {
        hashes.insert(std::hash<std::string>()(name));
    }
    return hashes.size();
}

// Seconds to load the file into an empty registry, or a negative value if it did not load.
double timedLoad(const std::string& path) {
    emptyShaderRegistry();
    const Clock::time_point start = Clock::now();
    const bool loaded = GlShaderMgr::LoadShaderSource(path);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return loaded ? seconds : -1.0;
}

}  // namespace

// 65,536 blocks with names of 256 bytes that all share one std::hash value, against as many
// random names of the same size, loaded alternately so that both meet the same load of the
// machine. The figure to read is "ratio": colliding names over random names.
static void BM_CollidingNamesOverRandomNames(benchmark::State& state) {
    const int count = 65536;
    const std::vector<std::string> colliding = collidingNames(count);
    const std::vector<std::string> random = randomNames(count);
    if (distinctHashes(colliding) != 1) {
        state.SkipWithError("the names do not collide in this library's std::hash");
        return;
    }
    const std::string collidingPath = writeNamesFile(colliding, "colliding");
    const std::string randomPath = writeNamesFile(random, "random");
    double collidingSeconds = 0.0;
    double randomSeconds = 0.0;
    for (auto _ : state) {
        const double collidingTime = timedLoad(collidingPath);
        const double randomTime = timedLoad(randomPath);
        if (collidingTime < 0.0 || randomTime < 0.0) {
            state.SkipWithError("a generated file did not load");
            break;
        }
        collidingSeconds += collidingTime;
        randomSeconds += randomTime;
        state.SetIterationTime(collidingTime);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["hash values"] = static_cast<double>(distinctHashes(colliding));
    state.counters["colliding_ms"] = 1000.0 * collidingSeconds / runs;
    state.counters["random_ms"] = 1000.0 * randomSeconds / runs;
    state.counters["ratio"] = collidingSeconds / randomSeconds;
    emptyShaderRegistry();
    std::remove(collidingPath.c_str());
    std::remove(randomPath.c_str());
}
BENCHMARK(BM_CollidingNamesOverRandomNames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

static void BM_LoadShaderSource(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    const std::string path = writeBlockFile(blocks);
    double loadSeconds = 0.0;
    for (auto _ : state) {
        const double seconds = timedLoad(path);
        if (seconds < 0.0) {
            state.SkipWithError("the generated file did not load");
            break;
        }
        loadSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetComplexityN(blocks);
    state.counters["blocks/s"] =
        static_cast<double>(blocks) * static_cast<double>(state.iterations()) / loadSeconds;
    emptyShaderRegistry();
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadShaderSource)
    ->UseManualTime()
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

namespace {

// The program's shader file between comment lines, `mebibytes` in all.
std::string writeLargeFile(int mebibytes) {
    std::ifstream shipped(std::string(PHONG_BUILD_DIR) + "/Lumora.glsl", std::ios::binary);
    const std::string blocks{std::istreambuf_iterator<char>(shipped),
                             std::istreambuf_iterator<char>()};
    std::string comments;
    for (int i = 0; comments.size() < (size_t{static_cast<unsigned>(mebibytes)} << 19); ++i) {
        comments += "// comment line " + std::to_string(i) + " around the blocks\n";
    }
    const std::string path = "/tmp/phong-bench-" + std::to_string(getpid()) + "-large.glsl";
    std::ofstream(path, std::ios::binary) << comments << blocks << comments;
    return blocks.empty() ? std::string() : path;
}

// Seconds to read every byte of the file in pieces of the reader's size, doing nothing else.
double timedRead(const std::string& path) {
    const Clock::time_point start = Clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> piece(size_t{1} << 18);
    while (fd >= 0 && read(fd, piece.data(), piece.size()) > 0) {
    }
    if (fd >= 0) {
        close(fd);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// A file of comment lines around the program's blocks, loaded into an empty registry, against
// reading the same bytes from the page cache, alternately. (That memory does not grow with the
// file is a unit test's.)
static void BM_LargeFileOverReadingIt(benchmark::State& state) {
    const std::string path = writeLargeFile(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("no Lumora.glsl beside the program");
        return;
    }
    double loadSeconds = 0.0;
    double readSeconds = 0.0;
    for (auto _ : state) {
        const double loaded = timedLoad(path);
        const double read = timedRead(path);
        if (loaded < 0.0) {
            state.SkipWithError("the generated file did not load");
            break;
        }
        loadSeconds += loaded;
        readSeconds += read;
        state.SetIterationTime(loaded);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1000.0 * loadSeconds / runs;
    state.counters["read_ms"] = 1000.0 * readSeconds / runs;
    state.counters["ratio"] = loadSeconds / readSeconds;
    emptyShaderRegistry();
    std::remove(path.c_str());
}
BENCHMARK(BM_LargeFileOverReadingIt)
    ->UseManualTime()
    ->Arg(60)
    ->Arg(65)
    ->Unit(benchmark::kMillisecond);
