// Entry point of the OpenGL test binaries: the hidden context exists before the first test and
// is destroyed after the last.
//
// gl_lighting_tests (built with PHONG_ONE_PROCESS_PER_CASE) holds the cases of the lighting
// module, whose layout is learnt once per process, so every case needs a process of its own.
// ctest starts one per case. Run directly with more than one case selected, the binary says so
// and starts itself once per case, one after the other; the run fails if any case does.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#ifdef PHONG_ONE_PROCESS_PER_CASE
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <vector>

extern char** environ;
#endif

void registerGlTestEnvironment();

namespace {

// The sanitizer build's run names the driver's libraries in PHONG_DRIVER_PRELOAD
// (scripts/common.sh): a process that draws needs them loaded from its start, so that they
// stay mapped to the leak check and hold their thread-local storage in the static block,
// which the leak check reads without fault (it can crash on the storage of a library loaded
// later). These binaries draw in their own process: they start themselves again, once, with
// the libraries preloaded; an exec that fails leaves the run as it is.
void startAgainWithTheDriverPreloaded(char** argv) {
    const char* const driver = getenv("PHONG_DRIVER_PRELOAD");
    constexpr const char* kPreloaded = "PHONG_DRIVER_PRELOADED";
    if (driver == nullptr || *driver == '\0' || getenv(kPreloaded) != nullptr) {
        return;
    }
    std::string preload = driver;
    const char* const others = getenv("LD_PRELOAD");
    if (others != nullptr && *others != '\0') {
        preload += std::string(" ") + others;
    }
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv(kPreloaded, "1", 1);
    execv("/proc/self/exe", argv);
}

}  // namespace

#ifdef PHONG_ONE_PROCESS_PER_CASE
namespace {

// Set in the environment of the processes started for one case each.
constexpr const char* kOneCaseVariable = "PHONG_GL_ONE_CASE";

// Runs this binary with the arguments and waits; returns its exit status (-1 when it did not
// end normally) and, when `output` is given, what it wrote to standard output.
int runSelf(const std::vector<std::string>& arguments, std::string* output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const std::string marker = std::string(kOneCaseVariable) + "=1";
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(marker.c_str()));
    environment.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        if (pipe(pipeFds) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    }
    fflush(stdout);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        close(pipeFds[1]);
        char buffer[4096];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
            output->append(buffer, static_cast<size_t>(got));
        }
        close(pipeFds[0]);
    }
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The full names of the cases that the arguments select, as the binary lists them.
std::vector<std::string> selectedCases(const std::vector<std::string>& arguments) {
    std::vector<std::string> listing = arguments;
    listing.push_back("--gtest_list_tests");
    std::string text;
    std::vector<std::string> names;
    if (runSelf(listing, &text) != 0) {
        return names;
    }
    std::istringstream lines(text);
    std::string suite;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            continue;
        }
        // A parameterised case is followed by a comment with its parameter.
        const std::string name = line.substr(0, line.find("  #"));
        if (name[0] != ' ') {
            suite = name;
        } else {
            names.push_back(suite + name.substr(name.find_first_not_of(' ')));
        }
    }
    return names;
}

// Runs every selected case in a process of its own; the exit status of the whole run.
int runEachCaseAlone(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& cases) {
    printf(
        "Each case of this binary needs a process of its own (the lighting layout is learnt "
        "once per process): running %zu cases one by one.\n",
        cases.size());
    std::vector<std::string> failed;
    for (const std::string& name : cases) {
        std::vector<std::string> one = arguments;
        one.push_back("--gtest_filter=" + name);
        if (runSelf(one, nullptr) != 0) {
            failed.push_back(name);
        }
    }
    printf("%zu of %zu cases passed, each in a process of its own.\n",
           cases.size() - failed.size(), cases.size());
    for (const std::string& name : failed) {
        printf("FAILED: %s\n", name.c_str());
    }
    return failed.empty() ? 0 : 1;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    startAgainWithTheDriverPreloaded(argv);
#ifdef PHONG_ONE_PROCESS_PER_CASE
    // The arguments before gtest takes its own, to hand them on; the filter given last wins.
    const std::vector<std::string> arguments(argv, argv + argc);
#endif
    ::testing::InitGoogleTest(&argc, argv);
#ifdef PHONG_ONE_PROCESS_PER_CASE
    if (getenv(kOneCaseVariable) == nullptr && !::testing::GTEST_FLAG(list_tests)) {
        const std::vector<std::string> cases = selectedCases(arguments);
        if (cases.size() > 1) {
            return runEachCaseAlone(arguments, cases);
        }
    }
#endif
    registerGlTestEnvironment();
    return RUN_ALL_TESTS();
}
