// The real program where its output cannot go where it was sent: closed standard streams hold
// nothing up, a reader of standard output that has gone costs only that output, and a run that
// could not write what it was asked to ends with status 1 and says why.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "PngFile.h"
#include "TempFolder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

class OutputFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(files.ok());
    }

    // Runs the shell script with the program as $1, the test's folder as $2 and the build
    // folder (with the shader file) as $3, and the arguments after them; what it printed.
    CommandResult script(const std::string& text, const Arguments& arguments = {}) const {
        Arguments argv = {"bash",       "-c",           text, "bash", PHONG_DEMO_BINARY,
                          files.path(), PHONG_BUILD_DIR};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runCommand(argv, display.name(), kDeadlineSeconds);
    }

    VirtualDisplay display;
    TempFolder files{"phong-output"};
};

// The last line of the command list.
const char* const kStartupEnd = "Press ESCAPE to exit.\n";

}  // namespace

TEST_F(OutputFaults, ClosedStandardStreamsHoldNothingUp) {
    // A closed stream's number would go to the first file or connection opened, and its text
    // into that: the X connection, which then waits for ever.
    const struct {
        std::string redirections;
        bool outputShown;
    } cases[] = {
        {"<&-", true},
        {">&-", false},
        {"2>&-", true},
        {"<&- >&- 2>&-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirections);
        const std::string shot = files.file("shot.png");
        const CommandResult result =
            script("cd \"$3\"; timeout -k 5 40 \"$1\" --frames 1 --screenshot \"$4\" " +
                       c.redirections + "; echo \"status $?\"",
                   {shot});
        const std::string end = "status 0\n";
        ASSERT_GE(result.out.size(), end.size()) << result.out;
        EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end) << result.out;
        EXPECT_EQ(result.out.find(kStartupEnd) != std::string::npos, c.outputShown) << result.out;
        EXPECT_EQ(loadPng(shot).width, 800);
    }
}

TEST_F(OutputFaults, ReaderThatHasGoneCostsOnlyItsOwnOutput) {
    // The reader of the pipe has ended before the program starts: every line printed meets a
    // pipe without a reader, from the first on.
    const std::string gone = "cd \"$3\"; exec 3> >(exec true); wait $!; \"$1\" --frames 1 ";
    const std::string outputs = " --screenshot \"$2/a.png\" --save-state \"$2/a.toml\"";
    const struct {
        std::string name;
        std::string arguments;
    } cases[] = {
        {"the start-up text", outputs},
        {"the probe's report", outputs + " --probe 300,450"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult result = script(gone + c.arguments + " 2>&1 >&3; echo \"status $?\"");
        EXPECT_EQ(result.out,
                  "phong-demo: standard output was cut short: its reader has gone (Broken "
                  "pipe)\nstatus 1\n");
        EXPECT_EQ(loadPng(files.file("a.png")).width, 800);
        EXPECT_EQ(readWholeFile(files.file("a.toml")).rfind("# Phong Demo state", 0), 0u);
        std::remove(files.file("a.png").c_str());
        std::remove(files.file("a.toml").c_str());
    }
}

TEST_F(OutputFaults, WriteOnAFullDiskEndsWithStatusOneAndSaysWhy) {
    // A full file system of its own as the working folder, in a mount namespace that ends with
    // the shell: the shell reports what the program printed on standard error, its status, the
    // folder's files and the size of what reached a standard output sent there.
    const std::string full =
        "mount -t tmpfs -o size=64k tmpfs \"$2\" || exit 77; cd \"$2\";"
        " ln -s \"$3/Lumora.glsl\" Lumora.glsl; head -c 1M /dev/zero > filler 2>/dev/null;"
        " \"$1\" --frames 1 \"${@:5}\" 2>&1 >\"$4\"; echo \"status $?\"; ls -A;"
        " wc -c <out.txt 2>/dev/null; exit 0";
    const struct {
        Arguments arguments;
        std::string output;
        std::string expected;
    } cases[] = {
        {{"--keys", "<F12>"},
         "/dev/null",
         "phong-demo: cannot save the picture: No space left on device\nstatus 1\n"
         "Lumora.glsl\nfiller\n"},
        {{"--probe", "300,450"},
         "out.txt",
         "phong-demo: standard output was cut short: a write to it failed\nstatus 1\n"
         "Lumora.glsl\nfiller\nout.txt\n0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        Arguments unshared = {
            "unshare",         "--mount",    "bash",          "-c",    full, "bash",
            PHONG_DEMO_BINARY, files.path(), PHONG_BUILD_DIR, c.output};
        unshared.insert(unshared.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = runCommand(unshared, display.name(), kDeadlineSeconds);
        if (result.status == 77 || result.status == 1) {
            GTEST_SKIP() << "no mount namespace for a small file system here";
        }
        EXPECT_EQ(result.out, c.expected);
    }
}
