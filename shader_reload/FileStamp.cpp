/*
 * Turns a stat of a path into a few plain numbers and compares two such results, so that a caller
 * sees a changed file as two unequal stamps.
 */
#include "shader_reload/FileStamp.h"

#include <sys/stat.h>

bool FileStamp::operator==(const FileStamp& other) const {
    if (exists != other.exists) {
        return false;
    }
    // Two stamps of missing files are equal, so a file that stays away is no change.
    return !exists || (device == other.device && inode == other.inode && size == other.size &&
                       modifiedNanoseconds == other.modifiedNanoseconds);
}

FileStamp fileStampOf(const std::string& path) {
    FileStamp stamp;
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(status.st_dev);
    stamp.inode = static_cast<uint64_t>(status.st_ino);
    stamp.size = static_cast<int64_t>(status.st_size);
#if defined(_WIN32)
    stamp.modifiedNanoseconds = static_cast<int64_t>(status.st_mtime) * 1000000000;
#else
#if defined(__APPLE__)
    const struct timespec& modified = status.st_mtimespec;
#else
    const struct timespec& modified = status.st_mtim;
#endif
    // A time of 5 s and 20 ns gives 5000000020.
    stamp.modifiedNanoseconds = static_cast<int64_t>(modified.tv_sec) * 1000000000 +
                                static_cast<int64_t>(modified.tv_nsec);
#endif
    return stamp;
}
