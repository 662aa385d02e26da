#include "lighting/phLighting.h"

#include "lighting/ShaderInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <variant>
#include <vector>

// The members of each block in the block's order, each beside the record's field of the same
// name: the name lists, the offsets and the loads all follow this one list.
// clang-format off
#define PH_GLOBAL_MEMBERS(MEMBER)                                                       \
    MEMBER(GlobalAmbientColor) MEMBER(NumLights) MEMBER(LocalViewer)                    \
    MEMBER(EnableEmissive) MEMBER(EnableDiffuse) MEMBER(EnableAmbient)                  \
    MEMBER(EnableSpecular) MEMBER(UseHalfwayVector)
#define PH_LIGHT_MEMBERS(MEMBER)                                                        \
    MEMBER(IsEnabled) MEMBER(IsAttenuated) MEMBER(IsSpotLight) MEMBER(IsDirectional)    \
    MEMBER(Position) MEMBER(AmbientColor) MEMBER(DiffuseColor) MEMBER(SpecularColor)    \
    MEMBER(SpotDirection) MEMBER(SpotCosCutoff) MEMBER(SpotExponent)                    \
    MEMBER(ConstantAttenuation) MEMBER(LinearAttenuation) MEMBER(QuadraticAttenuation)
// clang-format on

#define PH_GLOBAL_NAME(field) #field,
#define PH_LIGHT_NAME(field) "Lights[0]." #field,
const char* const phGlobalMemberNames[phGlobalMemberCount] = {PH_GLOBAL_MEMBERS(PH_GLOBAL_NAME)};
// The first member of the second element measures the stride.
const char* const phLightMemberNames[phLightMemberCount] = {
    PH_LIGHT_MEMBERS(PH_LIGHT_NAME) "Lights[1].IsEnabled"};

phLayout phLayoutInUse;

namespace {

constexpr GLint kNoOffset = -1;

// Where a record keeps each member of its block, in the block's order.
using GlobalField =
    std::variant<bool phGlobalLighting::*, int phGlobalLighting::*, Vector3 phGlobalLighting::*>;
using LightField = std::variant<bool phLight::*, float phLight::*, Vector3 phLight::*>;
#define PH_GLOBAL_FIELD(field) GlobalField(&phGlobalLighting::field),
#define PH_LIGHT_FIELD(field) LightField(&phLight::field),
const GlobalField kGlobalFields[] = {PH_GLOBAL_MEMBERS(PH_GLOBAL_FIELD)};
const LightField kLightFields[] = {PH_LIGHT_MEMBERS(PH_LIGHT_FIELD)};
static_assert(std::size(kGlobalFields) == phGlobalMemberCount, "a field for every name");
static_assert(std::size(kLightFields) + 1 == phLightMemberCount, "the stride probe has none");

// Each record is assembled here before its one upload. Both areas are sized when a layout is
// put in use, so a load on a key press allocates nothing.
std::vector<unsigned char> globalStaging;
std::vector<unsigned char> lightStaging;

// The layout comes from a shader file that users edit: a member is written only when all its
// bytes lie inside the staging area, and is skipped otherwise.
void put(std::vector<unsigned char>& area, GLint offset, const void* bytes, size_t width) {
    if (offset < 0 || static_cast<size_t>(offset) > area.size() ||
        width > area.size() - static_cast<size_t>(offset)) {
        return;
    }
    std::memcpy(area.data() + offset, bytes, width);
}

void putBool(std::vector<unsigned char>& area, GLint offset, bool value) {
    // Shaders read a bool member as a 32-bit word that is non-zero for true.
    const uint32_t word = value ? 0xFFFFFFFFu : 0u;
    put(area, offset, &word, sizeof word);
}

void putInt(std::vector<unsigned char>& area, GLint offset, int32_t value) {
    put(area, offset, &value, sizeof value);
}

void putFloat(std::vector<unsigned char>& area, GLint offset, float value) {
    put(area, offset, &value, sizeof value);
}

void putVector(std::vector<unsigned char>& area, GLint offset, const Vector3& value) {
    const float floats[3] = {static_cast<float>(value.x), static_cast<float>(value.y),
                             static_cast<float>(value.z)};
    put(area, offset, floats, sizeof floats);
}

void putValue(std::vector<unsigned char>& area, GLint offset, bool value) {
    putBool(area, offset, value);
}

void putValue(std::vector<unsigned char>& area, GLint offset, int value) {
    putInt(area, offset, value);
}

void putValue(std::vector<unsigned char>& area, GLint offset, float value) {
    putFloat(area, offset, value);
}

void putValue(std::vector<unsigned char>& area, GLint offset, const Vector3& value) {
    putVector(area, offset, value);
}

// Writes every field of the record at its member's offset.
template <typename Record, typename Field, size_t N>
void putRecord(std::vector<unsigned char>& area, const GLint offsets[], const Record& record,
               const Field (&fields)[N]) {
    for (size_t i = 0; i < N; ++i) {
        std::visit([&](auto field) { putValue(area, offsets[i], record.*field); }, fields[i]);
    }
}

// Asks OpenGL for the byte offsets of the named members of the block blockIndex. Only the names
// OpenGL knows are passed on to the offset query, which would otherwise fail as a whole. A name
// OpenGL does not know, or knows as something else than a member of this block (a plain uniform
// of that name, say), keeps kNoOffset. Returns whether every name is a member of the block.
bool queryMemberOffsets(GLuint program, GLuint blockIndex, int count, const char* const names[],
                        GLint offsets[]) {
    static_assert(phGlobalMemberCount <= phLightMemberCount, "the arrays hold the longer list");
    GLuint indices[phLightMemberCount];
    GLuint knownIndices[phLightMemberCount];
    int knownMember[phLightMemberCount];
    GLint knownOffsets[phLightMemberCount];
    GLint knownBlocks[phLightMemberCount];
    for (int i = 0; i < count; ++i) {
        indices[i] = GL_INVALID_INDEX;
        offsets[i] = kNoOffset;
    }
    glGetUniformIndices(program, count, names, indices);

    int known = 0;
    for (int i = 0; i < count; ++i) {
        if (indices[i] != GL_INVALID_INDEX) {
            knownIndices[known] = indices[i];
            knownMember[known] = i;
            knownOffsets[known] = kNoOffset;
            knownBlocks[known] = -1;
            ++known;
        }
    }
    if (known == 0) {
        return false;
    }
    glGetActiveUniformsiv(program, known, knownIndices, GL_UNIFORM_OFFSET, knownOffsets);
    glGetActiveUniformsiv(program, known, knownIndices, GL_UNIFORM_BLOCK_INDEX, knownBlocks);
    int members = 0;
    for (int k = 0; k < known; ++k) {
        if (knownBlocks[k] == static_cast<GLint>(blockIndex)) {
            offsets[knownMember[k]] = knownOffsets[k];
            ++members;
        }
    }
    return members == count;
}

// Reads the sizes of the program's two blocks, the offsets of their members and the light
// stride. Returns whether every member is in its block and the light array has eight elements.
bool readLayout(GLuint program, GLuint globalIndex, GLuint lightIndex, phLayout& layout) {
    glGetActiveUniformBlockiv(program, globalIndex, GL_UNIFORM_BLOCK_DATA_SIZE,
                              &layout.globalBlockSize);
    glGetActiveUniformBlockiv(program, lightIndex, GL_UNIFORM_BLOCK_DATA_SIZE,
                              &layout.lightBlockSize);
    // A member missing from the file is skipped by every load, and reported as a layout error.
    const bool globalsKnown = queryMemberOffsets(program, globalIndex, phGlobalMemberCount,
                                                 phGlobalMemberNames, layout.globalOffsets);
    const bool lightsKnown = queryMemberOffsets(program, lightIndex, phLightMemberCount,
                                                phLightMemberNames, layout.lightOffsets);
    const GLint first = layout.lightOffsets[0];
    const GLint second = layout.lightOffsets[phLightMemberCount - 1];
    layout.lightStride = (first != kNoOffset && second != kNoOffset) ? second - first : 0;
    return globalsKnown && lightsKnown &&
           layout.lightStride * phMaxLights == layout.lightBlockSize;
}

// One buffer shared by every program can only serve programs that place each member alike.
bool sameLayout(const phLayout& a, const phLayout& b) {
    if (a.globalBlockSize != b.globalBlockSize || a.lightBlockSize != b.lightBlockSize ||
        a.lightStride != b.lightStride) {
        return false;
    }
    for (int i = 0; i < phGlobalMemberCount; ++i) {
        if (a.globalOffsets[i] != b.globalOffsets[i]) {
            return false;
        }
    }
    for (int i = 0; i < phLightMemberCount; ++i) {
        if (a.lightOffsets[i] != b.lightOffsets[i]) {
            return false;
        }
    }
    return true;
}

// Creates the buffer that holds both blocks of the layout, the light range aligned.
void createBuffer(phLayout& layout) {
    glGenBuffers(1, &layout.buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, layout.buffer);
    GLint alignment = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    layout.lightBlockOffset = phLightRangeOffset(layout.globalBlockSize, alignment);
    glBufferData(GL_UNIFORM_BUFFER, layout.lightBlockOffset + layout.lightBlockSize, nullptr,
                 GL_STATIC_DRAW);
}

// Makes the layout the one the loads write by, and binds its buffer's two ranges.
void putLayoutInUse(const phLayout& layout) {
    phLayoutInUse = layout;
    phLayoutKnown = true;

    glBindBufferRange(GL_UNIFORM_BUFFER, kGlobalBlockBinding, phUniformBuffer, 0,
                      phGlobalBlockSize);
    glBindBufferRange(GL_UNIFORM_BUFFER, kLightArrayBlockBinding, phUniformBuffer,
                      phLightBlockOffset, phLightBlockSize);

    globalStaging.assign(phGlobalBlockSize > 0 ? phGlobalBlockSize : 0, 0);
    // An element longer than the whole block can never be uploaded, so it needs no area.
    const bool elementFits = phLightStride > 0 && phLightStride <= phLightBlockSize;
    lightStaging.assign(elementFits ? phLightStride : 0, 0);
}

bool missingBlock() {
    fputs("phRegisterShaderProgram: Required uniform block is missing!\n", stderr);
    return false;
}

// The steps every registration takes first: both blocks found and bound to their binding
// points, the program current and texture mapping off. False, after the message, when a block
// is missing.
bool connectProgram(GLuint program, GLuint& globalIndex, GLuint& lightIndex) {
    globalIndex = glGetUniformBlockIndex(program, "phGlobal");
    lightIndex = glGetUniformBlockIndex(program, "phLightArray");
    if (globalIndex == GL_INVALID_INDEX || lightIndex == GL_INVALID_INDEX) {
        return missingBlock();
    }
    glUniformBlockBinding(program, globalIndex, kGlobalBlockBinding);
    glUniformBlockBinding(program, lightIndex, kLightArrayBlockBinding);
    glUseProgram(program);
    // Texture mapping stays off; a program without the uniform gets location -1, a no-op.
    glUniform1i(glGetUniformLocation(program, "applyTexture"), 0);
    return true;
}

bool layoutError() {
    fputs("Lumora: Likely error in layout with shaders.\n", stderr);
    return false;
}

// What both registrations do: connects the program, then checks its layout against `layout`,
// or, while `layout` is not known yet, learns it there with a new buffer (a failed layout
// check learns it all the same).
bool registerIn(GLuint program, phLayout& layout) {
    GLuint globalIndex = GL_INVALID_INDEX;
    GLuint lightIndex = GL_INVALID_INDEX;
    if (!connectProgram(program, globalIndex, lightIndex)) {
        return false;
    }
    phLayout read;
    const bool complete = readLayout(program, globalIndex, lightIndex, read);
    if (layout.known) {
        return sameLayout(read, layout) || layoutError();
    }
    read.known = true;
    createBuffer(read);
    layout = read;
    return complete || layoutError();
}

// "Lights[0].DiffuseColor" is written as DiffuseColor in the file.
std::string memberWord(const char* name) {
    const std::string text = name;
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(dot + 1);
}

}  // namespace

bool phReadLayout(GLuint program, phLayout& read) {
    if (!glIsProgram(program)) {
        return false;
    }
    const GLuint globalIndex = glGetUniformBlockIndex(program, "phGlobal");
    const GLuint lightIndex = glGetUniformBlockIndex(program, "phLightArray");
    if (globalIndex == GL_INVALID_INDEX || lightIndex == GL_INVALID_INDEX) {
        return false;
    }
    readLayout(program, globalIndex, lightIndex, read);
    return true;
}

std::vector<phLayoutFault> phLayoutFaults(const phLayout& read, const phLayout* reference,
                                          const std::string& referenceName) {
    std::vector<phLayoutFault> faults;
    struct BlockMembers {
        const char* block;
        int count;
        const char* const* names;
        const GLint* offsets;
        const GLint* referenceOffsets;
    };
    const BlockMembers blocks[2] = {
        {"phGlobal", phGlobalMemberCount, phGlobalMemberNames, read.globalOffsets,
         reference != nullptr ? reference->globalOffsets : nullptr},
        {"phLightArray", phLightMemberCount, phLightMemberNames, read.lightOffsets,
         reference != nullptr ? reference->lightOffsets : nullptr},
    };
    for (const BlockMembers& block : blocks) {
        for (int i = 0; i < block.count; ++i) {
            const std::string name = block.names[i];
            if (block.offsets[i] == kNoOffset) {
                faults.push_back({block.block, "block " + std::string(block.block) +
                                                   " has no member " + name +
                                                   ", which the lighting records write."});
            } else if (block.referenceOffsets != nullptr &&
                       block.referenceOffsets[i] != kNoOffset &&
                       block.referenceOffsets[i] != block.offsets[i]) {
                faults.push_back({memberWord(block.names[i]),
                                  "member " + name + " of block " + block.block + " is at byte " +
                                      std::to_string(block.offsets[i]) + " here and at byte " +
                                      std::to_string(block.referenceOffsets[i]) + " in the " +
                                      referenceName + " program, and both share one buffer."});
            }
        }
    }
    if (read.lightStride > 0 && read.lightStride * phMaxLights != read.lightBlockSize) {
        const bool whole = read.lightBlockSize % read.lightStride == 0;
        faults.push_back(
            {"Lights",
             whole ? "array Lights has " + std::to_string(read.lightBlockSize / read.lightStride) +
                         " elements, and the lighting records write " +
                         std::to_string(phMaxLights) + "."
                   : "block phLightArray is " + std::to_string(read.lightBlockSize) +
                         " bytes, not " + std::to_string(phMaxLights) + " lights of " +
                         std::to_string(read.lightStride) + " bytes: it holds more than Lights."});
    }
    if (reference == nullptr) {
        return faults;
    }
    const auto differs = [&](const char* what, const char* word, GLint here, GLint there) {
        if (here != there) {
            faults.push_back({word, std::string(what) + " is " + std::to_string(here) +
                                        " bytes here and " + std::to_string(there) +
                                        " bytes in the " + referenceName +
                                        " program, and both share one buffer."});
        }
    };
    differs("block phGlobal", "phGlobal", read.globalBlockSize, reference->globalBlockSize);
    differs("block phLightArray", "phLightArray", read.lightBlockSize, reference->lightBlockSize);
    differs("the stride of Lights", "Lights", read.lightStride, reference->lightStride);
    return faults;
}

GLint phLightRangeOffset(GLint globalBlockSize, GLint alignment) {
    if (alignment < 1) {
        alignment = 1;
    }
    return ((globalBlockSize - 1) / alignment + 1) * alignment;
}

bool phRegisterShaderProgram(GLuint program) {
    phLayout layout = phLayoutInUse;
    const bool learning = !layout.known;
    const bool registered = registerIn(program, layout);
    // The first program's layout, even one that failed its check, is fixed for the whole run.
    if (learning && layout.known) {
        putLayoutInUse(layout);
    }
    return registered;
}

bool phRegisterShaderProgram(GLuint program, phLayout& layout) {
    // Asking for the blocks of a handle that names no program would raise an OpenGL error.
    if (!glIsProgram(program)) {
        return missingBlock();
    }
    return registerIn(program, layout);
}

void phUseLayout(phLayout& layout) {
    if (!layout.known) {
        return;
    }
    const GLuint previous = phUniformBuffer;
    putLayoutInUse(layout);
    if (previous != 0 && previous != layout.buffer) {
        glDeleteBuffers(1, &previous);
    }
    layout = phLayout();
}

void phDiscardLayout(phLayout& layout) {
    if (layout.buffer != 0) {
        glDeleteBuffers(1, &layout.buffer);
    }
    layout = phLayout();
}

void phSwapLayout(phLayout& other) {
    if (!other.known) {
        return;
    }
    const phLayout previous = phLayoutInUse;
    putLayoutInUse(other);
    other = previous;
}

void phGlobalLighting::load() const {
    if (!phLayoutKnown || globalStaging.empty()) {
        return;
    }
    std::vector<unsigned char>& area = globalStaging;
    putRecord(area, phGlobalOffsets, *this, kGlobalFields);

    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(area.size()), area.data());
}

void phLight::load(int lightIndex) const {
    if (!phLayoutKnown || lightStaging.empty() || lightIndex < 0 || lightIndex >= phMaxLights) {
        return;
    }
    // A light array shorter than eight elements ends before the last elements do.
    std::vector<unsigned char>& area = lightStaging;
    const GLsizeiptr size = static_cast<GLsizeiptr>(area.size());
    const GLintptr start = static_cast<GLintptr>(phLightBlockOffset) + lightIndex * size;
    if (start + size > static_cast<GLintptr>(phLightBlockOffset) + phLightBlockSize) {
        return;
    }
    putRecord(area, phLightOffsets, *this, kLightFields);

    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, start, size, area.data());
}

void phLight::setPosition(const Vector3& position) {
    Position = position;
    IsDirectional = false;
}
