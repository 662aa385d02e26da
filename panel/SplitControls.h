#pragma once
// The split view's controls over the scene while it is on: which side the keys act on, the
// difference view with its amplification and largest difference, and a label on each side of
// what it does differently. The panel builds them in its frame.

void splitControls(float scale);
// The difference view's amplification back at its first choice, as the program starts.
void resetSplitControls();
// The panel's switch of the split view, B's command, in the inspection's section.
void splitSwitch();
