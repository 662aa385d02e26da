// Files written whole or not at all: every way a write can fail leaves the old file as it was,
// with no temporary file beside it, and says why; targets that are not regular files are
// refused before anything waits on them; a reader of standard output that has gone is a reason,
// not the end of the program.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "files/StandardStreams.h"
#include "files/WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the functions that write and read files against real files, links, pipes and devices, and
// compares three things: the result, the exact text of the reason and what the folder holds
// afterwards. Tests make their own TempFolder, and the table tests that change files make a new
// one for each case. A check that must change its own process (user, mounts, descriptors) goes
// through inChild, which forks and brings the verdict back as text over a pipe; the parent then
// expects "". expectFailedWrite counts on the target holding kOld and being the only entry in its
// folder.
const std::string kOld = "the old file, which a failed write must leave as it was\n";

// A file that cannot be opened reads as "", just like an empty one, so where that difference
// matters the tests also look at entries().
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names come in whatever order readdir gives them, so callers compare only the count or a list
// of one name. Folders inside are listed but not entered, and a folder that cannot be opened gives
// an empty list.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(listing);
    }
    return names;
}

// Runs the check in a child process, which may change what the test process must not (its user,
// its mounts), and returns what it found wrong: "" when everything held.
std::string inChild(const std::function<std::string()>& check) {
    int report[2];
    if (pipe(report) != 0) {
        return "no pipe";
    }
    // Nothing that the test printed so far may reach the child's output a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // The check answers with text because a gtest failure recorded here would stay in the
        // child's copy of the test's state and never reach the parent.
        const std::string found = check();
        const ssize_t written = write(report[1], found.data(), found.size());
        // _exit ends the child here, so it neither goes on to run the rest of the test a second
        // time nor runs the exit handlers it inherited. Code 3 marks a report that could not be
        // written in full.
        _exit(written == static_cast<ssize_t>(found.size()) ? 0 : 3);
    }
    // The parent gives up its own write end before it reads: read returns 0 only once every write
    // end is closed, so with this one open the loop below would never finish.
    close(report[1]);
    std::string found;
    char buffer[256];
    // The report is read to its end before waitpid. The other way round, a report larger than the
    // pipe holds would leave the child blocked in write and the parent blocked waiting for it.
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) {
        found.append(buffer, static_cast<size_t>(got));
    }
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal or by a code other than 0 counts as a failure even if it reported
    // nothing. The number shown is the raw wait status, so exit code 3 appears as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child ended with status " + std::to_string(status) + ": " + found;
    }
    return found;
}

// What a failed write must leave: the reason given, the old file and nothing else.
std::string expectFailedWrite(const std::string& folder, const std::string& target,
                              const std::string& bytes, const std::string& reason) {
    std::string error;
    if (writeWholeFile(target, bytes, error)) {
        return "the write succeeded";
    }
    if (error != reason) {
        return "the reason is '" + error + "', not '" + reason + "'";
    }
    if (contents(target) != kOld) {
        return "the old file changed";
    }
    // The one entry allowed is the target itself, so a caller must put nothing else in the folder
    // beforehand.
    if (entries(folder).size() != 1) {
        return "a temporary file was left behind";
    }
    return "";
}

// In a child: makes a new pipe the standard output; false when that fails.
bool pipeAsStandardOutput(int (&ends)[2]) {
    // Text still buffered for the old standard output would otherwise come out in the new pipe and
    // be taken for output under test.
    std::fflush(stdout);
    // Once the original write end is closed, STDOUT_FILENO is this process's only one, so closing
    // it later is enough to give the reader its end of file. The read end, ends[0], stays open and
    // is the caller's to close.
    return pipe(ends) == 0 && dup2(ends[1], STDOUT_FILENO) >= 0 && close(ends[1]) == 0;
}

}  // namespace

TEST(WholeFile, ReplacesTheOldFileAndKeepsItsPermissions) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.write("picture.png", kOld);
    // 0640 differs both from the 0644 that a new file gets under the common mask 022 and from the
    // 0600 that mkstemp gives, so finding it afterwards shows that the mode was carried over from
    // the old file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(writeWholeFile(path, "new", error)) << error;
    EXPECT_EQ(contents(path), "new");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"picture.png"});

    // An empty text is a whole file too.
    ASSERT_TRUE(writeWholeFile(path, "", error)) << error;
    EXPECT_EQ(contents(path), "");
}

TEST(WholeFile, NewFileGetsThePermissionsThatTheProcessGivesNewFiles) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    // The mask is fixed so that the expected mode does not depend on who runs the test: 0666
    // without the bits of 022 is 0644.
    const mode_t mask = umask(022);
    std::string error;
    const bool written = writeWholeFile(folder.file("state.toml"), "x", error);
    // The mask belongs to the whole process. It is put back before the assertion, which returns
    // from the test on failure and would leave 022 in force for later tests.
    umask(mask);
    ASSERT_TRUE(written) << error;
    struct stat info;
    ASSERT_EQ(stat(folder.file("state.toml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(WholeFile, WritingThroughALinkWritesTheFileItPointsAtAndKeepsTheLink) {
    const struct {
        std::string name;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points at
        bool targetExists;
    } cases[] = {
        {"a link to a file", {{"link.toml", "real.toml"}}, true},
        {"a link to a file that does not exist yet", {{"link.toml", "real.toml"}}, false},
        {"a link to a link, by a path from the folder",
         {{"link.toml", "inner/second.toml"}, {"inner/second.toml", "../real.toml"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("phong-whole");
        ASSERT_TRUE(folder.ok());
        ASSERT_EQ(mkdir(folder.file("inner").c_str(), 0700), 0);
        const std::string real = folder.file("real.toml");
        if (c.targetExists) {
            folder.write("real.toml", kOld);
        }
        // A relative link is resolved from the folder it lies in: "../real.toml" inside inner
        // leads to real.toml beside link.toml. symlink does not ask whether its target exists, so
        // the first link can be made before the second one it points at.
        for (const auto& link : c.links) {
            ASSERT_EQ(symlink(link.second.c_str(), folder.file(link.first).c_str()), 0);
        }
        std::string error;
        ASSERT_TRUE(writeWholeFile(folder.file("link.toml"), "new", error)) << error;
        EXPECT_EQ(contents(real), "new");
        for (const auto& link : c.links) {
            struct stat info;
            // lstat describes the link itself; stat would follow it and report a regular file even
            // where the link is intact.
            ASSERT_EQ(lstat(folder.file(link.first).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link.first << " is kept";
        }
    }
}

TEST(WholeFile, ReadOnlyFileAndLoopOfLinksAreRefusedAndLeftAsTheyWere) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    // The superuser could write the file in place: the mode's bits refuse it all the same.
    const std::string readOnly = folder.write("read-only.png", kOld);
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const std::string ownerOnly = folder.write("owner-read-only.png", kOld);
    ASSERT_EQ(chmod(ownerOnly.c_str(), 0400), 0);
    // loop-a leads to loop-b and back, while itself.toml points at its own name: a loop of two
    // steps and one of a single step.
    ASSERT_EQ(symlink("loop-b.toml", folder.file("loop-a.toml").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.toml", folder.file("loop-b.toml").c_str()), 0);
    ASSERT_EQ(symlink("itself.toml", folder.file("itself.toml").c_str()), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {readOnly, "it is read-only"},
        {ownerOnly, "it is read-only"},
        {folder.file("loop-a.toml"), "it is a loop of links"},
        {folder.file("itself.toml"), "it is a loop of links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(isWritableTarget(c.path, error));
        EXPECT_EQ(error, c.reason);
        // Clearing the text makes sure that the second reason comes from writeWholeFile and is not
        // left over from isWritableTarget.
        error.clear();
        EXPECT_FALSE(writeWholeFile(c.path, "new", error));
        EXPECT_EQ(error, c.reason);
    }
    EXPECT_EQ(contents(readOnly), kOld);
    EXPECT_EQ(contents(ownerOnly), kOld);
    // The five are the two read-only files and the three links.
    EXPECT_EQ(entries(folder.path()).size(), 5u) << "nothing is made, no link replaced";

    // Writable by its owner alone is writable.
    ASSERT_EQ(chmod(readOnly.c_str(), 0644), 0);
    std::string error;
    EXPECT_TRUE(writeWholeFile(readOnly, "new", error)) << error;
}

TEST(WholeFile, FileKeptFromWritesIsRefusedByEveryNameForIt) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    const std::string shader = folder.write("shader.glsl", kOld);
    // The text given here returns in the refusal with "it is " in front of it. later.glsl is
    // registered before it exists, so at that point it has no device and inode number to be known
    // by, only its name.
    keepFromWrites(shader, "the shader file that the program reads");
    keepFromWrites(folder.file("later.glsl"), "a file to come");
    ASSERT_EQ(mkdir(folder.file("inner").c_str(), 0700), 0);
    ASSERT_EQ(symlink("shader.glsl", folder.file("link.toml").c_str()), 0);
    ASSERT_EQ(symlink("../later.glsl", folder.file("inner/later-link.toml").c_str()), 0);
    // A hard link is a second name for the same inode. Resolving the path hard.toml does not lead
    // to shader.glsl, so only the identity of the file can show that the two are one.
    ASSERT_EQ(link(shader.c_str(), folder.file("hard.toml").c_str()), 0);
    const std::string shaderReason = "it is the shader file that the program reads";
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {shader, shaderReason},
        {folder.path() + "/./inner/../shader.glsl", shaderReason},
        {folder.file("link.toml"), shaderReason},
        {folder.file("hard.toml"), shaderReason},
        // Before the file exists, its name and a link to it.
        {folder.file("later.glsl"), "it is a file to come"},
        {folder.file("inner/later-link.toml"), "it is a file to come"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(isWritableTarget(c.path, error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
        error.clear();
        EXPECT_FALSE(writeWholeFile(c.path, "new", error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    EXPECT_EQ(contents(shader), kOld);
    // The four are shader.glsl, inner, link.toml and hard.toml. A fifth would mean that later.glsl
    // or a temporary file had been made.
    EXPECT_EQ(entries(folder.path()).size(), 4u) << "nothing is made";

    // Another file in the same folder is written as before.
    std::string error;
    EXPECT_TRUE(writeWholeFile(folder.file("state.toml"), "new", error)) << error;
}

namespace {

// rfind with position 0 tries a match only at the very start, which makes this a test for the
// prefix "record". It is false for "", yet the test below expects an empty file to be accepted, so
// emptiness has to be allowed apart from this function.
bool isTestRecord(const std::string& firstBytes) {
    return firstBytes.rfind("record", 0) == 0;
}

}  // namespace

TEST(WholeFile, FileOfAnotherKindIsRefusedAndAnEmptyOneTaken) {
    // The first member supplies the wording of the refusal, "it is not a test record"; the second
    // decides whether the old bytes are of this kind.
    const FileKind record = {"a test record", isTestRecord};
    const struct {
        std::string name;
        std::string old;  // the file there before; "-" for none
        std::string reason;
    } cases[] = {
        {"no file", "-", ""},
        {"an empty file", "", ""},
        {"a record", "record 1", ""},
        {"a long record", "record" + std::string(200 * 1024, 'r'), ""},
        {"a file of another kind", "picture", "it is not a test record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("phong-whole");
        ASSERT_TRUE(folder.ok());
        const std::string target = folder.file("target");
        if (c.old != "-") {
            folder.write("target", c.old);
        }
        std::string error;
        // An empty reason in the table stands for acceptance, so the same field gives both the
        // expected result and the expected text.
        EXPECT_EQ(isWritableTarget(target, record, error), c.reason.empty());
        EXPECT_EQ(error, c.reason);
        error.clear();
        EXPECT_EQ(writeWholeFile(target, "record 2", record, error), c.reason.empty());
        EXPECT_EQ(error, c.reason);
        // After a refusal the old bytes must still be there: "picture" stays "picture", while
        // every accepted case ends as "record 2".
        EXPECT_EQ(contents(target), c.reason.empty() ? "record 2" : c.old);
        // Without a kind, any regular file is replaced.
        EXPECT_TRUE(writeWholeFile(target, "bytes", error)) << error;
    }
}

TEST(WholeFile, SameFileIsTheFileThatTheNamesResolveTo) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    const std::string a = folder.write("a.png", "a");
    folder.write("b.png", "b");
    ASSERT_EQ(symlink("a.png", folder.file("link.png").c_str()), 0);
    // new.png is never created, so this link dangles. The cases with new.png have no file to
    // compare and must be settled by where the names lead.
    ASSERT_EQ(symlink("new.png", folder.file("new-link.png").c_str()), 0);
    // The folder has to exist for the path inner/../new.png to resolve.
    ASSERT_EQ(mkdir(folder.file("inner").c_str(), 0700), 0);
    const struct {
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {a, a, true},
        {a, folder.path() + "/./a.png", true},
        {a, folder.file("link.png"), true},
        {a, folder.file("b.png"), false},
        {folder.file("new.png"), folder.path() + "/inner/../new.png", true},
        {folder.file("new.png"), folder.file("new-link.png"), true},
        {folder.file("new.png"), folder.file("other.png"), false},
        {a, folder.file("new.png"), false},
    };
    for (const auto& c : cases) {
        // Each pair is asked both ways round, since the answer must not depend on which of the two
        // names exists or is a link.
        EXPECT_EQ(sameFile(c.first, c.second), c.same) << c.first << " " << c.second;
        EXPECT_EQ(sameFile(c.second, c.first), c.same) << c.second << " " << c.first;
    }
}

TEST(WholeFile, TargetThatIsNotARegularFileIsRefusedBeforeAnythingIsWritten) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    // A FIFO with no reader: opening it to write would wait for ever.
    const std::string fifo = folder.file("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = folder.file("socket.png");
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of the array, and the address was zeroed above, so the path
    // always ends in a null character.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // bind is what creates the socket's file in the folder.
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string inner = folder.file("folder.png");
    ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {fifo, "it is a FIFO, not a regular file"},
        {"/dev/full", "it is a device, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {inner, "it is a folder, not a regular file"},
        {socketPath, "it is a socket, not a regular file"},
        {"", "the file name is empty"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(isWritableTarget(c.path, error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
        error.clear();
        EXPECT_FALSE(writeWholeFile(c.path, "bytes", error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    // Closing the descriptor does not remove the socket's file, so it still counts among the three
    // entries expected below, with the FIFO and the inner folder.
    close(listening);
    struct stat info;
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is left alone";
    EXPECT_TRUE(entries(inner).empty());
    EXPECT_EQ(entries(folder.path()).size(), 3u) << "no temporary file is left";
}

TEST(WholeFile, MissingFolderSaysSo) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    std::string error;
    EXPECT_TRUE(isWritableTarget(folder.file("missing/state.toml"), error))
        << "only the write can tell";
    // The reason is the system's own text for ENOENT. The empty listing afterwards shows that the
    // missing folder was not created along the way.
    EXPECT_FALSE(writeWholeFile(folder.file("missing/state.toml"), "x", error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(entries(folder.path()).empty());
}

TEST(WholeFile, FolderWithoutWritePermissionLeavesTheOldFile) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    const std::string target = folder.write("state.toml", kOld);
    // Others may enter this folder but not write to it, while the file itself is opened to
    // everyone on the next line. A refusal can therefore come only from the folder, where a
    // replacement file would have to be made.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    // The superuser writes anywhere: the check runs as a user without rights to the folder.
    const std::string found = inChild([&] {
        // Started as the superuser, the child becomes a user who does not own the folder, and mode
        // 0755 already denies that user. Started as an ordinary user, it owns the folder and has
        // to take away its own write permission, which the chmod below does.
        if (geteuid() == 0 && setuid(65534) != 0) {
            return std::string("cannot become another user: ") + std::strerror(errno);
        }
        if (geteuid() != 0) {
            chmod(folder.path().c_str(), 0555);
        }
        return expectFailedWrite(folder.path(), target, "new bytes", "Permission denied");
    });
    // The child's chmod changed the real folder, not a copy belonging to the child, so the parent
    // restores the mode; without write permission nothing in the folder could be removed.
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(found, "");
    EXPECT_EQ(contents(target), kOld);
}

TEST(WholeFile, FullDiskLeavesTheOldFile) {
    const TempFolder folder("phong-whole");
    ASSERT_TRUE(folder.ok());
    // A small file system of its own, mounted in a mount namespace of the child alone.
    const std::string found = inChild([&]() -> std::string {
        // The order matters: unshare gives the child its own mount table, making every mount
        // private keeps later changes from spreading back to the parent's, and only then is the 64
        // KiB file system laid over the folder.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            // GTEST_SKIP has no effect on the parent from in here, so the "skip: " prefix carries
            // the wish across and the parent acts on it.
            return "skip: " + std::string(std::strerror(errno));
        }
        // The old file is made after the mount, because the mount hides whatever the folder held
        // before.
        const std::string target = folder.file("picture.png");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the write under test begins.
        std::ofstream(target, std::ios::binary) << kOld;
        // 256 KiB is four times the size of the file system, so the write has to run out of space,
        // whereas the short kOld fits.
        const std::string bytes(256 * 1024, 'p');
        const std::string verdict =
            expectFailedWrite(folder.path(), target, bytes, "No space left on device");
        umount(folder.path().c_str());
        return verdict;
    });
    if (found.rfind("skip: ", 0) == 0) {
        GTEST_SKIP() << "no mount namespace for a small file system here: " << found;
    }
    EXPECT_EQ(found, "");
}

TEST(WholeFile, ReaderOfStandardOutputThatHasGoneIsAReason) {
    const std::string found = inChild([] {
        int pipeEnds[2];
        if (!pipeAsStandardOutput(pipeEnds)) {
            return std::string("no pipe");
        }
        // This was the only read end, so any write now fails with EPIPE and raises SIGPIPE, whose
        // default action ends the process.
        close(pipeEnds[0]);
        std::string error;
        if (writeStandardOutput("state text\n", error)) {
            return std::string("the write succeeded");
        }
        return error == "the reader of standard output has gone (Broken pipe)"
                   ? std::string()
                   : "the reason is '" + error + "'";
    });
    // Had the signal ended the child, it would not have reported at all.
    EXPECT_EQ(found, "");
}

TEST(WholeFile, StandardOutputGetsEveryByte) {
    const std::string found = inChild([] {
        int pipeEnds[2];
        if (!pipeAsStandardOutput(pipeEnds)) {
            return std::string("no pipe");
        }
        // More than a pipe holds, read while it is written.
        const std::string bytes(1 << 20, 's');
        std::string got;
        const pid_t reader = fork();
        if (reader == 0) {
            // fork gave the reader a copy of the write end as its standard output. While that copy
            // stays open, its own read would never see the end of the data.
            close(STDOUT_FILENO);
            char buffer[4096];
            size_t total = 0;
            for (ssize_t step; (step = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
                total += static_cast<size_t>(step);
            }
            _exit(total == bytes.size() ? 0 : 1);
        }
        // With this copy closed, the reader holds the only read end; should it die early, the
        // write fails instead of blocking on a full pipe.
        close(pipeEnds[0]);
        std::string error;
        const bool written = writeStandardOutput(bytes, error);
        // This closes the last write end and so ends the reader's loop. It has to come before
        // waitpid, or the two processes would wait for each other.
        close(STDOUT_FILENO);
        int status = 0;
        waitpid(reader, &status, 0);
        if (!written) {
            return "the write failed: " + error;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string()
                                                             : std::string("bytes were lost");
    });
    EXPECT_EQ(found, "");
}

TEST(StandardStreams, ClosedDescriptorsAreOpenedOnTheNullDevice) {
    // As a shell's `2>&-`, `>&-` and `<&- >&- 2>&-` leave them.
    const std::vector<std::vector<int>> cases = {{2}, {1}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        SCOPED_TRACE(closed.size());
        const std::string found = inChild([&] {
            for (const int descriptor : closed) {
                close(descriptor);
            }
            // POSIX gives a newly opened file the lowest free number, so any gap left among 0, 1
            // and 2 would go to the next file opened, and output meant for a standard stream would
            // land in it.
            openStandardDescriptors();
            struct stat null = {}, opened = {};
            stat("/dev/null", &null);
            for (const int descriptor : closed) {
                // st_rdev is the number of the device that a device file stands for, so equal
                // values show that the descriptor leads to the null device whatever name it was
                // opened by.
                if (fstat(descriptor, &opened) != 0 || opened.st_rdev != null.st_rdev) {
                    return "descriptor " + std::to_string(descriptor) + " is not the null device";
                }
            }
            // The next file opened takes a number after them.
            const int next = open("/dev/null", O_RDONLY);
            close(next);
            return next > STDERR_FILENO ? std::string()
                                        : "the next file took " + std::to_string(next);
        });
        EXPECT_EQ(found, "");
    }
}

TEST(StandardStreams, OutputThatCouldNotBeWrittenSaysWhy) {
    const struct {
        std::string name;
        // The function is called in the child, after the fork, so the parent never holds a pipe
        // end that would keep the reader alive.
        std::function<int()> open;  // the descriptor that becomes standard output
        std::string reason;         // "" when the output is whole
    } cases[] = {
        {"a reader that has gone",
         [] {
             int ends[2];
             if (pipe(ends) != 0) {
                 return -1;
             }
             close(ends[0]);
             return ends[1];
         },
         "its reader has gone (Broken pipe)"},
        {"a full disk", [] { return open("/dev/full", O_WRONLY); }, "a write to it failed"},
        {"a file", [] { return open("/dev/null", O_WRONLY); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string found = inChild([&] {
            // This comes before any output: with the default action for SIGPIPE, the case whose
            // reader has gone would end the child before it could report.
            surviveGoneReaders();
            std::fflush(stdout);
            const int output = c.open();
            if (output < 0 || dup2(output, STDOUT_FILENO) < 0) {
                return std::string("no standard output");
            }
            std::printf("a line that %s\n", c.name.c_str());
            // printf may have done no more than fill the stdio buffer, so a failure may show only
            // when standardOutputWhole is called.
            std::string error;
            const bool whole = standardOutputWhole(error);
            // A wrong verdict is reported first: "whole" means that a failure went unnoticed, "not
            // whole: " that good output was rejected. The wording of the reason is compared only
            // when the verdict is right.
            if (whole != c.reason.empty()) {
                return std::string(whole ? "whole" : "not whole: " + error);
            }
            return whole || error == c.reason ? std::string() : "the reason is '" + error + "'";
        });
        EXPECT_EQ(found, "");
    }
}

TEST(RegularFile, IsReadWholeAndAnythingElseIsRefusedAtOnce) {
    const TempFolder folder("phong-read");
    ASSERT_TRUE(folder.ok());
    const std::string fifo = folder.file("fifo.toml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Exactly as long as the limit of 100 passed below: these 100 bytes must be read, and one more
    // must be refused.
    const std::string limit(100, 'x');
    const struct {
        std::string path;
        bool ok;
        std::string textOrReason;
    } cases[] = {
        {folder.write("state.toml", "version = 1\n"), true, "version = 1\n"},
        {folder.write("empty.toml", ""), true, ""},
        {folder.write("limit.toml", limit), true, limit},
        {folder.write("large.toml", limit + "x"), false, "it is larger than 100 bytes"},
        // Nothing may wait for a writer that never comes.
        {fifo, false, "it is a FIFO, not a regular file"},
        {"/dev/zero", false, "it is a device, not a regular file"},
        {folder.path(), false, "it is a folder, not a regular file"},
        {folder.file("missing.toml"), false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        // The text starts out filled, so the checks show that an empty file replaces it with ""
        // and that a refused read clears it.
        std::string text = "left over";
        std::string error;
        EXPECT_EQ(readRegularFile(c.path, 100, text, error), c.ok) << c.path;
        EXPECT_EQ(c.ok ? text : error, c.textOrReason) << c.path;
        if (!c.ok) {
            EXPECT_EQ(text, "") << c.path;
        }
    }
}

TEST(FreshNames, TakeTheFirstNumberFreeForEverySuffixAndOverwriteNothing) {
    // A number is free only if no suffix has it. In the gap case 001 is taken by a picture and 002
    // by a state, so the pair gets 003, although 004 is taken further on.
    const struct {
        std::string name;
        std::vector<std::string> existing;
        std::string expected;  // the number the pair gets
    } cases[] = {
        {"an empty folder", {}, "001"},
        {"a picture taken", {"shot-001.png"}, "002"},
        {"only the state taken", {"shot-001.toml"}, "002"},
        {"a gap", {"shot-001.png", "shot-002.toml", "shot-004.png"}, "003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("phong-names");
        ASSERT_TRUE(folder.ok());
        for (const std::string& name : c.existing) {
            // Each file holds its own name, so an overwritten or exchanged file would show in the
            // comparison below.
            folder.write(name, "someone else's " + name);
        }
        std::vector<std::string> paths;
        std::string error;
        ASSERT_TRUE(reserveFreshNames(folder.file("shot"), {".png", ".toml"}, paths, error))
            << error;
        const std::vector<std::string> expected = {folder.file("shot-" + c.expected + ".png"),
                                                   folder.file("shot-" + c.expected + ".toml")};
        EXPECT_EQ(paths, expected);
        for (const std::string& name : c.existing) {
            EXPECT_EQ(contents(folder.file(name)), "someone else's " + name);
        }
        // Both names are held, empty, until they are written; nothing else is made.
        EXPECT_EQ(entries(folder.path()).size(), c.existing.size() + 2);
        EXPECT_EQ(contents(paths[0]), "");
    }

    std::vector<std::string> paths;
    std::string error;
    // A missing folder must end the search with a reason, since no other number could succeed
    // there, and no path may be handed out.
    EXPECT_FALSE(reserveFreshNames("/nonexistent-folder/shot", {".png"}, paths, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(paths.empty());
}
