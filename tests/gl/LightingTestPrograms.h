#pragma once
// Helpers of the lighting tests: programs built straight from a fixture file, the shared
// buffer's bytes, offsets asked of OpenGL, and a record of the buffer uploads the module makes.

#include <GL/glew.h>

#include <string>
#include <vector>

// Builds a program from tests/fixtures/lighting/<fileName> followed by the shared stages.glsl,
// the vertex stage under VERTEX_STAGE. Returns 0, with a test failure, when building fails.
GLuint buildFixtureProgram(const std::string& fileName);

// Builds the Gouraud and the Phong program from the project's own "Lumora.glsl", from the same
// code blocks as the program's set-up; a handle is 0 when building it failed.
void buildLumoraPrograms(GLuint* gouraud, GLuint* phong);

// Every byte of the lighting module's uniform buffer.
std::vector<unsigned char> readLightingBuffer();

// Byte offset of a block member in the program, as OpenGL reports it; -1 when it has none.
GLint uniformOffset(GLuint program, const char* name);

// One glBufferSubData call on the uniform-buffer target.
struct BufferUpload {
    GLintptr offset;
    GLsizeiptr size;
};

// While it exists, counts glGenBuffers names and records glBufferSubData calls.
class BufferCallRecorder {
public:
    BufferCallRecorder();
    ~BufferCallRecorder();
    BufferCallRecorder(const BufferCallRecorder&) = delete;
    BufferCallRecorder& operator=(const BufferCallRecorder&) = delete;

    int buffersCreated() const;
    const std::vector<BufferUpload>& uploads() const;
};
