#pragma once
// The run-time state as a whole: the switches of the key table, the mesh resolution, the
// animation, the view, the wheel's zoom step and the inspection tools (the view of the terms,
// the probe, its arrows and the cone), each a global of the module that owns it.
// Start-up and the tests put it to its designed start values here.

// Gives every piece of run-time state its designed start value. Touches no OpenGL state and
// uploads nothing: the set-up sequence builds and loads from these values.
void resetRunTimeState();

// The window's size in screen units, as the shell last learnt it (its set-up and its size
// callback keep it), and the size that a loaded state asks for, which the shell gives the window
// before the next frame and then clears; 0 by 0 when none is asked.
struct WindowSize {
    int width = 0;
    int height = 0;
};
extern WindowSize demoWindowSize;
extern WindowSize requestedWindowSize;
// The largest window side accepted, in screen units.
constexpr int kMaxWindowSide = 16384;
// The largest framebuffer side a probed pixel may lie in: a window's side on a dense screen.
constexpr int kMaxFramebufferSide = 4 * kMaxWindowSide;
