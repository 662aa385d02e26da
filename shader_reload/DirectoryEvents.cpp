#include "shader_reload/DirectoryEvents.h"

#if defined(__linux__)

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

DirectoryEvents::DirectoryEvents(const std::string& folder, const std::string& name)
    : entryName(name) {
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    // A file removed or renamed away is not yet a save: an editor that moves the old file
    // aside writes the new one next, and that write is the event to act on.
    const uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;
    if (inotify_add_watch(descriptor, folder.c_str(), mask) < 0) {
        close();
    }
}

DirectoryEvents::~DirectoryEvents() {
    close();
}

void DirectoryEvents::close() {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

bool DirectoryEvents::takeSaved() {
    bool saved = false;
    // Room for many events at once; each is a header and a name of at most NAME_MAX + 1 bytes.
    alignas(struct inotify_event) char buffer[16384];
    while (active()) {
        const ssize_t length = read(descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            break;  // EAGAIN: nothing more is queued
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= length;) {
            struct inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const ssize_t next = at + static_cast<ssize_t>(sizeof event + event.len);
            if (next > length) {
                break;
            }
            // The name is padded with zero bytes to the event's length.
            const char* nameBytes = buffer + at + sizeof event;
            const std::string_view eventName(nameBytes, strnlen(nameBytes, event.len));
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                saved = true;
            } else if ((event.mask & IN_IGNORED) != 0) {
                // The folder is gone, or the watch was taken away: no more events will come.
                close();
                return saved;
            } else if (eventName == entryName) {
                saved = true;
            }
            at = next;
        }
    }
    return saved;
}

#else

// Elsewhere the watch polls the file's stamp.
DirectoryEvents::DirectoryEvents(const std::string&, const std::string& name) : entryName(name) {}

DirectoryEvents::~DirectoryEvents() = default;

void DirectoryEvents::close() {}

bool DirectoryEvents::takeSaved() {
    return false;
}

#endif
