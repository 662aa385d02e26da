#include "lighting/phLighting.h"

#include "lighting/ShaderInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

const char* const phGlobalMemberNames[phGlobalMemberCount] = {
    "GlobalAmbientColor", "NumLights",     "LocalViewer",    "EnableEmissive",
    "EnableDiffuse",      "EnableAmbient", "EnableSpecular", "UseHalfwayVector",
};

const char* const phLightMemberNames[phLightMemberCount] = {
    "Lights[0].IsEnabled",         "Lights[0].IsAttenuated",
    "Lights[0].IsSpotLight",       "Lights[0].IsDirectional",
    "Lights[0].Position",          "Lights[0].AmbientColor",
    "Lights[0].DiffuseColor",      "Lights[0].SpecularColor",
    "Lights[0].SpotDirection",     "Lights[0].SpotCosCutoff",
    "Lights[0].SpotExponent",      "Lights[0].ConstantAttenuation",
    "Lights[0].LinearAttenuation", "Lights[0].QuadraticAttenuation",
    "Lights[1].IsEnabled",
};

bool phLayoutKnown = false;
GLuint phUniformBuffer = 0;
GLint phGlobalBlockSize = 0;
GLint phLightBlockSize = 0;
GLint phLightBlockOffset = 0;
GLint phLightStride = 0;
GLint phGlobalOffsets[phGlobalMemberCount] = {};
GLint phLightOffsets[phLightMemberCount] = {};

namespace {

constexpr GLint kNoOffset = -1;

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

phLayout layoutInUse() {
    phLayout layout;
    layout.known = phLayoutKnown;
    layout.buffer = phUniformBuffer;
    layout.globalBlockSize = phGlobalBlockSize;
    layout.lightBlockSize = phLightBlockSize;
    layout.lightBlockOffset = phLightBlockOffset;
    layout.lightStride = phLightStride;
    std::copy(phGlobalOffsets, phGlobalOffsets + phGlobalMemberCount, layout.globalOffsets);
    std::copy(phLightOffsets, phLightOffsets + phLightMemberCount, layout.lightOffsets);
    return layout;
}

// Makes the layout the one the loads write by, and binds its buffer's two ranges.
void putLayoutInUse(const phLayout& layout) {
    phLayoutKnown = true;
    phUniformBuffer = layout.buffer;
    phGlobalBlockSize = layout.globalBlockSize;
    phLightBlockSize = layout.lightBlockSize;
    phLightBlockOffset = layout.lightBlockOffset;
    phLightStride = layout.lightStride;
    std::copy(layout.globalOffsets, layout.globalOffsets + phGlobalMemberCount, phGlobalOffsets);
    std::copy(layout.lightOffsets, layout.lightOffsets + phLightMemberCount, phLightOffsets);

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
    phLayout layout = layoutInUse();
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

void phGlobalLighting::load() const {
    if (!phLayoutKnown || globalStaging.empty()) {
        return;
    }
    std::vector<unsigned char>& area = globalStaging;
    putVector(area, phGlobalOffsets[0], GlobalAmbientColor);
    putInt(area, phGlobalOffsets[1], NumLights);
    putBool(area, phGlobalOffsets[2], LocalViewer);
    putBool(area, phGlobalOffsets[3], EnableEmissive);
    putBool(area, phGlobalOffsets[4], EnableDiffuse);
    putBool(area, phGlobalOffsets[5], EnableAmbient);
    putBool(area, phGlobalOffsets[6], EnableSpecular);
    putBool(area, phGlobalOffsets[7], UseHalfwayVector);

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
    putBool(area, phLightOffsets[0], IsEnabled);
    putBool(area, phLightOffsets[1], IsAttenuated);
    putBool(area, phLightOffsets[2], IsSpotLight);
    putBool(area, phLightOffsets[3], IsDirectional);
    putVector(area, phLightOffsets[4], Position);
    putVector(area, phLightOffsets[5], AmbientColor);
    putVector(area, phLightOffsets[6], DiffuseColor);
    putVector(area, phLightOffsets[7], SpecularColor);
    putVector(area, phLightOffsets[8], SpotDirection);
    putFloat(area, phLightOffsets[9], SpotCosCutoff);
    putFloat(area, phLightOffsets[10], SpotExponent);
    putFloat(area, phLightOffsets[11], ConstantAttenuation);
    putFloat(area, phLightOffsets[12], LinearAttenuation);
    putFloat(area, phLightOffsets[13], QuadraticAttenuation);

    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, start, size, area.data());
}

void phLight::setPosition(const Vector3& position) {
    Position = position;
    IsDirectional = false;
}
