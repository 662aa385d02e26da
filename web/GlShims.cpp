#include "GlShims.h"

#undef glCreateShader
#undef glShaderSource
#undef glMapBuffer
#undef glPolygonMode
#undef glGetIntegerv
#undef glReadPixels
#undef glfwGetWindowContentScale

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const char kDesktopVersion[] = "#version 330 core";

std::set<GLuint> geometryShaders;

GLenum polygonMode = GL_FILL;
bool polygonModeFallback = false;

// The extension's entry point takes the same enums as glPolygonMode; 0 without the extension.
EM_JS(int, setPolygonModeByExtension, (GLenum face, GLenum mode), {
    if (!GLctx) {
        return 0;
    }
    if (typeof GLctx.phongPolygonMode == 'undefined') {
        GLctx.phongPolygonMode = GLctx.getExtension('WEBGL_polygon_mode');
    }
    if (!GLctx.phongPolygonMode) {
        return 0;
    }
    GLctx.phongPolygonMode.polygonModeWEBGL(face, mode);
    return 1;
});

// The version line (when the text holds one at a line start) with what WebGL 2 needs, then a
// line directive so that the driver numbers the lines after it as before.
std::string forWebGl(const std::string& joined) {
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
    std::string joined;
    for (GLsizei i = 0; i < count; ++i) {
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
    if (size <= 0) {
        return nullptr;
    }
    return glMapBufferRange(target, 0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
}

void webPolygonMode(GLenum face, GLenum mode) {
    if (mode != GL_LINE && mode != GL_FILL) {
        return;
    }
    polygonMode = mode;
    polygonModeFallback = setPolygonModeByExtension(face, mode) == 0 && mode == GL_LINE;
}

void webGetIntegerv(GLenum name, GLint* values) {
    if (name == GL_POLYGON_MODE) {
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
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
    unsigned char* out = static_cast<unsigned char*>(pixels);
    for (GLsizei row = 0; row < height; ++row) {
        for (GLsizei column = 0; column < width; ++column) {
            const unsigned char* from = &rgba[(static_cast<size_t>(row) * width + column) * 4];
            std::memcpy(out + row * stride + column * 3, from, 3);
        }
    }
}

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
