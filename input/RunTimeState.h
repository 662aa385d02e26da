#pragma once
// The run-time state as a whole: the switches of the key table, the mesh resolution, the
// animation, the view, the wheel's zoom step and the inspection tools (the view of the terms,
// the probe, its arrows and the cone), each a global of the module that owns it.
// Start-up and the tests put it to its designed start values here.

// Gives every piece of run-time state its designed start value. Touches no OpenGL state and
// uploads nothing: the set-up sequence builds and loads from these values.
void resetRunTimeState();
