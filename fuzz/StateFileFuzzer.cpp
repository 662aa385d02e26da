// Fuzz target of the state file's reader: any bytes must be read to an end without a fault; a
// text that is refused says why on one line that starts with where; and a text that is read
// writes out as one that reads back to the same state, with no warning.

#include "runstate/RunTimeState.h"
#include "sides/SideSwitches.h"
#include "state/StateFile.h"

#include "FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The program's limits; the names of the views need not be the program's.
const StateLimits kLimits = [] {
    StateLimits limits;
    limits.maxElevation = 1.5207963267948965;
    limits.minZoom = -4;
    limits.maxZoom = 4;
    limits.minMeshRes = 3;
    limits.maxMeshRes = 80;
    limits.viewNames = {"lit", "normal", "ndotl", "spot"};
    limits.maxProbePixel = kMaxFramebufferSide - 1;
    limits.maxDifference = kMaxDifferenceAmplification;
    limits.maxWindowSide = kMaxWindowSide;
    return limits;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DemoState base;
    base.meshRes = 4;
    base.animSpeed = 0.001;
    const StateReading reading = parseState(text, base, kLimits);
    requireOneLineMessages(reading.fault, reading.warnings);
    if (!reading.ok) {
        require(!reading.fault.empty());
        return 0;
    }
    const std::string written = stateText(reading.state, kLimits);
    const StateReading again = parseState(written, DemoState{}, kLimits);
    require(again.ok && again.warnings.empty());
    require(again.state == reading.state);
    require(stateText(again.state, kLimits) == written);
    return 0;
}
