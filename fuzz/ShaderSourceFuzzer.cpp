// Fuzz target of the shader file reader: any bytes must be read to an end without a fault,
// leave a registry that keeps its rules, and read the same with either line-end convention.

#include "shader/GlShaderMgr.h"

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

Outcome readFresh(const std::string& text) {
    GlShaderMgr::ClearRegistry();
    std::istringstream in(text);
    Outcome outcome;
    outcome.ok = GlShaderMgr::ReadShaderSource(in, "fuzz.glsl");
    outcome.blocks = GlShaderMgr::registry();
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
    const Outcome outcome = readFresh(text);

    std::unordered_set<std::string> names;
    for (size_t i = 0; i < outcome.blocks.size(); ++i) {
        const ShdrInfo& block = outcome.blocks[i];
        require(block.typeIndex >= 0 && block.typeIndex < GlShaderMgr::kNumShaderTypes);
        require(names.insert(block.blockName).second);
        require(GlShaderMgr::FindShdrInfo(block.blockName) == i);
        require(block.sourceText.empty() || block.sourceText.back() == '\n');
        require(block.shaderHandle == 0);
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
        const Outcome converted = readFresh(crlf);
        require(converted.ok == outcome.ok);
        require(sameBlocks(converted.blocks, outcome.blocks));
    }
    GlShaderMgr::ClearRegistry();
    return 0;
}
