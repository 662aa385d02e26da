#include "lighting/phLighting.h"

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

// Each record is assembled here before its one upload. Both areas are sized once, when the
// layout is learnt, so a load on a key press allocates nothing.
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

// Asks OpenGL for the byte offsets of the named members. Only the names OpenGL knows are passed
// on to the offset query, which would otherwise fail as a whole; the others keep kNoOffset.
// Returns whether OpenGL knew every name.
bool queryMemberOffsets(GLuint program, int count, const char* const names[], GLint offsets[]) {
    static_assert(phGlobalMemberCount <= phLightMemberCount, "the arrays hold the longer list");
    GLuint indices[phLightMemberCount];
    GLuint knownIndices[phLightMemberCount];
    int knownMember[phLightMemberCount];
    GLint knownOffsets[phLightMemberCount];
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
            ++known;
        }
    }
    if (known == 0) {
        return false;
    }
    glGetActiveUniformsiv(program, known, knownIndices, GL_UNIFORM_OFFSET, knownOffsets);
    for (int k = 0; k < known; ++k) {
        offsets[knownMember[k]] = knownOffsets[k];
    }
    return known == count;
}

// Queries sizes and offsets of the program's two blocks, creates the buffer and binds both
// ranges. Returns whether OpenGL knew every member and the light array has eight elements.
bool learnLayout(GLuint program, GLuint globalIndex, GLuint lightIndex) {
    glGetActiveUniformBlockiv(program, globalIndex, GL_UNIFORM_BLOCK_DATA_SIZE,
                              &phGlobalBlockSize);
    glGetActiveUniformBlockiv(program, lightIndex, GL_UNIFORM_BLOCK_DATA_SIZE, &phLightBlockSize);

    glGenBuffers(1, &phUniformBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    GLint alignment = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    phLightBlockOffset = phLightRangeOffset(phGlobalBlockSize, alignment);
    glBufferData(GL_UNIFORM_BUFFER, phLightBlockOffset + phLightBlockSize, nullptr,
                 GL_STATIC_DRAW);
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, phUniformBuffer, 0, phGlobalBlockSize);
    glBindBufferRange(GL_UNIFORM_BUFFER, 1, phUniformBuffer, phLightBlockOffset, phLightBlockSize);

    // A member missing from the file is skipped by every load, and reported as a layout error.
    const bool globalsKnown =
        queryMemberOffsets(program, phGlobalMemberCount, phGlobalMemberNames, phGlobalOffsets);
    const bool lightsKnown =
        queryMemberOffsets(program, phLightMemberCount, phLightMemberNames, phLightOffsets);

    const GLint first = phLightOffsets[0];
    const GLint second = phLightOffsets[phLightMemberCount - 1];
    phLightStride = (first != kNoOffset && second != kNoOffset) ? second - first : 0;

    globalStaging.assign(phGlobalBlockSize > 0 ? phGlobalBlockSize : 0, 0);
    // An element longer than the whole block can never be uploaded, so it needs no area.
    const bool elementFits = phLightStride > 0 && phLightStride <= phLightBlockSize;
    lightStaging.assign(elementFits ? phLightStride : 0, 0);

    return globalsKnown && lightsKnown && phLightStride * phMaxLights == phLightBlockSize;
}

}  // namespace

GLint phLightRangeOffset(GLint globalBlockSize, GLint alignment) {
    if (alignment < 1) {
        alignment = 1;
    }
    return ((globalBlockSize - 1) / alignment + 1) * alignment;
}

bool phRegisterShaderProgram(GLuint program) {
    const GLuint globalIndex = glGetUniformBlockIndex(program, "phGlobal");
    const GLuint lightIndex = glGetUniformBlockIndex(program, "phLightArray");
    if (globalIndex == GL_INVALID_INDEX || lightIndex == GL_INVALID_INDEX) {
        fputs("phRegisterShaderProgram: Required uniform block is missing!\n", stderr);
        return false;
    }
    glUniformBlockBinding(program, globalIndex, 0);
    glUniformBlockBinding(program, lightIndex, 1);
    glUseProgram(program);
    // Texture mapping stays off; a program without the uniform gets location -1, a no-op.
    glUniform1i(glGetUniformLocation(program, "applyTexture"), 0);

    if (phLayoutKnown) {
        return true;
    }
    // Set before the queries: a failed layout check still fixes the layout for the whole run.
    phLayoutKnown = true;
    if (learnLayout(program, globalIndex, lightIndex)) {
        return true;
    }
    fputs("Lumora: Likely error in layout with shaders.\n", stderr);
    return false;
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
