#pragma once
// The operating system's notice of changes in a folder (inotify on Linux), for one name in it.
// The shader watch asks it at most four times a second and never waits for it; where there is
// no such service, or it cannot be had, it is inactive and the watch relies on stat alone.

#include <string>

class DirectoryEvents {
public:
    // Starts watching the folder for events on the entry called `name`.
    DirectoryEvents(const std::string& folder, const std::string& name);
    ~DirectoryEvents();
    DirectoryEvents(const DirectoryEvents&) = delete;
    DirectoryEvents& operator=(const DirectoryEvents&) = delete;

    // Whether events arrive: false where the service is missing, and for good once the folder
    // has gone away.
    bool active() const { return descriptor >= 0; }
    // Takes every event queued so far without waiting. True when one says that a file was
    // saved under the name: written and closed, renamed onto the name, or its attributes set
    // (both time stamps, as touch sets them; the modification time alone comes as a write, which
    // is left to the close); and when events were lost, since one of them may have said so.
    bool takeSaved();

private:
    void close();

    int descriptor = -1;
    std::string entryName;
};
