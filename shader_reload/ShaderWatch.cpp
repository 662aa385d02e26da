/*
 * Reports a save when a change event came, or when two looks in a row find the same new stamp.
 */
#include "shader_reload/ShaderWatch.h"

ShaderWatch::ShaderWatch(const std::string& folder, const std::string& name, bool withEvents)
    : path(folder + "/" + name),
      events(withEvents ? std::make_unique<DirectoryEvents>(folder, name) : nullptr),
      seen(fileStampOf(path)) {}

bool ShaderWatch::saved(double now) {
    if (now < nextLook) {
        return false;
    }
    nextLook = now + kShaderCheckSeconds;
    const bool told = events != nullptr && events->takeSaved();
    const FileStamp current = fileStampOf(path);
    if (!current.exists || current == seen || told) {
        // A file that is gone is remembered as gone, so that the one that comes back counts.
        const bool noticed = told && current.exists;
        seen = current;
        settling = false;
        return noticed;
    }
    // Looks at 1.00 and 1.25 that both find new stamp B give true at 1.25; a stamp C at 1.25
    // starts the wait over.
    if (settling && current == changing) {
        seen = current;
        settling = false;
        return true;
    }
    changing = current;
    settling = true;
    return false;
}

void ShaderWatch::acknowledge() {
    if (events != nullptr) {
        events->takeSaved();
    }
    seen = fileStampOf(path);
    settling = false;
}
