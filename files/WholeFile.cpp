#include "files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Writes every byte, going on after a write that took only part of them.
bool writeAll(int descriptor, const std::string& bytes, int& errorNumber) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step < 0) {
            if (errno == EINTR) {
                continue;
            }
            errorNumber = errno;
            return false;
        }
        written += static_cast<size_t>(step);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// As many links as the system follows in one path before it calls them a loop.
constexpr int kMaxLinks = 40;

// The file that a path names once the links at its end are followed, whether that file exists
// yet or not: a write through a link replaces the file it points at, or makes it, and keeps the
// link. False, with the reason, when the links go round in a loop.
bool followLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int link = 0; link < kMaxLinks; ++link) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::vector<char> text(static_cast<size_t>(info.st_size) + 256);
        const ssize_t length = ::readlink(target.c_str(), text.data(), text.size());
        if (length < 0 || static_cast<size_t>(length) >= text.size()) {
            // It changed under us: the write says what it finds.
            return true;
        }
        const std::string next(text.data(), static_cast<size_t>(length));
        target = !next.empty() && next.front() == '/' ? next : folderOf(target) + "/" + next;
    }
    error = "it is a loop of links";
    return false;
}

// The bytes a kind is told by: enough for a state file and one byte more.
constexpr size_t kKindBytes = 64 * 1024 + 1;

struct KeptFile {
    std::string path;
    std::string what;
};
std::vector<KeptFile> keptFiles;

// The file's path with its folder resolved, for a file that does not exist yet.
std::string placeOf(const std::string& path) {
    char* folder = realpath(folderOf(path).c_str(), nullptr);
    if (folder == nullptr) {
        return path;
    }
    const std::string place = std::string(folder) + "/" + nameOf(path);
    std::free(folder);
    return place;
}

// Up to maxBytes from the start of the file; false, with the reason, when it cannot be read.
bool readStart(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::string("it cannot be read to tell what it holds: ") + std::strerror(errno);
        return false;
    }
    bytes.assign(maxBytes, '\0');
    size_t got = 0;
    while (got < maxBytes) {
        const ssize_t step = ::read(descriptor, &bytes[got], maxBytes - got);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            break;
        }
        got += static_cast<size_t>(step);
    }
    ::close(descriptor);
    bytes.resize(got);
    return true;
}

// The checks of isWritableTarget, with the file that the write goes to.
bool checkTarget(const std::string& path, const FileKind* kind, std::string& target,
                 std::string& error) {
    if (path.empty()) {
        error = "the file name is empty";
        return false;
    }
    if (!followLinks(path, target, error)) {
        return false;
    }
    for (const KeptFile& kept : keptFiles) {
        if (sameFile(target, kept.path)) {
            error = "it is " + kept.what;
            return false;
        }
    }
    struct stat info;
    if (::stat(target.c_str(), &info) != 0) {
        // Nothing there yet (or a folder on the way that is missing, which the write reports).
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "it is " + kindOf(info.st_mode) + ", not a regular file";
        return false;
    }
    // The rename would replace a file that its owner made read-only: an editor refuses it too.
    // The superuser may write any file, so the mode's bits are asked as well.
    if ((info.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = "it is read-only";
        return false;
    }
    if (kind == nullptr || info.st_size == 0) {
        return true;
    }
    std::string firstBytes;
    if (!readStart(target, kKindBytes, firstBytes, error)) {
        return false;
    }
    if (!firstBytes.empty() && !kind->holds(firstBytes)) {
        error = std::string("it is not ") + kind->name;
        return false;
    }
    return true;
}

bool writeTarget(const std::string& path, const std::string& bytes, const FileKind* kind,
                 std::string& error) {
    std::string target;
    if (!checkTarget(path, kind, target, error)) {
        return false;
    }
    const std::string folder = folderOf(target);
    std::string pattern = folder + "/." + nameOf(target) + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    // A new file gets the permissions that the process gives new files; a replaced one keeps its
    // own.
    struct stat old;
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    int errorNumber = 0;
    bool whole = fchmod(descriptor, mode) == 0 || (errorNumber = errno, false);
    whole = whole && writeAll(descriptor, bytes, errorNumber);
    // On the disk before the rename, so that a crash leaves the old file or the new one.
    whole = whole && (fsync(descriptor) == 0 || (errorNumber = errno, false));
    if (::close(descriptor) != 0 && whole) {
        whole = false;
        errorNumber = errno;
    }
    if (whole && std::rename(temporary.data(), target.c_str()) != 0) {
        whole = false;
        errorNumber = errno;
    }
    if (!whole) {
        ::unlink(temporary.data());
        error = std::strerror(errorNumber);
    }
    return whole;
}

}  // namespace

void keepFromWrites(const std::string& path, const std::string& what) {
    keptFiles.push_back({path, what});
}

bool sameFile(const std::string& first, const std::string& second) {
    // A loop of links compares as the path where the following stopped.
    std::string firstTarget, secondTarget, loop;
    followLinks(first, firstTarget, loop);
    followLinks(second, secondTarget, loop);
    struct stat firstInfo, secondInfo;
    const bool firstExists = ::stat(firstTarget.c_str(), &firstInfo) == 0;
    const bool secondExists = ::stat(secondTarget.c_str(), &secondInfo) == 0;
    if (firstExists || secondExists) {
        return firstExists && secondExists && firstInfo.st_dev == secondInfo.st_dev &&
               firstInfo.st_ino == secondInfo.st_ino;
    }
    return placeOf(firstTarget) == placeOf(secondTarget);
}

bool isWritableTarget(const std::string& path, std::string& error) {
    std::string target;
    return checkTarget(path, nullptr, target, error);
}

bool isWritableTarget(const std::string& path, const FileKind& kind, std::string& error) {
    std::string target;
    return checkTarget(path, &kind, target, error);
}

bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error) {
    return writeTarget(path, bytes, nullptr, error);
}

bool writeWholeFile(const std::string& path, const std::string& bytes, const FileKind& kind,
                    std::string& error) {
    return writeTarget(path, bytes, &kind, error);
}

bool writeStandardOutput(const std::string& bytes, std::string& error) {
    // A reader that has gone makes a write fail with EPIPE instead of ending the program.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
    int errorNumber = 0;
    // What the program printed before goes first.
    bool whole = std::fflush(stdout) == 0 || (errorNumber = errno, false);
    whole = whole && writeAll(STDOUT_FILENO, bytes, errorNumber);
    sigaction(SIGPIPE, &previous, nullptr);
    if (!whole) {
        error = errorNumber == EPIPE ? "the reader of standard output has gone (Broken pipe)"
                                     : std::strerror(errorNumber);
        // The caller says why; a line printed before that could not be written either is the
        // same fault, not one to tell again at the end.
        std::clearerr(stdout);
    }
    return whole;
}

int openRegularFile(const std::string& path, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "it is " + kindOf(info.st_mode) + ", not a regular file";
    } else {
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

long readSome(int descriptor, char* buffer, size_t most, std::string& error) {
    while (true) {
        const ssize_t got = ::read(descriptor, buffer, most);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

bool readRegularFile(const std::string& path, size_t maxBytes, std::string& text,
                     std::string& error) {
    text.clear();
    const int descriptor = openRegularFile(path, error);
    bool ok = descriptor >= 0;
    // The size is checked while reading as well, for a file that grows meanwhile.
    char buffer[65536];
    while (ok) {
        const long got = readSome(descriptor, buffer, sizeof buffer, error);
        if (got < 0) {
            ok = false;
        } else if (got == 0) {
            break;
        } else if (text.size() + static_cast<size_t>(got) > maxBytes) {
            error = tooLarge(maxBytes);
            ok = false;
        } else {
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (!ok) {
        text.clear();
    }
    return ok;
}

std::string tooLarge(size_t maxBytes) {
    return "it is larger than " + std::to_string(maxBytes) + " bytes";
}

bool reserveFreshNames(const std::string& prefix, const std::vector<std::string>& suffixes,
                       std::vector<std::string>& paths, std::string& error) {
    for (int number = 1; number < 10000; ++number) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "-%03d", number);
        paths.clear();
        bool taken = false;
        for (const std::string& suffix : suffixes) {
            const std::string path = prefix + digits + suffix;
            // Made only when no file of that name exists, which tells a name apart at once.
            const int descriptor =
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor < 0) {
                taken = errno == EEXIST;
                if (!taken) {
                    error = std::strerror(errno);
                }
                break;
            }
            ::close(descriptor);
            paths.push_back(path);
        }
        if (paths.size() == suffixes.size()) {
            return true;
        }
        for (const std::string& path : paths) {
            ::unlink(path.c_str());
        }
        if (!taken) {
            paths.clear();
            return false;
        }
    }
    paths.clear();
    error = "every numbered name is taken";
    return false;
}
