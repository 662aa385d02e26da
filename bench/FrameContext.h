#pragma once
// The benchmarks' own window and context, set up as the program sets up its own: the fixed
// OpenGL state, the whole set-up sequence and the first resize. Made once per benchmark run;
// the switches of the scene are changed through the program's own key handler.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include <benchmark/benchmark.h>

#include <string>

// The hidden 800 by 600 window with the scene set up in its current context, or null when no
// window or context could be made (no display); the reason is printed once.
GLFWwindow* sceneWindow();

// Presses a key as a keyboard does, through the program's key handler.
void pressKey(GLFWwindow* window, int key, int mods = 0);
// Brings the scene to a shading model, polygon mode and mesh resolution with key presses.
void setSceneSwitches(GLFWwindow* window, bool gouraud, bool fill, int resolution);
// Everything a mesh key that arrives at the current resolution rebuilds: both ground meshes at
// once, then the three primitives as their next draw does, each of them whatever it held.
void rebuildEveryMesh();

// The two frames compared: the program's frame, and one that only clears and swaps.
void sceneFrame(GLFWwindow* window);
void bareFrame(GLFWwindow* window);

// The seconds one frame function takes, by the steady clock.
double secondsOf(void (*frame)(GLFWwindow*), GLFWwindow* window);

// Times the frame with an addition against the program's frame alone for every iteration of
// the state, alternately, each going first every other time (the frame after another one pays
// for it a little); the iteration time is the frame with the addition. Sets the counters
// "frame_ms" (the frame alone), ADDITION_ms (the difference per frame) and "ratio".
void timeAgainstSceneFrame(benchmark::State& state, void (*frameWithAddition)(GLFWwindow*),
                           GLFWwindow* window, const std::string& addition);
