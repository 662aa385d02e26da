#pragma once
// Included before every source of the page's build. WebGL 2 lacks a few calls of OpenGL 3.3 core
// that the program makes; these names stand in for them, so that the same sources run there.
// Each stand-in does what the program needs of the call and passes the rest on.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#ifdef __cplusplus
extern "C" {
#endif

// Hands the text over with "#version 330 core" read as "#version 300 es" and the precision
// WebGL 2 requires, keeping the line numbers of the text as they were.
void webShaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length);
// WebGL 2 has no geometry shaders: such a shader is a vertex shader whose text is replaced by
// an #error line, so that its compilation fails with that reason as on a driver without them.
GLuint webCreateShader(GLenum type);
// The whole buffer mapped for writing, as glMapBufferRange allows it in WebGL 2 (the old
// contents are discarded: the program writes every byte of a buffer it maps).
void* webMapBuffer(GLenum target, GLenum access);
// The polygon mode through the browser's polygon-mode extension where there is one; without it
// the mode is kept, and in line mode webDrawElements draws the triangles' edges as lines (the
// edge fallback, which webPolygonModeFallback() reports). Either holds one mode for both faces.
void webPolygonMode(GLenum face, GLenum mode);
// Triangles and triangle strips drawn in line mode without the extension: the edges of the
// triangles drawn, each once, from an index buffer of lines kept for each element buffer and
// range. Everything else passed on.
void webDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset);
// Without the extension, the indices given to an element buffer are kept beside it, for its
// edges; these pass the call on and note the contents.
void webBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void webBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
GLboolean webUnmapBuffer(GLenum target);
void webDeleteBuffers(GLsizei count, const GLuint* buffers);
// GL_POLYGON_MODE answered from the mode set last; everything else passed on.
void webGetIntegerv(GLenum name, GLint* values);
// GL_RGB read as GL_RGBA and packed, which WebGL 2 requires for bytes.
void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   void* pixels);
// The scroll callback called with the wheel's travel in notches as on the desktop (positive
// away from the user; a notch is 100 pixels, 3 lines or a page): emscripten's GLFW passes the
// browser's raw deltas, a hundred notches the wrong way for one turn of a mouse wheel.
GLFWscrollfun webSetScrollCallback(GLFWwindow* window, GLFWscrollfun callback);
// The page's device pixel ratio, which emscripten's GLFW (3.2) does not tell.
void webGetWindowContentScale(GLFWwindow* window, float* xscale, float* yscale);
// The pointer in the window's units, the canvas's backing store, with every emscripten: from
// 3.1.51 on its GLFW gives the page's units (CSS pixels) instead, which at a device pixel ratio
// other than 1 put every click at another point than the one under the pointer.
void webGetCursorPos(GLFWwindow* window, double* x, double* y);
GLFWcursorposfun webSetCursorPosCallback(GLFWwindow* window, GLFWcursorposfun callback);

// True when wireframe is drawn by the edge fallback.
int webPolygonModeFallback(void);
// GL_LINE or GL_FILL, as set last.
GLenum webPolygonModeSet(void);

#ifdef __cplusplus
}
#endif

#define glCreateShader webCreateShader
#define glShaderSource webShaderSource
#define glMapBuffer webMapBuffer
#define glPolygonMode webPolygonMode
#define glDrawElements webDrawElements
#define glBufferData webBufferData
#define glBufferSubData webBufferSubData
#define glUnmapBuffer webUnmapBuffer
#define glDeleteBuffers webDeleteBuffers
#define glGetIntegerv webGetIntegerv
#define glReadPixels webReadPixels
#define glfwGetWindowContentScale webGetWindowContentScale
#define glfwSetScrollCallback webSetScrollCallback
#define glfwGetCursorPos webGetCursorPos
#define glfwSetCursorPosCallback webSetCursorPosCallback
