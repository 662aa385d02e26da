// Start-up to the first swapped frame against opening a bare window with a GLEW-initialised
// context, in the same run. Each start is a fresh process, this binary started again with
// PHONG_BENCH_START set to run only its start: it reports the moment of its first swap
// through a pipe and ends. The
// figure to read is "ratio": the program's start-up over the bare one.

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "app/App.h"
#include "scene/SceneObjects.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The window and context as the program makes them; null when there is no display.
GLFWwindow* openWindow() {
    GLFWwindow* window = createDemoWindow();
    if (window != nullptr) {
        initGlew();
    }
    return window;
}

// The program's start-up up to its first swap: driver lines, the set-up main runs and the first
// frame.
void startLikeTheProgram(GLFWwindow* window) {
    printStartupInfo();
    setUpDemo(window);
    drawFrame();
}

// The child's whole life: start, swap once, report the time, end.
int runStart(const char* kind, int reportFd) {
    GLFWwindow* window = openWindow();
    if (window == nullptr) {
        return 1;
    }
    const bool wholeProgram = std::strcmp(kind, "program") == 0;
    if (wholeProgram) {
        if (chdir(PHONG_BUILD_DIR) != 0) {
            return 1;
        }
        startLikeTheProgram(window);
    }
    glfwSwapBuffers(window);
    glFinish();
    const double swapped = monotonicSeconds();
    if (write(reportFd, &swapped, sizeof swapped) != sizeof swapped) {
        return 1;
    }
    if (wholeProgram) {
        releaseSceneObjects();
    }
    glfwTerminate();
    return 0;
}

// A child started by startSeconds runs only this benchmark, which makes its start, reports
// and ends the process; it is registered in the child alone.
const bool isStartChild = [] {
    const char* kind = getenv("PHONG_BENCH_START");
    const char* fd = getenv("PHONG_BENCH_START_FD");
    if (kind == nullptr || fd == nullptr) {
        return false;
    }
    benchmark::RegisterBenchmark("StartChild", [kind, fd](benchmark::State&) {
        fflush(stdout);
        _exit(runStart(kind, std::atoi(fd)));
    });
    return true;
}();

// Seconds from starting a process of the kind ("program" or "bare") to its first swap; -1 on
// failure.
double startSeconds(const char* kind) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1.0;
    }
    const std::string kindVariable = std::string("PHONG_BENCH_START=") + kind;
    const std::string fdVariable = "PHONG_BENCH_START_FD=" + std::to_string(pipeFds[1]);
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(kindVariable.c_str()));
    environment.push_back(const_cast<char*>(fdVariable.c_str()));
    environment.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--benchmark_filter=^StartChild$";
    char* arguments[] = {self, filter, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The child's own benchmark banner and the program's start-up text are not wanted here.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const double started = monotonicSeconds();
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    double swapped = -1.0;
    const bool reported =
        spawned == 0 && read(pipeFds[0], &swapped, sizeof swapped) == sizeof swapped;
    close(pipeFds[0]);
    int status = 0;
    if (spawned == 0) {
        waitpid(child, &status, 0);
    }
    return reported ? swapped - started : -1.0;
}

void BM_StartupOverBareWindow(benchmark::State& state) {
    double programSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        const double program = startSeconds("program");
        const double bare = startSeconds("bare");
        if (program < 0.0 || bare < 0.0) {
            state.SkipWithError("no window (is there a display?)");
            return;
        }
        programSeconds += program;
        bareSeconds += bare;
        state.SetIterationTime(program);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["program_ms"] = 1000.0 * programSeconds / runs;
    state.counters["bare_ms"] = 1000.0 * bareSeconds / runs;
    state.counters["ratio"] = programSeconds / bareSeconds;
}
BENCHMARK(BM_StartupOverBareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
