#pragma once
// What the file system says about a file under a name, reduced to what a save changes: which
// file the name stands for, its size and its modification time. The shader watch compares two
// of them; no OpenGL here.

#include <cstdint>
#include <string>

struct FileStamp {
    bool exists = false;  // the name leads to a file that stat can describe
    uint64_t device = 0;  // device and inode change when a new file is renamed over the name
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNanoseconds = 0;  // since the epoch, as precise as the file system keeps it

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file the path names now, following symbolic links; a name that leads to
// nothing gives a stamp that does not exist.
FileStamp fileStampOf(const std::string& path);
