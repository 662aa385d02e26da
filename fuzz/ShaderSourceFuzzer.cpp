// Fuzz target of the shader file reader: any bytes must be read to an end without a fault,
// leave a registry that keeps its rules, and read the same with either line-end convention.

#include "shader/ShaderSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Outcome {
    bool ok = false;
    std::vector<ShdrInfo> blocks;
};

Outcome readFresh(const std::string& text, ShaderRegistry& registry) {
    registry.clear();
    std::istringstream in(text);
    Outcome outcome;
    outcome.ok = registry.read(in, "fuzz.glsl");
    outcome.blocks = registry.blocks();
    return outcome;
}

void require(bool condition) {
    if (!condition) {
        abort();
    }
}

bool sameBlocks(const std::vector<ShdrInfo>& a, const std::vector<ShdrInfo>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].typeIndex != b[i].typeIndex || a[i].blockName != b[i].blockName ||
            a[i].sourceText != b[i].sourceText) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ShaderRegistry registry;
    const Outcome outcome = readFresh(text, registry);

    std::unordered_set<std::string> names;
    for (size_t i = 0; i < outcome.blocks.size(); ++i) {
        const ShdrInfo& block = outcome.blocks[i];
        require(block.typeIndex >= 0 && block.typeIndex < kNumShaderTypes);
        require(names.insert(block.blockName).second);
        require(registry.find(block.blockName) == i);
        require(block.sourceText.empty() || block.sourceText.back() == '\n');
        require(block.shaderHandle == 0);
        require(block.sourceNumber == 0);
        // What the driver gets is the block's text with at most one directive line added.
        const std::string handed = textsWithFileLines({&block}).front();
        const auto lines = [](const std::string& s) {
            return std::count(s.begin(), s.end(), '\n');
        };
        require(handed == block.sourceText || (lines(handed) == lines(block.sourceText) + 1 &&
                                               handed.size() < block.sourceText.size() + 48));
    }
    require(!outcome.ok || !outcome.blocks.empty());

    // Without carriage returns of its own, the input must read the same with CR LF line ends.
    if (text.find('\r') == std::string::npos) {
        std::string crlf;
        crlf.reserve(text.size() * 2);
        for (char c : text) {
            if (c == '\n') {
                crlf += '\r';
            }
            crlf += c;
        }
        const Outcome converted = readFresh(crlf, registry);
        require(converted.ok == outcome.ok);
        require(sameBlocks(converted.blocks, outcome.blocks));
    }
    return 0;
}
