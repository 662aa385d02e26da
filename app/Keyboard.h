#pragma once
// Keyboard commands and the run-time switches they change. onKey is the only input of the
// program; it changes state and uploads what changed, and draws nothing itself.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

extern bool fillMode;       // mirrors the polygon mode: false = GL_LINE, true = GL_FILL
extern bool cullBackFaces;  // mirrors GL_CULL_FACE
extern bool useGouraud;     // true selects gouraudProgram, false phongProgram

// GLFW key callback.
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
