#pragma once
// Reads an OpenGL buffer back into memory. It goes through the copy-read target, so that no
// binding that a vertex array object records (the element buffer) is touched, and puts the
// previous copy-read binding back. The OpenGL tests compare buffer contents with it.

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

// A parameter of the buffer (GL_BUFFER_SIZE, GL_BUFFER_MAPPED, ...).
GLint bufferParameter(GLuint buffer, GLenum name);

// Every byte of the buffer.
std::vector<unsigned char> bufferBytes(GLuint buffer);

// The buffer's contents as values of type T (its size divided by the size of T).
template <typename T>
std::vector<T> bufferContents(GLuint buffer) {
    const std::vector<unsigned char> bytes = bufferBytes(buffer);
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// The value of type T at a byte offset of bytes read back from a buffer; 0, and a failure of
// the calling test, when it does not lie inside them.
template <typename T>
T valueAt(const std::vector<unsigned char>& bytes, GLint offset) {
    T value{};
    EXPECT_GE(offset, 0);
    EXPECT_LE(static_cast<size_t>(offset) + sizeof value, bytes.size());
    if (offset >= 0 && static_cast<size_t>(offset) + sizeof value <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}
