#pragma once
// A learner's model loaded while the program runs: the panel's Model section (a path, Load, and
// back to the scene's group) and a file dropped on the window (app/WindowEvents) load it the
// same way, and the section shows what came of the last load.

#include <string>
#include <vector>

// Loads the model at the path in place of the group or of the model shown, or keeps what is
// shown and says why not: the message goes to the Model section, which opens to show it, to
// standard output when the model was loaded and to standard error when it was refused.
bool loadModelFromWindow(const std::string& path);
// Of the files dropped on the window at once (a model often comes with its MTL and textures),
// the first whose name ends in ".obj" in any case, else the first; "" for none.
std::string droppedModelPath(const std::vector<std::string>& paths);
// Back to the scene's own group.
void showSceneGroup();
// The section as the program starts it: no path, no message, folded.
void resetModelControls();
// What the last load said; empty before the first.
const std::string& modelMessage();
// The Model section of the panel, built inside the panel's window.
void modelSection();
