#pragma once
// Pictures that can be rebuilt: F12 and the panel's button ask for a snapshot, and the frame
// loop's next frame writes the scene without the panel as a PNG in the working folder under a
// name that takes the place of no file, with the state file it was drawn in beside it under the
// same name. `phong-demo --state NAME.toml --frames 1 --screenshot FILE` draws it again.

// The frame of the loop, as drawFrame draws it, with the probe and the guides over it
// (inspectFrame); when a snapshot was asked for, the frame's pixels and the state it was drawn
// in are written, before the panel is drawn.
void drawFrameAndSnapshot();
