#include "GlShims.h"

#include "geometry/TriangleEdges.h"

#undef glCreateShader
#undef glShaderSource
#undef glMapBuffer
#undef glPolygonMode
#undef glDrawElements
#undef glBufferData
#undef glBufferSubData
#undef glUnmapBuffer
#undef glDeleteBuffers
#undef glGetIntegerv
#undef glReadPixels
#undef glfwGetWindowContentScale
#undef glfwSetScrollCallback
#undef glfwGetCursorPos
#undef glfwSetCursorPosCallback

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/version.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// An array, not a pointer: forWebGl takes the length from sizeof, less one for the terminating
// zero.
const char kDesktopVersion[] = "#version 330 core";

// Shaders created as vertex shaders in place of geometry shaders; webShaderSource looks here to
// decide whether to replace the text.
std::set<GLuint> geometryShaders;

// The mode set last, kept with or without the extension, so that webGetIntegerv and
// webPolygonModeSet answer without asking the browser. GL_FILL is also OpenGL's initial mode.
GLenum polygonMode = GL_FILL;
// True while line mode is set and the extension is absent; webDrawElements converts triangles to
// lines only then.
bool polygonModeFallback = false;

// The browser's polygon-mode extension, asked for once; 0 without it (or before a context).
EM_JS(int, hasPolygonModeExtension, (), {
    if (!GLctx) {
        // Nothing is stored before a context exists, so a later call still gets to ask.
        return 0;
    }
    if (typeof GLctx.phongPolygonMode == 'undefined') {
        // A missing extension comes back as null, which is not undefined: the refusal is
        // remembered as well and the browser is not asked again.
        GLctx.phongPolygonMode = GLctx.getExtension('WEBGL_polygon_mode');
    }
    return GLctx.phongPolygonMode ? 1 : 0;
});

// The extension's entry point takes the same enums as glPolygonMode.
EM_JS(void, setPolygonModeByExtension, (GLenum face, GLenum mode),
      { GLctx.phongPolygonMode.polygonModeWEBGL(face, mode); });

// The program's scroll callback and its window. A wheel event names no GLFW window, so onWheel
// needs the remembered one.
GLFWscrollfun scrollCallback = nullptr;
GLFWwindow* scrollWindow = nullptr;

// Turns a wheel delta into notches by the event's unit; pages pass unchanged. A deltaY of 250 in
// pixel mode gives 2.5, which onWheel hands on as -2.5.
double notches(double delta, unsigned long mode) {
    switch (mode) {
        case DOM_DELTA_PIXEL:
            return delta / 100.0;
        case DOM_DELTA_LINE:
            return delta / 3.0;
        default:
            return delta;
    }
}

// Returning true marks the event as handled, which keeps the browser from scrolling the page as
// well; without a callback the page keeps its normal scrolling.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*) {
    if (scrollCallback == nullptr) {
        return EM_FALSE;
    }
    // The browser's deltas grow to the right and downwards, GLFW's offsets the other way.
    scrollCallback(scrollWindow, -notches(event->deltaX, event->deltaMode),
                   -notches(event->deltaY, event->deltaMode));
    return EM_TRUE;
}

// The program's own callback; GLFW is given onPointerMoved instead, which scales the position
// first.
GLFWcursorposfun cursorPosCallback = nullptr;

// What turns GLFW's pointer into the window's units: 1 where GLFW gives those already, else
// the window's width over the canvas's width in the page.
double cursorScale(GLFWwindow* window) {
#if __EMSCRIPTEN_major__ * 10000 + __EMSCRIPTEN_minor__ * 100 + __EMSCRIPTEN_tiny__ >= 30151
    int width = 0;
    glfwGetWindowSize(window, &width, nullptr);
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    emscripten_get_element_css_size("#canvas", &pageWidth, &pageHeight);
    // A canvas 1600 wide shown at 800 CSS pixels gives 2, so a pointer at 100 becomes 200. The
    // widths' ratio serves both axes. A width of 0 on either side gives 1, which also avoids
    // dividing by zero.
    return width > 0 && pageWidth > 0.0 ? width / pageWidth : 1.0;
#else
    (void)window;
    return 1.0;
#endif
}

// Uses the same scale as webGetCursorPos, so that reported and polled positions agree.
void onPointerMoved(GLFWwindow* window, double x, double y) {
    if (cursorPosCallback != nullptr) {
        const double scale = cursorScale(window);
        cursorPosCallback(window, x * scale, y * scale);
    }
}

// The edge fallback's record of each element buffer: its bytes as last given, and the line
// buffers made from them, one for each range drawn (mode, type, first byte, count).
struct EdgeLines {
    // Owned by this record, which has no destructor: forgetLines must delete the buffer before the
    // record is dropped.
    GLuint buffer = 0;
    // The number of indices, two for each line, as glDrawElements takes it.
    GLsizei count = 0;
};
// The lines hold only for the present bytes, so noteElements drops them whenever the contents
// change.
struct ElementShadow {
    std::vector<unsigned char> bytes;
    std::map<std::tuple<GLenum, GLenum, std::uintptr_t, GLsizei>, EdgeLines> lines;
};
// Keyed by buffer name. webDeleteBuffers erases the entry, so that a name OpenGL hands out again
// does not start with the old indices.
std::map<GLuint, ElementShadow> elementShadows;
// The range of the element buffer mapped last, which its unmapping copies.
void* mappedElements = nullptr;
GLsizeiptr mappedElementBytes = 0;

// With the extension no draw needs the edges, so the copies and their memory are saved.
bool keepsElementShadows() {
    return hasPolygonModeExtension() == 0;
}

// Asked of OpenGL each time: the element binding belongs to the vertex array, so binding another
// array changes it without any call that passes through here.
GLuint boundElementBuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    return static_cast<GLuint>(bound);
}

// Deletes the line buffers but keeps the bytes, from which the next draw in line mode can make
// them again.
void forgetLines(ElementShadow& shadow) {
    for (auto& entry : shadow.lines) {
        glDeleteBuffers(1, &entry.second.buffer);
    }
    shadow.lines.clear();
}

// The bytes from `offset` given to the bound element buffer; a buffer's storage starts anew
// with each glBufferData.
void noteElements(GLintptr offset, GLsizeiptr size, const void* data, bool newStorage) {
    // The target is found through the binding, so callers must note the data while its buffer is
    // still bound.
    const GLuint buffer = boundElementBuffer();
    if (buffer == 0 || size < 0 || offset < 0) {
        return;
    }
    ElementShadow& shadow = elementShadows[buffer];
    // Done before the range is checked, so no line buffer outlives a change, even one whose bytes
    // are not copied below.
    forgetLines(shadow);
    if (newStorage) {
        // Storage given without data stays zero here until glBufferSubData or an unmapping fills
        // it.
        shadow.bytes.assign(static_cast<size_t>(size), 0);
    }
    // A range past the storage leaves the copy as it is: with 12 bytes stored, offset 8 and size 8
    // end at 16 and nothing is copied.
    const size_t end = static_cast<size_t>(offset) + static_cast<size_t>(size);
    if (data == nullptr || end > shadow.bytes.size()) {
        return;
    }
    std::memcpy(shadow.bytes.data() + offset, data, static_cast<size_t>(size));
}

// The indices of a draw's range as 32-bit values; false when the range lies outside the bytes.
bool indicesOf(const ElementShadow& shadow, GLenum type, std::uintptr_t first, GLsizei count,
               std::vector<std::uint32_t>& indices) {
    const size_t size = type == GL_UNSIGNED_INT ? 4 : type == GL_UNSIGNED_SHORT ? 2 : 1;
    // The start is checked before the subtraction, which would otherwise wrap, and the room is
    // divided rather than the count multiplied, which could overflow. With 24 bytes of 16-bit
    // indices and a start at byte 12 there is room for (24 - 12) / 2 = 6, so a count of 7 fails.
    if (count < 0 || first % size != 0 || first > shadow.bytes.size() ||
        static_cast<size_t>(count) > (shadow.bytes.size() - first) / size) {
        return false;
    }
    indices.resize(static_cast<size_t>(count));
    const unsigned char* from = shadow.bytes.data() + first;
    for (size_t k = 0; k < indices.size(); ++k) {
        if (size == 4) {
            std::memcpy(&indices[k], from + 4 * k, 4);
        } else if (size == 2) {
            std::uint16_t value = 0;
            std::memcpy(&value, from + 2 * k, 2);
            indices[k] = value;
        } else {
            indices[k] = from[k];
        }
    }
    return true;
}

// The version line (when the text holds one at a line start) with what WebGL 2 needs, then a
// line directive so that the driver numbers the lines after it as before.
std::string forWebGl(const std::string& joined) {
    // Visits line starts only, so the version text in the middle of a line is not taken for the
    // directive. Text without it comes back unchanged.
    size_t at = 0;
    while (at != std::string::npos) {
        if (joined.compare(at, sizeof kDesktopVersion - 1, kDesktopVersion) == 0) {
            const size_t end = joined.find('\n', at);
            if (end == std::string::npos) {
                break;
            }
            int line = 1;
            for (size_t i = 0; i < end; ++i) {
                line += joined[i] == '\n' ? 1 : 0;
            }
            return joined.substr(0, at) +
                   "#version 300 es\nprecision highp float;\nprecision highp int;\n#line " +
                   std::to_string(line + 1) + joined.substr(end);
        }
        at = joined.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    return joined;
}

}  // namespace

extern "C" {

GLuint webCreateShader(GLenum type) {
    if (type != GL_GEOMETRY_SHADER) {
        return glCreateShader(type);
    }
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    // A name of 0 means that creation failed, so there is no shader to remember.
    if (shader != 0) {
        geometryShaders.insert(shader);
    }
    return shader;
}

void webShaderSource(GLuint shader, GLsizei count, const GLchar* const* text,
                     const GLint* length) {
    if (geometryShaders.count(shader) != 0) {
        const GLchar* refusal =
            "#version 300 es\n#error geometry shaders are not available in WebGL 2\n";
        glShaderSource(shader, 1, &refusal, nullptr);
        return;
    }
    // The pieces are joined first, since a line may run across two of them and the line count must
    // cover the whole text.
    std::string joined;
    for (GLsizei i = 0; i < count; ++i) {
        // As in OpenGL, a missing or negative length means that the piece ends at its terminating
        // zero.
        if (length != nullptr && length[i] >= 0) {
            joined.append(text[i], static_cast<size_t>(length[i]));
        } else {
            joined.append(text[i]);
        }
    }
    const std::string source = forWebGl(joined);
    const GLchar* pointer = source.c_str();
    const GLint size = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &pointer, &size);
}

void* webMapBuffer(GLenum target, GLenum) {
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    // An empty buffer has nothing to map: a range of length 0 is an error in OpenGL.
    if (size <= 0) {
        return nullptr;
    }
    void* mapped =
        glMapBufferRange(target, 0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (target == GL_ELEMENT_ARRAY_BUFFER && keepsElementShadows()) {
        // The copy waits for webUnmapBuffer, since the program writes the indices only after this
        // returns. A failed mapping stores null, which the unmapping skips.
        mappedElements = mapped;
        mappedElementBytes = size;
    }
    return mapped;
}

void webPolygonMode(GLenum face, GLenum mode) {
    // Any other mode, such as GL_POINT, is ignored and the mode set before stays in force.
    if (mode != GL_LINE && mode != GL_FILL) {
        return;
    }
    // One mode holds for both faces, in the extension as in the fallback: a call for one face
    // (as newer panel libraries make to put back each face's mode) sets it for both.
    (void)face;
    polygonMode = mode;
    const bool extension = hasPolygonModeExtension() != 0;
    if (extension) {
        setPolygonModeByExtension(GL_FRONT_AND_BACK, mode);
    }
    polygonModeFallback = !extension && mode == GL_LINE;
}

void webDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) {
    const bool triangles = mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP;
    const bool indexType =
        type == GL_UNSIGNED_INT || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_BYTE;
    if (!polygonModeFallback || polygonMode != GL_LINE || !triangles || !indexType) {
        glDrawElements(mode, count, type, offset);
        return;
    }
    const GLuint elements = boundElementBuffer();
    const auto shadow = elementShadows.find(elements);
    if (elements == 0 || shadow == elementShadows.end()) {
        glDrawElements(mode, count, type, offset);
        return;
    }
    // With an element buffer bound, the pointer is a byte offset into it, not an address.
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(offset);
    // Mode and type belong to the key because the same bytes give other edges as a strip than as a
    // list, and other indices at another width.
    const auto key = std::make_tuple(mode, type, first, count);
    auto lines = shadow->second.lines.find(key);
    if (lines == shadow->second.lines.end()) {
        std::vector<std::uint32_t> indices;
        if (!indicesOf(shadow->second, type, first, count, indices)) {
            // Beyond the buffer: the driver reports it as it does for the triangles.
            glDrawElements(mode, count, type, offset);
            return;
        }
        const std::vector<std::uint32_t> edges =
            triangleEdges(indices.data(), indices.size(),
                          mode == GL_TRIANGLES ? TriangleOrder::List : TriangleOrder::Strip);
        // Triangles 0 1 2 and 2 1 3 share the edge 1-2, so five edges remain and the count is 10.
        // The real glBufferData is called here, so the line buffer gets no copy of its own.
        EdgeLines made;
        made.count = static_cast<GLsizei>(edges.size());
        glGenBuffers(1, &made.buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made.buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(edges.size() * sizeof(std::uint32_t)), edges.data(),
                     GL_STATIC_DRAW);
        lines = shadow->second.lines.emplace(key, made).first;
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lines->second.buffer);
    }
    glDrawElements(GL_LINES, lines->second.count, GL_UNSIGNED_INT, nullptr);
    // The element buffer is part of the vertex array's state: the mesh's own goes back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
}

void webBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    glBufferData(target, size, data, usage);
    // The noting comes after the call and before anything can change the binding; new storage
    // replaces the copy's old size too.
    if (target == GL_ELEMENT_ARRAY_BUFFER && keepsElementShadows()) {
        noteElements(0, size, data, true);
    }
}

void webBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    glBufferSubData(target, offset, size, data);
    if (target == GL_ELEMENT_ARRAY_BUFFER && keepsElementShadows()) {
        noteElements(offset, size, data, false);
    }
}

GLboolean webUnmapBuffer(GLenum target) {
    if (target == GL_ELEMENT_ARRAY_BUFFER && mappedElements != nullptr) {
        // Must come before the real unmapping, after which the pointer is no longer valid. The
        // mapping covered the whole buffer, so the copy starts at 0.
        noteElements(0, mappedElementBytes, mappedElements, false);
        // Cleared so that a later unmapping does not copy from this pointer again.
        mappedElements = nullptr;
    }
    return glUnmapBuffer(target);
}

// The line buffers made from a deleted element buffer go with it; names without a copy are simply
// passed on.
void webDeleteBuffers(GLsizei count, const GLuint* buffers) {
    for (GLsizei i = 0; i < count; ++i) {
        const auto shadow = elementShadows.find(buffers[i]);
        if (shadow != elementShadows.end()) {
            forgetLines(shadow->second);
            elementShadows.erase(shadow);
        }
    }
    glDeleteBuffers(count, buffers);
}

void webGetIntegerv(GLenum name, GLint* values) {
    if (name == GL_POLYGON_MODE) {
        // Two values, for front and back faces, so the caller's array needs room for both.
        values[0] = static_cast<GLint>(polygonMode);
        values[1] = static_cast<GLint>(polygonMode);
        return;
    }
    glGetIntegerv(name, values);
}

void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   void* pixels) {
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    // RGBA rows are multiples of 4 bytes, so at this alignment they fill rgba exactly; at 8, an
    // odd width would add padding and write past its end. The caller's alignment is put back after
    // the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Rows are laid out as the caller's alignment asks: a width of 5 takes 15 bytes, which makes a
    // stride of 16 at alignment 4 and 15 at alignment 1. Padding bytes are left untouched.
    const size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
    unsigned char* out = static_cast<unsigned char*>(pixels);
    for (GLsizei row = 0; row < height; ++row) {
        for (GLsizei column = 0; column < width; ++column) {
            const unsigned char* from = &rgba[(static_cast<size_t>(row) * width + column) * 4];
            std::memcpy(out + row * stride + column * 3, from, 3);
        }
    }
}

GLFWscrollfun webSetScrollCallback(GLFWwindow* window, GLFWscrollfun callback) {
    const GLFWscrollfun previous = scrollCallback;
    scrollCallback = callback;
    scrollWindow = window;
    // GLFW's own scroll callback is taken off, so that one turn of the wheel is not reported
    // twice. A null callback also removes the browser's listener.
    glfwSetScrollCallback(window, nullptr);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE,
                                  callback != nullptr ? onWheel : nullptr);
    return previous;
}

void webGetCursorPos(GLFWwindow* window, double* x, double* y) {
    double pointerX = 0.0;
    double pointerY = 0.0;
    // Read into locals, since the caller may pass null for either coordinate.
    glfwGetCursorPos(window, &pointerX, &pointerY);
    const double scale = cursorScale(window);
    if (x != nullptr) {
        *x = pointerX * scale;
    }
    if (y != nullptr) {
        *y = pointerY * scale;
    }
}

GLFWcursorposfun webSetCursorPosCallback(GLFWwindow* window, GLFWcursorposfun callback) {
    // The program gets back the callback it set before, not onPointerMoved, so it can chain or
    // restore it as with GLFW itself.
    const GLFWcursorposfun previous = cursorPosCallback;
    cursorPosCallback = callback;
    glfwSetCursorPosCallback(window, callback != nullptr ? onPointerMoved : nullptr);
    return previous;
}

// One ratio serves both axes, whatever the window; either pointer may be null.
void webGetWindowContentScale(GLFWwindow*, float* xscale, float* yscale) {
    const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
    if (xscale != nullptr) {
        *xscale = ratio;
    }
    if (yscale != nullptr) {
        *yscale = ratio;
    }
}

int webPolygonModeFallback(void) {
    return polygonModeFallback ? 1 : 0;
}

GLenum webPolygonModeSet(void) {
    return polygonMode;
}

}  // extern "C"
