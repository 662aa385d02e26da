/*
 * Swaps recording functions into GLEW's function table while a recorder lives, and puts the
 * driver's pointers back when it ends. Each replacement calls the driver first, then fills a
 * GlCall and passes it through the free record function to the active recorder, which stores it,
 * counts it and runs the actions due at that count. The query methods filter the stored list
 * afterwards. The recorder has to be constructed after GLEW is initialised, since it saves
 * whatever pointers the table holds at that moment.
 */
#include "GlCallRecorder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <iterator>

namespace {

// The replacements are plain functions with OpenGL's signatures and cannot carry an object, so
// they find the recorder here. It is not owned; the constructor sets it and the destructor clears
// it.
GlCallRecorder* active = nullptr;

// The driver's entry points, saved while a recorder has put its own in GLEW's table.
PFNGLGENBUFFERSPROC realGenBuffers = nullptr;
PFNGLGENVERTEXARRAYSPROC realGenVertexArrays = nullptr;
PFNGLBUFFERDATAPROC realBufferData = nullptr;
PFNGLBUFFERSUBDATAPROC realBufferSubData = nullptr;
PFNGLCREATESHADERPROC realCreateShader = nullptr;
PFNGLUNIFORMMATRIX4FVPROC realUniformMatrix4fv = nullptr;
PFNGLVERTEXATTRIB3FVPROC realVertexAttrib3fv = nullptr;
PFNGLVERTEXATTRIB1FPROC realVertexAttrib1f = nullptr;

void record(const GlCall& call) {
    // The glDrawElements below stays in place for the whole process, so draws also arrive when no
    // recorder exists and are then dropped.
    if (active != nullptr) {
        active->record(call);
    }
}

void GLAPIENTRY recordGenBuffers(GLsizei count, GLuint* names) {
    // The driver runs before the call is recorded, so an action sees the state this call left, and
    // an error it plants stays pending for the caller's next glGetError.
    realGenBuffers(count, names);
    GlCall call{GlEntry::GenBuffers};
    call.size = count;
    record(call);
}

void GLAPIENTRY recordGenVertexArrays(GLsizei count, GLuint* names) {
    realGenVertexArrays(count, names);
    GlCall call{GlEntry::GenVertexArrays};
    call.size = count;
    record(call);
}

void GLAPIENTRY recordBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    realBufferData(target, size, data, usage);
    GlCall call{GlEntry::BufferData};
    call.target = target;
    call.size = size;
    record(call);
}

void GLAPIENTRY recordBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                    const void* data) {
    realBufferSubData(target, offset, size, data);
    GlCall call{GlEntry::BufferSubData};
    call.target = target;
    call.offset = offset;
    call.size = size;
    record(call);
}

GLuint GLAPIENTRY recordCreateShader(GLenum type) {
    const GLuint shader = realCreateShader(type);
    GlCall call{GlEntry::CreateShader};
    call.target = type;
    record(call);
    return shader;
}

void GLAPIENTRY recordUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                       const GLfloat* value) {
    realUniformMatrix4fv(location, count, transpose, value);
    GlCall call{GlEntry::UniformMatrix4fv};
    call.location = location;
    // The values are copied because the caller may reuse its array before the test looks at them.
    std::copy(value, value + 16, call.values);
    record(call);
}

void GLAPIENTRY recordVertexAttrib3fv(GLuint index, const GLfloat* value) {
    realVertexAttrib3fv(index, value);
    GlCall call{GlEntry::VertexAttrib3fv};
    // Attribute indices share the signed location field with uniform locations; colours() and
    // scalars() convert their argument the same way before comparing.
    call.location = GLint(index);
    std::copy(value, value + 3, call.values);
    record(call);
}

void GLAPIENTRY recordVertexAttrib1f(GLuint index, GLfloat value) {
    realVertexAttrib1f(index, value);
    GlCall call{GlEntry::VertexAttrib1f};
    call.location = GLint(index);
    call.values[0] = value;
    record(call);
}

}  // namespace

// glDrawElements belongs to OpenGL 1.1, which the program calls straight from the library
// rather than through GLEW's table: this definition in the test binary takes its place, and
// hands every call on to the library's own.
void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    using DrawElements = void(GLAPIENTRY*)(GLenum, GLsizei, GLenum, const void*);
    // RTLD_NEXT searches the libraries after this binary, which finds the real function and not
    // this one. The lookup happens once, on the first draw.
    static const DrawElements real =
        reinterpret_cast<DrawElements>(dlsym(RTLD_NEXT, "glDrawElements"));
    real(mode, count, type, indices);
    GlCall call{GlEntry::DrawElements};
    call.target = mode;
    call.size = count;
    // With an element buffer bound, the pointer argument is really a byte offset into that buffer.
    call.offset = reinterpret_cast<GLintptr>(indices);
    record(call);
}

GlCallRecorder::GlCallRecorder() {
    EXPECT_EQ(active, nullptr) << "one recorder at a time";
    active = this;
    // The driver's pointers are saved before any replacement goes in; the other way round, a
    // replacement would call itself without end.
    realGenBuffers = __glewGenBuffers;
    realGenVertexArrays = __glewGenVertexArrays;
    realBufferData = __glewBufferData;
    realBufferSubData = __glewBufferSubData;
    realCreateShader = __glewCreateShader;
    realUniformMatrix4fv = __glewUniformMatrix4fv;
    realVertexAttrib3fv = __glewVertexAttrib3fv;
    realVertexAttrib1f = __glewVertexAttrib1f;
    // GLEW's function names are macros for these pointers, so code compiled against GLEW reaches
    // the replacements with no change of its own.
    __glewGenBuffers = recordGenBuffers;
    __glewGenVertexArrays = recordGenVertexArrays;
    __glewBufferData = recordBufferData;
    __glewBufferSubData = recordBufferSubData;
    __glewCreateShader = recordCreateShader;
    __glewUniformMatrix4fv = recordUniformMatrix4fv;
    __glewVertexAttrib3fv = recordVertexAttrib3fv;
    __glewVertexAttrib1f = recordVertexAttrib1f;
}

GlCallRecorder::~GlCallRecorder() {
    __glewGenBuffers = realGenBuffers;
    __glewGenVertexArrays = realGenVertexArrays;
    __glewBufferData = realBufferData;
    __glewBufferSubData = realBufferSubData;
    __glewCreateShader = realCreateShader;
    __glewUniformMatrix4fv = realUniformMatrix4fv;
    __glewVertexAttrib3fv = realVertexAttrib3fv;
    __glewVertexAttrib1f = realVertexAttrib1f;
    active = nullptr;
}

void GlCallRecorder::record(const GlCall& call) {
    recorded.push_back(call);
    // A new map entry starts at 0, so the first call counts as 1. The local copy keeps its value
    // even if an action makes a recorded call itself, which re-enters this method and raises the
    // counter.
    const int count = ++callCounts[call.entry];
    for (const Action& action : actions) {
        if (action.entry == call.entry && action.count == count) {
            action.run();
        }
    }
}

std::vector<GlCall> GlCallRecorder::callsTo(GlEntry entry) const {
    std::vector<GlCall> result;
    std::copy_if(recorded.begin(), recorded.end(), std::back_inserter(result),
                 [entry](const GlCall& call) { return call.entry == entry; });
    return result;
}

// Counts run from the recorder's construction, not from this registration: after two BufferData
// calls, a count of 3 means the next one, and a count of 2 never fires.
void GlCallRecorder::after(GlEntry entry, int count, std::function<void()> action) {
    actions.push_back({entry, count, std::move(action)});
}

// One call can create several names, so sizes are added up: calls for 3 names and 1 name give 4,
// not 2.
int GlCallRecorder::buffersCreated() const {
    int names = 0;
    for (const GlCall& call : callsTo(GlEntry::GenBuffers)) {
        names += int(call.size);
    }
    return names;
}

std::vector<GlCall> GlCallRecorder::uniformUploads() const {
    std::vector<GlCall> uploads;
    for (const GlCall& call : callsTo(GlEntry::BufferSubData)) {
        if (call.target == GL_UNIFORM_BUFFER) {
            uploads.push_back(call);
        }
    }
    return uploads;
}

std::vector<Matrix4> GlCallRecorder::matrices() const {
    std::vector<Matrix4> result;
    for (const GlCall& call : callsTo(GlEntry::UniformMatrix4fv)) {
        Matrix4 matrix;
        // The floats keep the order in which they were passed; the transpose flag is not recorded.
        std::copy(call.values, call.values + 16, matrix.m);
        result.push_back(matrix);
    }
    return result;
}

// Repeated settings of the attribute all appear, in call order, so the last element is the latest
// value; the result is empty if it was never set this way.
std::vector<Vector3> GlCallRecorder::colours(GLuint attribute) const {
    std::vector<Vector3> result;
    for (const GlCall& call : callsTo(GlEntry::VertexAttrib3fv)) {
        if (call.location == GLint(attribute)) {
            result.emplace_back(call.values[0], call.values[1], call.values[2]);
        }
    }
    return result;
}

std::vector<float> GlCallRecorder::scalars(GLuint attribute) const {
    std::vector<float> result;
    for (const GlCall& call : callsTo(GlEntry::VertexAttrib1f)) {
        if (call.location == GLint(attribute)) {
            result.push_back(call.values[0]);
        }
    }
    return result;
}

// The failed call changes no other state, and glEnable is not a recorded entry, so an action can
// use this without re-entering the recorder. The error stays pending until glGetError reads it.
void plantGlError() {
    glEnable(0x1234);  // no such capability
}
