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
// the mode is kept and filled polygons are drawn (webPolygonModeFallback() says so).
void webPolygonMode(GLenum face, GLenum mode);
// GL_POLYGON_MODE answered from the mode set last; everything else passed on.
void webGetIntegerv(GLenum name, GLint* values);
// GL_RGB read as GL_RGBA and packed, which WebGL 2 requires for bytes.
void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   void* pixels);
// The page's device pixel ratio, which emscripten's GLFW (3.2) does not tell.
void webGetWindowContentScale(GLFWwindow* window, float* xscale, float* yscale);

// True when polygons are drawn filled although wireframe was asked for.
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
#define glGetIntegerv webGetIntegerv
#define glReadPixels webReadPixels
#define glfwGetWindowContentScale webGetWindowContentScale
