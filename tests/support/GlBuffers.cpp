/*
 * Both queries bind the buffer through a scoped object and read it while that object lives, so the
 * old binding returns on every way out; they need a current OpenGL context.
 */
#include "GlBuffers.h"

namespace {

// Binds the buffer to the copy-read target for the life of the object.
class CopyReadBinding {
public:
    explicit CopyReadBinding(GLuint buffer) {
        glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &previous);
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    }
    ~CopyReadBinding() { glBindBuffer(GL_COPY_READ_BUFFER, GLuint(previous)); }
    CopyReadBinding(const CopyReadBinding&) = delete;
    CopyReadBinding& operator=(const CopyReadBinding&) = delete;

private:
    GLint previous = 0;
};

}  // namespace

GLint bufferParameter(GLuint buffer, GLenum name) {
    const CopyReadBinding binding(buffer);
    // An unknown name or buffer 0 leaves this -1, because a failed query does not write its
    // output.
    GLint value = -1;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, name, &value);
    return value;
}

std::vector<unsigned char> bufferBytes(GLuint buffer) {
    const CopyReadBinding binding(buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    // A size of 0 gives an empty vector, and the read below then asks for zero bytes.
    std::vector<unsigned char> bytes(size > 0 ? size_t(size) : 0);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes.size()), bytes.data());
    return bytes;
}
