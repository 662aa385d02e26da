#include "DemoProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void sleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Environment of a child: ours, with DISPLAY replaced (or removed) and no Wayland display.
std::vector<std::string> childEnvironment(const std::string& display,
                                          const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            text.rfind("XAUTHORITY=", 0) == 0) {
            continue;
        }
        env.push_back(text);
    }
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char*> cStrings(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

// Waits for a child for at most timeoutSeconds; returns true when it ended.
bool waitChild(pid_t pid, double timeoutSeconds, int& rawStatus) {
    const Clock::time_point start = Clock::now();
    while (true) {
        const pid_t done = waitpid(pid, &rawStatus, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 || secondsSince(start) > timeoutSeconds) {
            return false;
        }
        sleepMs(5);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

Rgb Image::at(int x, int y) const {
    const size_t index = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[index], rgb[index + 1], rgb[index + 2]};
}

bool Image::operator==(const Image& other) const {
    return width == other.width && height == other.height && rgb == other.rgb;
}

bool Image::savePng(const std::string& path) const {
    const std::string ppmPath = path + ".ppm";
    {
        std::ofstream out(ppmPath, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), rgb.size());
    }
    const CommandResult result = runCommand({"convert", ppmPath, path}, "");
    std::remove(ppmPath.c_str());
    return result.status == 0;
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& display,
                         double timeoutSeconds) {
    CommandResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return result;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = childEnvironment(display, {});
    std::vector<char*> argPointers = cStrings(args);
    std::vector<char*> envPointers = cStrings(env);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execvpe(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        return result;
    }
    const Clock::time_point start = Clock::now();
    char buffer[65536];
    bool timedOut = false;
    while (true) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        const int remainingMs = static_cast<int>((timeoutSeconds - secondsSince(start)) * 1000);
        if (remainingMs <= 0) {
            timedOut = true;
            break;
        }
        if (poll(&readable, 1, remainingMs) <= 0) {
            continue;
        }
        const ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        result.out.append(buffer, static_cast<size_t>(count));
    }
    close(pipeFds[0]);
    int rawStatus = 0;
    if (timedOut || !waitChild(child, 5.0, rawStatus)) {
        kill(child, SIGKILL);
        waitpid(child, &rawStatus, 0);
        result.status = -1;
        return result;
    }
    result.status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : -1;
    return result;
}

// Starts Xvfb on display :number and returns its process once it accepts connections, or -1
// when it does not come up (the number is taken, or the server failed).
static pid_t startServer(int number, const std::string& screen) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    std::vector<std::string> args = {"Xvfb",       ":" + std::to_string(number),
                                     "-displayfd", std::to_string(pipeFds[1]),
                                     "-screen",    "0",
                                     screen,       "-nolisten",
                                     "tcp",        "-noreset"};
    std::vector<char*> argPointers = cStrings(args);
    const pid_t server = fork();
    if (server == 0) {
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execvp("Xvfb", argPointers.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (server < 0) {
        close(pipeFds[0]);
        return -1;
    }
    // Xvfb writes the display number once it accepts connections, and nothing when it fails.
    std::string reported;
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < 20.0) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        reported.push_back(c);
    }
    close(pipeFds[0]);
    int rawStatus = 0;
    // Under load a client may still be refused for a moment after the number is written; the
    // display counts as up once a client has connected.
    while (reported == std::to_string(number) && waitpid(server, &rawStatus, WNOHANG) == 0 &&
           secondsSince(start) < 20.0) {
        if (runCommand({"xdotool", "getdisplaygeometry"}, ":" + reported, 5.0).status == 0) {
            return server;
        }
        sleepMs(20);
    }
    kill(server, SIGKILL);
    waitpid(server, &rawStatus, 0);
    return -1;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Each process asks for numbers of its own. Letting many servers that start at the same
    // moment pick the first free number makes them race for it, and a loser may report a
    // number that then belongs to another test's server. -noreset keeps a server from
    // resetting, and refusing clients meanwhile, each time its last client has gone.
    for (int attempt = 0; attempt < 20 && serverPid <= 0; ++attempt) {
        const int number = 100 + static_cast<int>((getpid() * 37L + attempt * 7919L) % 30000);
        serverPid = startServer(number, screen);
        if (serverPid > 0) {
            displayName = ":" + std::to_string(number);
        }
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        int rawStatus = 0;
        if (!waitChild(serverPid, 5.0, rawStatus)) {
            kill(serverPid, SIGKILL);
            waitpid(serverPid, &rawStatus, 0);
        }
    }
}

DemoProcess::DemoProcess(const std::string& displayName, const std::string& workDir,
                         const std::vector<std::string>& extraEnvironment,
                         const std::vector<std::string>& arguments)
    : display(displayName) {
    char dirTemplate[] = "/tmp/phong-e2e-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        return;
    }
    outputDir = dirTemplate;
    std::vector<std::string> args = {PHONG_DEMO_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = childEnvironment(display, extraEnvironment);
    std::vector<char*> argPointers = cStrings(args);
    std::vector<char*> envPointers = cStrings(env);
    const std::string outPath = outputDir + "/stdout";
    const std::string errPath = outputDir + "/stderr";
    pid = fork();
    if (pid == 0) {
        const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int inFd = open("/dev/null", O_RDONLY);
        dup2(inFd, STDIN_FILENO);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        if (chdir(workDir.c_str()) != 0) {
            _exit(126);
        }
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
}

DemoProcess::~DemoProcess() {
    if (pid > 0 && !ended) {
        kill(pid, SIGKILL);
        int rawStatus = 0;
        waitpid(pid, &rawStatus, 0);
    }
    if (!outputDir.empty()) {
        std::remove((outputDir + "/stdout").c_str());
        std::remove((outputDir + "/stderr").c_str());
        rmdir(outputDir.c_str());
    }
}

bool DemoProcess::waitForWindow(double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < timeoutSeconds && running()) {
        const CommandResult found = runCommand(
            {"xdotool", "search", "--onlyvisible", "--name", "^Phong Demo$"}, display, 5.0);
        const std::string id = trim(found.out);
        if (found.status == 0 && !id.empty() && id.find('\n') == std::string::npos) {
            window = id;
            settle(500);
            return true;
        }
        sleepMs(50);
    }
    return false;
}

bool DemoProcess::pressKey(const std::string& keyName, int repeat) {
    if (window.empty()) {
        return false;
    }
    if (runCommand({"xdotool", "windowfocus", "--sync", window}, display, 5.0).status != 0) {
        return false;
    }
    std::vector<std::string> args = {"xdotool", "key", "--delay", "20"};
    for (int i = 0; i < repeat; ++i) {
        args.push_back(keyName);
    }
    return runCommand(args, display, 30.0).status == 0;
}

bool DemoProcess::pressKeys(const std::vector<std::string>& keyNames, int delayMs) {
    if (window.empty()) {
        return false;
    }
    std::vector<std::string> args = {"xdotool", "windowfocus",          "--sync", window, "key",
                                     "--delay", std::to_string(delayMs)};
    args.insert(args.end(), keyNames.begin(), keyNames.end());
    return runCommand(args, display, 30.0 + keyNames.size() * delayMs / 1000.0).status == 0;
}

bool DemoProcess::holdKey(const std::string& keyName, int milliseconds) {
    if (window.empty()) {
        return false;
    }
    const bool pressed =
        runCommand({"xdotool", "windowfocus", "--sync", window, "keydown", keyName}, display, 5.0)
            .status == 0;
    sleepMs(milliseconds);
    // Released whatever happened, so that no key stays down for the rest of the session.
    const bool released = runCommand({"xdotool", "keyup", keyName}, display, 5.0).status == 0;
    return pressed && released;
}

void DemoProcess::settle(int milliseconds) const {
    // The sanitizer build allocates far more slowly, and the driver's first compile of a new
    // shader variant (after W or P, say) allocates a great deal: that run stretches every wait.
    const char* factorText = getenv("PHONG_E2E_SETTLE_FACTOR");
    const int factor = factorText != nullptr ? std::atoi(factorText) : 1;
    sleepMs(milliseconds * (factor > 1 ? factor : 1));
}

Image DemoProcess::grab() const {
    Image image;
    const CommandResult shot =
        runCommand({"import", "-window", window, "-depth", "8", "ppm:-"}, display, 20.0);
    if (shot.status != 0) {
        return image;
    }
    // Binary PPM: "P6", width, height, maximum value, one white-space byte, then the rows.
    std::istringstream header(shot.out);
    std::string magic;
    int maxValue = 0;
    header >> magic >> image.width >> image.height >> maxValue;
    if (magic != "P6" || maxValue != 255) {
        return Image{};
    }
    const size_t dataStart = static_cast<size_t>(header.tellg()) + 1;
    const size_t dataSize = static_cast<size_t>(image.width) * image.height * 3;
    if (shot.out.size() < dataStart + dataSize) {
        return Image{};
    }
    image.rgb.assign(shot.out.begin() + dataStart, shot.out.begin() + dataStart + dataSize);
    return image;
}

bool DemoProcess::windowSize(int& width, int& height) const {
    const CommandResult geometry =
        runCommand({"xdotool", "getwindowgeometry", "--shell", window}, display, 5.0);
    width = height = 0;
    std::istringstream lines(geometry.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("WIDTH=", 0) == 0) {
            width = std::atoi(line.c_str() + 6);
        } else if (line.rfind("HEIGHT=", 0) == 0) {
            height = std::atoi(line.c_str() + 7);
        }
    }
    return geometry.status == 0;
}

bool DemoProcess::resize(int width, int height) {
    return runCommand({"xdotool", "windowsize", "--sync", window, std::to_string(width),
                       std::to_string(height)},
                      display, 10.0)
               .status == 0;
}

bool DemoProcess::running() {
    if (pid <= 0 || ended) {
        return false;
    }
    int rawStatus = 0;
    if (waitpid(pid, &rawStatus, WNOHANG) == pid) {
        ended = true;
        status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : -1;
        return false;
    }
    return true;
}

bool DemoProcess::waitForExit(double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    while (running()) {
        if (secondsSince(start) > timeoutSeconds) {
            return false;
        }
        sleepMs(10);
    }
    return pid > 0;
}

int DemoProcess::stop(double timeoutSeconds) {
    if (running()) {
        pressKey("Escape");
        if (!waitForExit(timeoutSeconds)) {
            kill(pid, SIGKILL);
            int rawStatus = 0;
            waitpid(pid, &rawStatus, 0);
            ended = true;
            status = -1;
        }
    }
    return status;
}

long DemoProcess::residentKilobytes() const {
    if (pid <= 0 || ended) {
        return -1;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

std::string DemoProcess::stdoutText() const {
    return readFile(outputDir + "/stdout");
}

std::string DemoProcess::stderrText() const {
    return readFile(outputDir + "/stderr");
}
