#pragma once
// Lighting module: one uniform buffer shared by every registered program holds the blocks
// phGlobal (binding point 0) and phLightArray (binding point 1). The first registered program
// fixes the byte layout, which is asked of OpenGL; the records below are written at those offsets.
// The shell registers its programs at set-up, and the programs of a shader reload into a layout of
// their own that replaces the one in use only when the whole reload succeeds.

#include <GL/glew.h>

#include "math/Vector3.h"

#include <string>
#include <vector>

constexpr int phGlobalMemberCount = 8;
constexpr int phLightMemberCount = 15;  // fourteen members of element 0, then Lights[1].IsEnabled
constexpr int phMaxLights = 8;          // length of the array Lights

extern const char* const phGlobalMemberNames[phGlobalMemberCount];
extern const char* const phLightMemberNames[phLightMemberCount];

// A byte layout of the two blocks with the buffer sized for it. An offset of -1 marks a member
// the program does not have as an active member of its block: the loads skip it.
struct phLayout {
    bool known = false;  // learnt from the first of its programs that has both blocks
    GLuint buffer = 0;   // sized for this layout; bound to no binding point until in use
    GLint globalBlockSize = 0;
    GLint lightBlockSize = 0;
    GLint lightBlockOffset = 0;
    GLint lightStride = 0;
    GLint globalOffsets[phGlobalMemberCount] = {};
    GLint lightOffsets[phLightMemberCount] = {};
};

// The layout in use, learnt from the first program that has both blocks; it changes only when
// a shader reload puts a new one in use. Its values go by these names, each a field of the one
// record.
extern phLayout phLayoutInUse;
inline bool& phLayoutKnown = phLayoutInUse.known;
inline GLuint& phUniformBuffer = phLayoutInUse.buffer;
inline GLint& phGlobalBlockSize = phLayoutInUse.globalBlockSize;
inline GLint& phLightBlockSize = phLayoutInUse.lightBlockSize;
inline GLint& phLightBlockOffset = phLayoutInUse.lightBlockOffset;
inline GLint& phLightStride = phLayoutInUse.lightStride;
inline GLint (&phGlobalOffsets)[phGlobalMemberCount] = phLayoutInUse.globalOffsets;
inline GLint (&phLightOffsets)[phLightMemberCount] = phLayoutInUse.lightOffsets;

// Where the light range begins in the buffer: the smallest multiple of the uniform-buffer offset
// alignment that is not below the global block's size.
GLint phLightRangeOffset(GLint globalBlockSize, GLint alignment);

// Connects a linked program to the shared buffer; the first success also learns the layout, and
// every later program must have the same layout.
bool phRegisterShaderProgram(GLuint program);

// Registration of a reload's program: the same checks and messages as phRegisterShaderProgram,
// but the layout is learnt into `layout` (a new buffer) and the buffer in use is left alone. A
// handle that names no program is refused without an OpenGL error.
bool phRegisterShaderProgram(GLuint program, phLayout& layout);
// Puts a learnt layout in use: its buffer takes both binding points and the one in use before is
// deleted. The records must be loaded again afterwards.
void phUseLayout(phLayout& layout);
// Deletes the buffer of a layout that is not going to be used.
void phDiscardLayout(phLayout& layout);
// Puts another layout in use, its buffer on both binding points, and hands back the one in use
// before, buffer and all: for programs kept beside those in use, each with its own buffer. The
// records must be loaded again afterwards.
void phSwapLayout(phLayout& other);

// A difference between a program's uniform blocks and what the records below write: the name
// in the shader file it is about (a member, the array Lights or a block), and what differs.
struct phLayoutFault {
    std::string word;
    std::string text;
};
// Reads the layout of a program's two blocks, as registration learns it but without a buffer;
// false, reading nothing, when the program lacks a block.
bool phReadLayout(GLuint program, phLayout& read);
// What is wrong with a layout read from a program: members that are missing and a light array
// of another length than phMaxLights; and, given the layout of the program registered before
// it (named referenceName), each block size, stride and member offset that differs from it.
std::vector<phLayoutFault> phLayoutFaults(const phLayout& read, const phLayout* reference,
                                          const std::string& referenceName);

// Global lighting settings, mirroring the block phGlobal member for member.
struct phGlobalLighting {
    Vector3 GlobalAmbientColor{0.0, 0.0, 0.0};
    int NumLights = 0;
    bool LocalViewer = false;
    bool EnableEmissive = true;
    bool EnableDiffuse = true;
    bool EnableAmbient = true;
    bool EnableSpecular = true;
    bool UseHalfwayVector = false;

    // Writes the whole record into phGlobal; does nothing before the layout is known.
    void load() const;
};

// One light, mirroring one element of the array Lights of phLightArray. Position and
// SpotDirection are eye coordinates.
struct phLight {
    bool IsEnabled = false;
    bool IsAttenuated = false;
    bool IsSpotLight = false;
    bool IsDirectional = false;
    Vector3 Position{0.0, 0.0, 0.0};
    Vector3 AmbientColor{0.0, 0.0, 0.0};
    Vector3 DiffuseColor{0.0, 0.0, 0.0};
    Vector3 SpecularColor{0.0, 0.0, 0.0};
    Vector3 SpotDirection{0.0, 0.0, -1.0};
    float SpotCosCutoff = 0.0f;
    float SpotExponent = 0.0f;
    float ConstantAttenuation = 1.0f;
    float LinearAttenuation = 0.0f;
    float QuadraticAttenuation = 0.0f;

    // Writes the whole record into element lightIndex (0..7) of Lights. Does nothing before the
    // layout is known, for an index outside 0..7, or for an element the buffer cannot hold.
    void load(int lightIndex) const;
    // Stores the position and makes the light positional.
    void setPosition(const Vector3& position);
};
