#pragma once
// The program's own set-up in the hidden context of gl_tests: initScene with the real
// "Lumora.glsl", then the first resize, exactly once per process, as main does it.

// Runs the set-up the first time it is called; true when both programs were built.
bool setUpSceneOnce();
