// The shader file's watch, with the folder's events and with stat alone: which saves it
// notices, how many looks (a quarter second apart) it takes, and what it never reports.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "shader_reload/ShaderWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void setModified(const std::string& path, const struct timespec& modified) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct timespec modifiedOf(const std::string& path) {
    struct stat status = {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_mtim;
}

struct WatchCase {
    const char* name;
    std::function<void(const std::string& path)> change;
    int looksWithEvents;  // looks until the save is noticed; 0 for never
    int looksWithStat;
};

void PrintTo(const WatchCase& watchCase, std::ostream* out) {
    *out << watchCase.name;
}

const WatchCase kCases[] = {
    {"Unchanged", [](const std::string&) {}, 0, 0},
    {"RewrittenInPlaceLonger", [](const std::string& path) { writeFile(path, "second text"); }, 1,
     2},
    {"NewFileRenamedOverTheName",
     [](const std::string& path) {
         writeFile(path + ".new", "first");
         std::rename((path + ".new").c_str(), path.c_str());
     },
     1, 2},
    // Both times set, as touch does.
    {"OnlyTheTimeStamps",
     [](const std::string& path) {
         struct timespec later = modifiedOf(path);
         later.tv_sec += 10;
         const struct timespec times[2] = {later, later};
         utimensat(AT_FDCWD, path.c_str(), times, 0);
     },
     1, 2},
    // The kernel tells of the modification time set alone as of a write, which the events
    // leave to the closing of the file: stat sees it.
    {"OnlyTheModificationTime",
     [](const std::string& path) {
         struct timespec later = modifiedOf(path);
         later.tv_sec += 10;
         setModified(path, later);
     },
     2, 2},
    // Nothing stat shows has changed: the events alone can tell.
    {"SameSizeWithTheTimeStampPutBack",
     [](const std::string& path) {
         const struct timespec before = modifiedOf(path);
         writeFile(path, "FIRST");
         setModified(path, before);
     },
     1, 0},
    {"Removed", [](const std::string& path) { std::remove(path.c_str()); }, 0, 0},
    // An editor that moves the old file aside and writes a new one.
    {"MovedAsideAndWrittenAnew",
     [](const std::string& path) {
         std::rename(path.c_str(), (path + "~").c_str());
         writeFile(path, "second text");
     },
     1, 2},
    // A save in another folder that the name does not lead to.
    {"AnotherFileOfTheFolder",
     [](const std::string& path) { writeFile(path + ".backup", "other"); }, 0, 0},
};

class ShaderWatchSaves : public ::testing::TestWithParam<std::tuple<WatchCase, bool>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.ok());
        writeFile(path, "first");
    }

    // Looks up to `looks` times, a quarter second apart by the watch's clock; the look that
    // first says saved, or 0.
    int looksUntilSaved(ShaderWatch& watch, int looks) {
        for (int look = 1; look <= looks; ++look) {
            clock += kShaderCheckSeconds;
            if (watch.saved(clock)) {
                return look;
            }
        }
        return 0;
    }

    TempFolder temp{"phong-watch"};
    const std::string folder = temp.path();
    const std::string path = temp.file("Lumora.glsl");
    double clock = 100.0;
};

}  // namespace

TEST_P(ShaderWatchSaves, NoticesTheSaveAtTheLookItShould) {
    const WatchCase& watchCase = std::get<0>(GetParam());
    const bool withEvents = std::get<1>(GetParam());
    ShaderWatch watch(folder, "Lumora.glsl", withEvents);
    ASSERT_EQ(watch.usesEvents(), withEvents);
    EXPECT_EQ(looksUntilSaved(watch, 2), 0) << "nothing happened yet";

    watchCase.change(path);
    const int expected = withEvents ? watchCase.looksWithEvents : watchCase.looksWithStat;
    EXPECT_EQ(looksUntilSaved(watch, 4), expected);
    EXPECT_EQ(looksUntilSaved(watch, 4), 0) << "one save is noticed once";
}

INSTANTIATE_TEST_SUITE_P(, ShaderWatchSaves,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Events" : "_Stat");
                         });

using ShaderWatchLooks = ShaderWatchSaves;

TEST_F(ShaderWatchLooks, LookOnlyOnceAQuarterSecondHasPassed) {
    for (const bool withEvents : {true, false}) {
        SCOPED_TRACE(withEvents ? "events" : "stat");
        ShaderWatch watch(folder, "Lumora.glsl", withEvents);
        EXPECT_FALSE(watch.saved(clock));  // the first look
        writeFile(path, withEvents ? "events" : "stat alone");
        EXPECT_FALSE(watch.saved(clock + 0.1));
        EXPECT_FALSE(watch.saved(clock + kShaderCheckSeconds - 0.001));
        const int looks = looksUntilSaved(watch, 3);
        EXPECT_EQ(looks, withEvents ? 1 : 2);
    }
}

TEST_F(ShaderWatchLooks, AFileStillChangingIsNotReportedUntilItStaysAsItIs) {
    ShaderWatch watch(folder, "Lumora.glsl", false);
    for (const char* part : {"fi", "first p", "first part, then more"}) {
        std::ofstream(path, std::ios::binary | std::ios::app) << part;
        EXPECT_EQ(looksUntilSaved(watch, 1), 0) << part;
    }
    EXPECT_EQ(looksUntilSaved(watch, 1), 1);
}

TEST_F(ShaderWatchLooks, ASaveAcknowledgedIsNotReportedAgain) {
    for (const bool withEvents : {true, false}) {
        SCOPED_TRACE(withEvents ? "events" : "stat");
        ShaderWatch watch(folder, "Lumora.glsl", withEvents);
        writeFile(path, withEvents ? "reloaded on demand" : "reloaded on demand by hand");
        watch.acknowledge();
        EXPECT_EQ(looksUntilSaved(watch, 4), 0);
    }
}

TEST_F(ShaderWatchLooks, AFileThatComesBackIsASave) {
    for (const bool withEvents : {true, false}) {
        SCOPED_TRACE(withEvents ? "events" : "stat");
        ShaderWatch watch(folder, "Lumora.glsl", withEvents);
        std::remove(path.c_str());
        EXPECT_EQ(looksUntilSaved(watch, 3), 0);
        writeFile(path, "first");
        EXPECT_EQ(looksUntilSaved(watch, 3), withEvents ? 1 : 2);
    }
}

TEST_F(ShaderWatchLooks, AFolderThatGoesAwayLeavesStatToWatch) {
    ShaderWatch watch(folder, "Lumora.glsl", true);
    ASSERT_TRUE(watch.usesEvents());
    std::filesystem::remove_all(folder);
    EXPECT_EQ(looksUntilSaved(watch, 2), 0);
    EXPECT_FALSE(watch.usesEvents());
    std::filesystem::create_directory(folder);
    writeFile(path, "first");
    EXPECT_EQ(looksUntilSaved(watch, 3), 2);
}
