#include "app/Snapshot.h"

#include "app/App.h"
#include "screenshot/Screenshot.h"
#include "input/Keyboard.h"
#include "runstate/RunState.h"

void drawFrameAndSnapshot() {
    drawFrame();
    if (!snapshotRequested) {
        return;
    }
    snapshotRequested = false;
    RgbPixels picture;
    readFramebuffer(picture);
    saveSnapshot(picture);
}
