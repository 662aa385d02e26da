#pragma once
// While one exists, records the calls that the code under test makes to a few OpenGL entry
// points, in order, and passes each on to the driver. An action can run right after a chosen
// call, to plant an OpenGL error there or to look at the state at that point. The OpenGL tests
// use it to see what a draw, a load, a key or a set-up step sends.

#include <GL/glew.h>

#include "math/Matrix4.h"
#include "math/Vector3.h"

#include <functional>
#include <map>
#include <vector>

enum class GlEntry {
    GenBuffers,
    GenVertexArrays,
    BufferData,
    BufferSubData,
    CreateShader,
    UniformMatrix4fv,
    VertexAttrib3fv,
    VertexAttrib1f,
    DrawElements,
};

// One recorded call; only the fields its entry point has are set.
struct GlCall {
    GlEntry entry;
    GLenum target = 0;      // buffer target; primitive mode of a draw
    GLintptr offset = 0;    // byte offset into the buffer, or into the element buffer of a draw
    GLsizeiptr size = 0;    // bytes uploaded, indices drawn or names created
    GLint location = 0;     // uniform location or attribute index
    float values[16] = {};  // the matrix, or the attribute's components
};

class GlCallRecorder {
public:
    GlCallRecorder();
    ~GlCallRecorder();
    GlCallRecorder(const GlCallRecorder&) = delete;
    GlCallRecorder& operator=(const GlCallRecorder&) = delete;

    const std::vector<GlCall>& calls() const { return recorded; }
    std::vector<GlCall> callsTo(GlEntry entry) const;
    // Runs the action right after the count-th call (counted from 1) to the entry.
    void after(GlEntry entry, int count, std::function<void()> action);

    // Names created by glGenBuffers.
    int buffersCreated() const;
    // The uniform-buffer uploads (glBufferSubData on GL_UNIFORM_BUFFER), in order.
    std::vector<GlCall> uniformUploads() const;
    // The matrices sent with glUniformMatrix4fv, in order.
    std::vector<Matrix4> matrices() const;
    // The values set for one attribute with glVertexAttrib3fv (3 emissive ... 6 specular).
    std::vector<Vector3> colours(GLuint attribute) const;
    // The values set for one attribute with glVertexAttrib1f (7 exponent, 8 Fresnel switch).
    std::vector<float> scalars(GLuint attribute) const;

    // Called by the recording entry points.
    void record(const GlCall& call);

private:
    struct Action {
        GlEntry entry;
        int count;
        std::function<void()> run;
    };
    std::vector<GlCall> recorded;
    std::vector<Action> actions;
    std::map<GlEntry, int> callCounts;
};

// Raises GL_INVALID_ENUM, so that an OpenGL error is pending: the error a test plants.
void plantGlError();
