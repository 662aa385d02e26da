#pragma once
// The program's own set-up in the hidden context of gl_tests, as main runs it (the callbacks, the
// fixed state, initScene with the real "Lumora.glsl" and the first resize), exactly once per
// process. The scene's tests derive their fixture from SceneTest, which puts the program back
// into the state of that set-up before every test, so that they pass in any order.

#include <gtest/gtest.h>

#include <string>

// Runs the set-up the first time it is called; true when both programs were built.
bool setUpSceneOnce();

// Puts the run-time state back to its start values and runs the set-up's own steps from them:
// the OpenGL state that the keys change, the meshes, the view, the lights, the materials and
// the first resize, uploaded into the programs in use (a shader reload may have replaced those
// of the set-up); the views' programs, which the set-up does not build, are let go.
void restoreSceneStart();

// Presses a key as GLFW calls the shell's key callback.
void pressKey(int key, int mods = 0);

// Runs reloadShaders in a folder that holds `file` as "Lumora.glsl" (no file when it is
// empty), and returns whether it succeeded; what it printed goes to `out` and `errors`.
bool reloadShadersFrom(const std::string& file, std::string& out, std::string& errors);

class SceneTest : public ::testing::Test {
protected:
    // Asserts that the set-up built both programs, restores its state and drains the errors.
    void SetUp() override;
};
