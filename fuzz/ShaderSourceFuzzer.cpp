// Fuzz target of the shader file reader: any bytes must be read to an end without a fault,
// leave a registry that keeps its rules, and read the same with either line-end convention and
// in pieces of any size. The same bytes, taken as a driver's log, map only to lines of the
// blocks, and made printable they stay as they are when made printable again.

#include "console_text/ConsoleText.h"
#include "shader_source/LogPositions.h"
#include "shader_source/ShaderSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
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

// The same bytes handed over in pieces of 1 to `longest` bytes.
Outcome readInPieces(const std::string& text, size_t longest, ShaderRegistry& registry) {
    registry.clear();
    size_t at = 0;
    size_t piece = 0;
    Outcome outcome;
    outcome.ok = registry.read(
        [&]() -> std::string_view {
            const size_t size = std::min(text.size() - at, 1 + (piece++ * 7) % longest);
            const std::string_view bytes(text.data() + at, size);
            at += size;
            return bytes;
        },
        "fuzz.glsl");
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
            a[i].sourceText != b[i].sourceText || a[i].firstLine != b[i].firstLine) {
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
        require(block.fileName != nullptr && *block.fileName == "fuzz.glsl");
        require(block.firstLine >= 2);
    }
    require(!outcome.ok || !outcome.blocks.empty());

    for (const size_t longest : {size_t{1}, size_t{13}}) {
        const Outcome pieces = readInPieces(text, longest, registry);
        require(pieces.ok == outcome.ok);
        require(sameBlocks(pieces.blocks, outcome.blocks));
    }

    // Every place named lies in a block's text or on the end directive after it.
    std::vector<const ShdrInfo*> all;
    for (const ShdrInfo& block : outcome.blocks) {
        all.push_back(&block);
    }
    for (const FilePosition& position : filePositionsInLog(text, all)) {
        bool inABlock = false;
        for (const ShdrInfo& block : outcome.blocks) {
            const auto lines = static_cast<uint64_t>(
                std::count(block.sourceText.begin(), block.sourceText.end(), '\n'));
            inABlock = inABlock || (position.line >= block.firstLine &&
                                    position.line <= block.firstLine + lines);
        }
        require(inABlock);
    }

    const std::string printable = escapedForConsole(text);
    require(escapedForConsole(printable) == printable);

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
