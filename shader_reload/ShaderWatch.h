#pragma once
// Notices that the shader file was saved while the program runs, for the live reload. It looks
// at most once every kShaderCheckSeconds: the folder's change events (inotify on Linux) tell
// of saves that leave size and time stamp as they were, and one stat of the name catches the
// rest (and is all there is where the events are missing). Asked once per frame, through
// reloadShadersIfSaved (ShaderReload.h), which the frame loop calls.

#include "shader_reload/DirectoryEvents.h"
#include "shader_reload/FileStamp.h"

#include <memory>
#include <string>

// How often the file is looked at; a save shows within this time and the next frame.
constexpr double kShaderCheckSeconds = 0.25;

class ShaderWatch {
public:
    // Watches the entry `name` of `folder`, as it is now; withEvents false relies on stat alone.
    ShaderWatch(const std::string& folder, const std::string& name, bool withEvents = true);

    // True when the file looks saved since the last true or acknowledge: an event says so
    // (the file was written and closed, renamed onto the name, or its time stamp set), or the
    // name has come to stand for another file, size or time stamp and stayed so from one look
    // to the next (so that a file caught while it is written is not read). `now` is a time in
    // seconds; the file is looked at only once kShaderCheckSeconds have passed since the last
    // look. A name that leads to no file is no save: an editor that moves the old file aside
    // before it writes the new one is not caught in between.
    bool saved(double now);
    // Takes what the file is now as seen, so that a reload on demand is not repeated.
    void acknowledge();
    bool usesEvents() const { return events != nullptr && events->active(); }

private:
    std::string path;
    std::unique_ptr<DirectoryEvents> events;  // none when relying on stat alone
    FileStamp seen;                           // the file as it was at the last save noticed
    FileStamp changing;                       // a stamp other than seen, found at the last look
    bool settling = false;
    double nextLook = 0.0;
};
