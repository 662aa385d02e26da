#pragma once
// Files that the program writes (screenshots, state files) are written whole or not at all: the
// bytes go to a temporary file in the target's folder, which is renamed over the target only
// once every byte is on the disk. A failed write leaves the old file as it was and says why. No
// write replaces a file kept from writes (the shader file) or a file of another kind.
// Files that it reads besides the shader file (state files) are read only when they are regular
// files of a bounded size, so that a FIFO, a device or a huge file is refused at once.

#include <string>
#include <vector>

// The one name that means standard output instead of a file, where a caller allows it.
constexpr const char* kStandardOutputName = "-";

// What a write makes, as a message names it ("a PNG picture"), and how to tell a file of that
// kind by its first bytes (at most 64 KiB and one byte of it): a write that is given a kind
// replaces only an empty file or one of that kind, never a file of another kind.
struct FileKind {
    const char* name;
    bool (*holds)(const std::string& firstBytes);
};

// Keeps every write of the program off the file at the path, with what that file is for the
// message ("the shader file that the program reads"): the file is compared as the one the path
// resolves to, so a link to it or another name for it is refused too, and so is its path
// before the file exists.
void keepFromWrites(const std::string& path, const std::string& what);
// True when the two paths name one file: the same file on the disk once links are followed, or,
// where neither exists yet, the same name in the same folder.
bool sameFile(const std::string& first, const std::string& second);

// False, with the reason, when the path names something that exists and is not a regular file
// (a folder, a FIFO, a device, a socket), a file that is read-only (by its mode, even for the
// superuser) or a loop of links: such a target is refused before anything is written, so that
// nothing can wait for a FIFO's reader, write into a device or replace a file made read-only.
// A link is followed to the file it points at, which need not exist yet.
bool isWritableTarget(const std::string& path, std::string& error);
// The same, and false when the target holds a file that is not empty and not of the kind.
bool isWritableTarget(const std::string& path, const FileKind& kind, std::string& error);
// Writes the bytes to the file at the path, replacing it only when they are all written (through
// a link, the file it points at is written, made if need be, and the link kept); false,
// with the reason, when the target is refused or the bytes cannot all be written (the old file,
// if any, is then unchanged and no temporary file is left).
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error);
// The same, for a file of the kind: a target that holds another kind of file is refused.
bool writeWholeFile(const std::string& path, const std::string& bytes, const FileKind& kind,
                    std::string& error);
// Writes the bytes to standard output after what the program printed before; false, with the
// reason, when they cannot all be written, a reader that has gone included (no signal ends the
// program for it).
bool writeStandardOutput(const std::string& bytes, std::string& error);
// Reads the whole file into `text`; false, with the reason, when it cannot be opened or read,
// is not a regular file (nothing waits for a FIFO's writer) or holds more than maxBytes.
bool readRegularFile(const std::string& path, size_t maxBytes, std::string& text,
                     std::string& error);
// Opens a file to be read as readRegularFile reads it: the descriptor, or -1, with the reason,
// when it cannot be opened or is not a regular file. The caller closes it.
int openRegularFile(const std::string& path, std::string& error);
// One read of up to `most` bytes, again after an interruption: the bytes read, 0 at the end,
// or -1, with the reason.
long readSome(int descriptor, char* buffer, size_t most, std::string& error);
// The reason given for a file of more than maxBytes.
std::string tooLarge(size_t maxBytes);
// Finds the first number N from 1 for which PREFIX-NNN followed by each suffix names no file,
// and makes those files, empty, so that no other writer can take the names; writing them with
// writeWholeFile then fills them. False, with the reason, when no such number below 10000 is
// free or a file cannot be made.
bool reserveFreshNames(const std::string& prefix, const std::vector<std::string>& suffixes,
                       std::vector<std::string>& paths, std::string& error);
