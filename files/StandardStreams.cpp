#include "files/StandardStreams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

void openStandardDescriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open takes the lowest free number, which is this one: those below it are open.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

void surviveGoneReaders() {
    std::signal(SIGPIPE, SIG_IGN);
}

bool standardOutputWhole(std::string& error) {
    // The stream forgets why a write failed; it only remembers that one did.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    // A pipe or socket whose reader has gone reports an error to a poll for writing.
    pollfd output = {STDOUT_FILENO, POLLOUT, 0};
    const bool readerGone = poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0;
    error = readerGone ? "its reader has gone (Broken pipe)" : "a write to it failed";
    return false;
}
