#pragma once
// The shader file reader: turns a file of named GLSL code blocks into a registry of blocks,
// without OpenGL. GlShaderMgr holds the program's registry and compiles from it; a live reload
// reads into a registry of its own first. The file is outside input: names are printed escaped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One code block of a registry.
struct ShdrInfo {
    int32_t typeIndex = 0;      // index into kShaderTypeNames
    std::string blockName;      // exactly as written in the file
    std::string sourceText;     // every line followed by one line feed
    uint32_t shaderHandle = 0;  // OpenGL shader, set once this block alone has compiled
    uint64_t firstLine = 0;     // line of the file that holds the first line of sourceText;
                                // 0 for a block that no file brought
    // The file that brought the block, as it was named to the reader; one name for all its
    // blocks, so that a file of many blocks does not hold its name many times.
    std::shared_ptr<const std::string> fileName;
};

// Block types by type index; "codeblock" never decides the kind of a shader.
inline constexpr int kNumShaderTypes = 4;
inline constexpr int kCodeBlockType = 3;
inline constexpr const char* kShaderTypeNames[kNumShaderTypes] = {"vertexshader", "fragmentshader",
                                                                  "geometryshader", "codeblock"};

class ShaderRegistry {
public:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    // Reads a regular file of any size and registers its blocks; true if the whole file was
    // read without error and registered at least one block. The file is read as a stream and
    // only the lines of blocks are kept. A directory, a FIFO or a device is refused unread,
    // with a line that says why; a read error ends the file as its end would.
    bool load(const std::string& fileName);
    // The same for a source that is already open; fileName only appears in messages.
    bool read(std::istream& in, const std::string& fileName);
    // The same for bytes that arrive piece by piece: each call of next() hands the following
    // piece, valid until the next call, and an empty piece ends the source.
    bool read(const std::function<std::string_view()>& next, const std::string& fileName);

    // Position of the block with exactly this name, or kNotFound; O(log n) name comparisons,
    // so no choice of names can make a file slow to load.
    size_t find(std::string_view blockName) const;
    const std::vector<ShdrInfo>& blocks() const { return records; }
    std::vector<ShdrInfo>& blocks() { return records; }
    void clear();
    void swap(ShaderRegistry& other) noexcept;

private:
    // The line by line reading behind load and read, which prints the messages that name it.
    bool LoadShaderSource(const std::function<std::string_view()>& next,
                          const std::string& fileName);
    // Registers a new empty block for a begin directive; false (after a message) when the type
    // name is unknown or the block name is taken.
    bool AllocateShdrInfo(std::string_view typeName, std::string_view blockName,
                          uint64_t beginLine, const std::shared_ptr<const std::string>& fileName);

    std::vector<ShdrInfo> records;
    std::map<std::string, size_t, std::less<>> index;
};

// The shader manager's one way to the console: writes the bytes as they are to standard error
// and flushes, so that each message keeps its place among the driver's logs.
void writeShaderMessage(std::string_view bytes);
// The same with a line feed after the text.
void writeShaderMessageLine(std::string_view text);
