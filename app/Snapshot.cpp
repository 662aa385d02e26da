#include "app/Snapshot.h"

#include "app/App.h"
#include "screenshot/Screenshot.h"
#include "input/Keyboard.h"
#include "runstate/RunState.h"

void drawFrameAndSnapshot() {
    drawFrame();
    // The probe and its arrows and the cone are part of what the window shows, and of its picture.
    inspectFrame();
    if (!snapshotRequested) {
        return;
    }
    snapshotRequested = false;
    RgbPixels picture;
    readFramebuffer(picture);
    saveSnapshot(picture);
}
