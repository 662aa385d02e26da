/*
 * Starts the demo program as a child on an X display and lets a test drive it and look at what it
 * draws. Input goes out through short xdotool runs, while pings, frame notices, pixels and the
 * clipboard go over a separate X connection. A DemoProcess launches the program in its
 * constructor; waitForWindow then finds the window id and opens that connection, and the calls
 * that send input or watch frames fail until it has. The program's output goes to files in a
 * temporary directory, which the text waits poll. running() collects the exit status, so the
 * waiting loops call it to notice an early end.
 */
#include "DemoProcess.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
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

// Environment of a child: ours, with DISPLAY replaced (or removed), no Wayland display, and the
// extra "NAME=value" entries in place of ours of the same name; an extra "NAME" alone removes
// ours. A child that runs the program gets the libraries of PHONG_DRIVER_PRELOAD preloaded
// (the sanitizer build's run names them: the driver, kept mapped to the leak check), the
// harness's helpers not: they never draw, and each would load the driver for nothing.
std::vector<std::string> childEnvironment(const std::string& display,
                                          const std::vector<std::string>& extra,
                                          bool runsProgram) {
    std::vector<std::string> env;
    std::string preload;
    const char* const driver = getenv("PHONG_DRIVER_PRELOAD");
    if (runsProgram && driver != nullptr) {
        preload = driver;
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its '=', so the comparisons below match whole names: "DISPLAY=" does not
        // match "DISPLAY_X=1".
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = name == "DISPLAY=" || name == "WAYLAND_DISPLAY=" || name == "XAUTHORITY=";
        for (const std::string& setting : extra) {
            // The added '=' lets one test serve both forms of an extra: "FOO=1" becomes "FOO=1="
            // and a bare "FOO" becomes "FOO=", and both start with the name "FOO=".
            replaced = replaced || (setting + "=").rfind(name, 0) == 0;
        }
        // Our own preloads are joined behind the driver's, and the entry is dropped here so that
        // the child gets a single LD_PRELOAD. If an extra names LD_PRELOAD, ours is already marked
        // as replaced and is not joined.
        if (name == "LD_PRELOAD=" && !preload.empty() && !replaced) {
            preload += " " + text.substr(name.size());
            replaced = true;
        }
        if (!replaced) {
            env.push_back(text);
        }
    }
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
    }
    for (const std::string& setting : extra) {
        // An LD_PRELOAD among the extras is appended to the driver's list too; 11 is the length of
        // "LD_PRELOAD=". Without a driver list it takes the next branch like any other setting.
        if (setting.rfind("LD_PRELOAD=", 0) == 0 && !preload.empty()) {
            preload += " " + setting.substr(11);
        } else if (setting.find('=') != std::string::npos) {
            env.push_back(setting);
        }
    }
    if (!preload.empty()) {
        env.push_back("LD_PRELOAD=" + preload);
    }
    return env;
}

// Builds the null-terminated pointer array that the exec calls need. The pointers lead into the
// given strings, so the vector must outlive the result and must not be changed meanwhile.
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
        // WNOHANG makes this return 0 while the child still runs. A return of the pid also reaps
        // the child, so its pid must not be waited for or killed after that.
        const pid_t done = waitpid(pid, &rawStatus, WNOHANG);
        if (done == pid) {
            return true;
        }
        // An error from waitpid counts as not ended, and rawStatus then holds nothing useful. Both
        // callers answer false with SIGKILL and a blocking wait.
        if (done < 0 || secondsSince(start) > timeoutSeconds) {
            return false;
        }
        sleepMs(5);
    }
}

// Strips the end only. A search result with one window id loses its newline, while one with two
// ids keeps the newline between them, which waitForWindow relies on.
std::string trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// Pixels lie row after row, three bytes each, without padding: in an image 4 wide, x = 1 and y = 2
// give (2 * 4 + 1) * 3 = 27. The coordinates are not checked and must lie inside the image.
Rgb Image::at(int x, int y) const {
    const size_t index = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[index], rgb[index + 1], rgb[index + 2]};
}

// Exact comparison, byte for byte; one channel that differs by 1 makes two images unequal.
bool Image::operator==(const Image& other) const {
    return width == other.width && height == other.height && rgb == other.rgb;
}

// Writes the pixels as a binary PPM beside the target, has the convert tool turn that into the
// PNG, and removes the PPM whether or not that worked.
bool Image::savePng(const std::string& path) const {
    const std::string ppmPath = path + ".ppm";
    {
        // The stream lives in a block of its own so that it is flushed and closed before convert
        // opens the file.
        std::ofstream out(ppmPath, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), rgb.size());
    }
    const CommandResult result = runCommand({"convert", ppmPath, path}, "");
    std::remove(ppmPath.c_str());
    return result.status == 0;
}

// Runs a command to its end and collects its standard output; its error output is discarded. The
// status is the exit code, 127 if the command could not be executed, and -1 if a signal ended it
// or it had to be killed. Output read before a timeout stays in the result.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& display,
                         double timeoutSeconds) {
    CommandResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return result;
    }
    std::vector<std::string> args = argv;
    // A shell line that starts the program names it among its arguments.
    const bool runsProgram = std::find(args.begin(), args.end(), PHONG_DEMO_BINARY) != args.end();
    // Arguments and environment are built before the fork, which leaves the child only descriptors
    // to set up before it executes the command.
    std::vector<std::string> env = childEnvironment(display, {}, runsProgram);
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
        // _exit rather than exit: the child is a copy of the test process and must not flush its
        // buffers or run its exit handlers.
        _exit(127);
    }
    // The parent has to give up its write end, or the read below would never see the end of the
    // output.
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
        // Recomputed each round, so that the limit covers the whole run and not each wait: with a
        // limit of 5 s and 4.2 s gone, poll waits 800 ms at most.
        const int remainingMs = static_cast<int>((timeoutSeconds - secondsSince(start)) * 1000);
        if (remainingMs <= 0) {
            timedOut = true;
            break;
        }
        // A wait that ran out or was interrupted goes back to the time check above, which alone
        // decides on a timeout.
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
    // After a timeout the child is killed at once. After the end of its output it gets up to 5 s
    // to exit, since a process can close its output and run on. The blocking wait after SIGKILL
    // leaves no zombie.
    if (timedOut || !waitChild(child, 5.0, rawStatus)) {
        kill(child, SIGKILL);
        waitpid(child, &rawStatus, 0);
        result.status = -1;
        return result;
    }
    result.status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : -1;
    return result;
}

// Starts the display script with a pipe on its input and one on its output, then reads the
// display's name from the latter. If a step fails, displayName is left unset.
VirtualDisplay::VirtualDisplay(int width, int height) {
    int inPipe[2];
    int outPipe[2];
    // Close-on-exec keeps these ends out of every program started later; a child that inherited
    // the write end would hold the script's input open after the destructor closed ours. The dup2
    // copies do not carry the flag, so the script keeps its two ends.
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]);
        close(inPipe[1]);
        return;
    }
    std::vector<std::string> args = {PHONG_SOURCE_DIR "/scripts/virtual-display", "--size",
                                     std::to_string(width) + "x" + std::to_string(height)};
    std::vector<char*> argPointers = cStrings(args);
    scriptPid = fork();
    if (scriptPid == 0) {
        // A group of its own, so that the server goes too if the script has to be killed.
        setpgid(0, 0);
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        execv(argPointers[0], argPointers.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    // Kept for the life of the object, because the script takes the end of its input as the sign
    // to finish. It is stored before the fork is checked, so that the destructor closes it in that
    // case too.
    keepOpenFd = inPipe[1];
    if (scriptPid < 0) {
        close(outPipe[0]);
        return;
    }
    // The script prints the display's name once the display accepts clients, and nothing when
    // it cannot start one.
    std::string line;
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < kDeadlineSeconds) {
        pollfd readable{outPipe[0], POLLIN, 0};
        // Short waits of 100 ms let the loop look at its deadline while the script is silent.
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        // The end of the output stops the loop as a newline does, so a script that gives up is
        // noticed without waiting for the deadline.
        if (read(outPipe[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        line.push_back(c);
    }
    close(outPipe[0]);
    // Only a colon with something after it counts as a name, such as ":99".
    if (line.size() > 1 && line[0] == ':') {
        displayName = line;
    }
}

// The pipe is closed first, as that is what asks the script to end; waiting before it would use up
// the 10 s for nothing. A script that stays is killed with its whole group, which the negative pid
// addresses.
VirtualDisplay::~VirtualDisplay() {
    if (keepOpenFd >= 0) {
        close(keepOpenFd);
    }
    if (scriptPid > 0) {
        int rawStatus = 0;
        if (!waitChild(scriptPid, 10.0, rawStatus)) {
            kill(-scriptPid, SIGKILL);
            waitpid(scriptPid, &rawStatus, 0);
        }
    }
}

namespace {

// What the last failed request of a connection was; Xlib would end the process otherwise.
int lastXError = 0;

// Xlib ignores the return value. Errors arrive only as the connection is read, possibly well after
// the request that caused them, so a caller must XSync before it looks at lastXError.
int recordXError(Display*, XErrorEvent* error) {
    lastXError = error->error_code;
    return 0;
}

}  // namespace

// The harness's own connection to the program's display: it pings the program's window and
// watches the frames that the program puts there, and reads the window's pixels.
class DisplayConnection {
public:
    explicit DisplayConnection(const std::string& name) {
        // The handler applies to the whole process and not just to this connection, so it replaces
        // the one in place before.
        XSetErrorHandler(recordXError);
        display = XOpenDisplay(name.c_str());
        if (display == nullptr) {
            return;
        }
        int errorBase = 0;
        int major = 1;
        int minor = 1;
        // Damage events are numbered from a base that the server assigns, and the extension
        // expects the version exchange before its other requests. Without the extension the
        // connection is closed again and ok() is false.
        if (!XDamageQueryExtension(display, &damageEventBase, &errorBase) ||
            !XDamageQueryVersion(display, &major, &minor)) {
            XCloseDisplay(display);
            display = nullptr;
            return;
        }
        wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
        wmPing = XInternAtom(display, "_NET_WM_PING", False);
        // A client answers a ping by sending it back to the root window.
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        // The server has handled the event selection when this returns, so the answer to the first
        // ping cannot be missed.
        XSync(display, False);
    }
    ~DisplayConnection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    bool ok() const { return display != nullptr; }

    // Pings the window's client and waits for the answer. Events reach a client in the order
    // the server sends them, so by then the client has handled every input sent before.
    bool ping(Window window, Clock::time_point deadline, const std::function<bool()>& alive) {
        // A fresh number for each ping: a late answer to an earlier ping that ran out of time does
        // not pass for the answer to this one.
        const long token = ++lastToken;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = wmProtocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(wmPing);
        event.xclient.data.l[1] = token;
        event.xclient.data.l[2] = static_cast<long>(window);
        // With an empty event mask the event goes to the client that created the window.
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        return waitForEvent(
            [&](const XEvent& answer) {
                return answer.type == ClientMessage &&
                       answer.xclient.message_type == wmProtocols &&
                       answer.xclient.data.l[0] == static_cast<long>(wmPing) &&
                       answer.xclient.data.l[1] == token;
            },
            deadline, alive);
    }

    // Waits until something is drawn into the window after this call.
    bool waitForDrawing(Window window, Clock::time_point deadline,
                        const std::function<bool()>& alive) {
        // Cleared here so that the check at the end sees only errors from this call, for example
        // from a window that has gone.
        lastXError = 0;
        // At this level the server reports once when the damage turns from empty to non-empty, so
        // the subtraction below is also what arms the next report.
        const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        // A new damage object reports the whole window at once; only what is drawn after the
        // subtraction counts, and events carry the serial of the request last handled.
        const unsigned long subtracted = NextRequest(display);
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
        const bool drawn = waitForEvent(
            [&](const XEvent& event) {
                if (event.type != damageEventBase + XDamageNotify) {
                    return false;
                }
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                return notify.damage == damage && notify.serial >= subtracted;
            },
            deadline, alive);
        // The object is destroyed on success and failure alike, and the sync brings in any error
        // before lastXError is read.
        XDamageDestroy(display, damage);
        XSync(display, False);
        return drawn && lastXError == 0;
    }

    // Copies the window's present content as RGB bytes without waiting for a frame. If the window
    // or its pixels cannot be had, the image comes back unfilled, which grabWhen recognises by a
    // width of 0.
    Image grab(Window window) {
        Image image;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) {
            return image;
        }
        XImage* pixels = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                                   AllPlanes, ZPixmap);
        if (pixels == nullptr) {
            return image;
        }
        // The positions of the channels come from the window's visual, so the code does not depend
        // on whether red or blue lies lowest.
        const Channel red(attributes.visual->red_mask);
        const Channel green(attributes.visual->green_mask);
        const Channel blue(attributes.visual->blue_mask);
        image.width = attributes.width;
        image.height = attributes.height;
        image.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                image.rgb.push_back(red.of(pixel));
                image.rgb.push_back(green.of(pixel));
                image.rgb.push_back(blue.of(pixel));
            }
        }
        XDestroyImage(pixels);
        return image;
    }

    // The text of the clipboard, asked of the program that holds it as UTF-8, as a paste
    // asks; empty when nobody answers by the deadline.
    std::string clipboard(Clock::time_point deadline, const std::function<bool()>& alive) {
        // Made at the first paste and kept for later ones. It is never mapped, so it does not
        // appear on the screen.
        if (requestor == 0) {
            requestor =
                XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        }
        const Atom selection = XInternAtom(display, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        const Atom property = XInternAtom(display, "PHONG_TEST_PASTE", False);
        // The holder of the clipboard writes the text into this property of our window and then
        // sends SelectionNotify; the request itself returns nothing.
        XConvertSelection(display, selection, utf8, property, requestor, CurrentTime);
        XFlush(display);
        Atom answer = None;
        const bool answered = waitForEvent(
            [&](const XEvent& event) {
                if (event.type != SelectionNotify || event.xselection.requestor != requestor) {
                    return false;
                }
                // None here means that nobody holds the clipboard or that the holder cannot give
                // UTF-8; the result is then an empty text.
                answer = event.xselection.property;
                return true;
            },
            deadline, alive);
        std::string text;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        // The length is counted in units of four bytes, so 1 << 20 allows 4 MiB. True deletes the
        // property once it is read to the end, so that the next paste does not find old text.
        if (answered && answer != None &&
            XGetWindowProperty(display, requestor, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &items, &left, &data) == Success &&
            data != nullptr) {
            text.assign(reinterpret_cast<const char*>(data), items);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return text;
    }

private:
    // One colour channel of a true-colour pixel, scaled to 0..255.
    struct Channel {
        // Splits a mask into a shift and a largest value: 0xF800 gives shift 11 and top 31, so a
        // channel value of 16 becomes 16 * 255 / 31 = 131. A mask of 0 leaves top at 0, which of()
        // tests before dividing.
        explicit Channel(unsigned long bits) : mask(bits) {
            while (bits != 0 && (bits & 1) == 0) {
                bits >>= 1;
                ++shift;
            }
            top = bits;
        }
        unsigned char of(unsigned long pixel) const {
            return top == 0 ? 0
                            : static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
        }
        unsigned long mask;
        int shift = 0;
        unsigned long top = 0;
    };

    // Reads events until one is wanted; false at the deadline or once alive() says no.
    bool waitForEvent(const std::function<bool(const XEvent&)>& wanted, Clock::time_point deadline,
                      const std::function<bool()>& alive) {
        // Events that are not wanted are thrown away, so two waits cannot share the connection and
        // an event must be awaited before a different wait consumes it. The queue is emptied once
        // even if the deadline has already passed.
        while (true) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (wanted(event)) {
                    return true;
                }
            }
            if (Clock::now() > deadline || !alive()) {
                return false;
            }
            // Sleeps on the socket for 20 ms at most, so that deadline and alive() are looked at
            // regularly. Events already in Xlib's queue would not wake poll, which is why the loop
            // above drains them first.
            pollfd readable{ConnectionNumber(display), POLLIN, 0};
            poll(&readable, 1, 20);
        }
    }

    // Null if the display could not be opened or lacks the Damage extension; apart from ok() and
    // the destructor, the methods use it unchecked.
    Display* display = nullptr;
    Window requestor = 0;  // the window a paste asks the clipboard's text into
    int damageEventBase = 0;
    Atom wmProtocols = 0;
    Atom wmPing = 0;
    long lastToken = 0;
};

// Creates the output directory and starts the program without waiting for it. A failure in the
// child shows only as an exit status: 126 for the working directory, 127 for the program itself.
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
    std::vector<std::string> env = childEnvironment(display, extraEnvironment, true);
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
        // A relative workDir counts from the test's own directory, and an empty one fails, since
        // chdir does not accept an empty path.
        if (chdir(workDir.c_str()) != 0) {
            _exit(126);
        }
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
}

// A program still running is killed and reaped before its files go. The captured output vanishes
// with the object, so a test must read it before; rmdir removes the directory only if nothing else
// is in it.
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

// Searches every 50 ms until the window shows, the program ends or the time is up. What is left of
// the time then goes to waiting for the first frame.
bool DemoProcess::waitForWindow(double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < timeoutSeconds && running()) {
        const CommandResult found = runCommand(
            {"xdotool", "search", "--onlyvisible", "--name", "^Phong Demo$"}, display, 5.0);
        const std::string id = trim(found.out);
        // Exactly one match is accepted. A newline inside the trimmed text means several windows
        // of that title, and the search goes on.
        if (found.status == 0 && !id.empty() && id.find('\n') == std::string::npos) {
            window = id;
            connection = std::make_unique<DisplayConnection>(display);
            if (!connection->ok()) {
                fprintf(stderr, "The harness cannot connect to %s.\n", display.c_str());
                return false;
            }
            // The window is mapped before the set-up compiles the shaders; the loop runs after.
            return waitUntilDrawn(1, timeoutSeconds - secondsSince(start));
        }
        sleepMs(50);
    }
    return false;
}

// Each key is released once however often it was pressed: "a", "a", "b" gives one keyup for a and
// one for b. The outcome is not reported.
void DemoProcess::releaseKeys(const std::vector<std::string>& keyNames) {
    const std::set<std::string> distinct(keyNames.begin(), keyNames.end());
    std::vector<std::string> args = {"xdotool", "keyup"};
    args.insert(args.end(), distinct.begin(), distinct.end());
    runCommand(args, display, 10.0);
}

// The repeat count must not be negative, as the conversion to size_t would turn it into a huge
// number.
bool DemoProcess::pressKey(const std::string& keyName, int repeat) {
    return pressKeys(std::vector<std::string>(static_cast<size_t>(repeat), keyName), 20);
}

bool DemoProcess::pressKeys(const std::vector<std::string>& keyNames, int delayMs) {
    if (window.empty()) {
        return false;
    }
    // The keys go to whichever window has the focus, so they are not sent until the program's
    // window has it.
    if (runCommand({"xdotool", "windowfocus", "--sync", window}, display, 10.0).status != 0) {
        return false;
    }
    std::vector<std::string> args = {"xdotool", "key", "--delay", std::to_string(delayMs)};
    args.insert(args.end(), keyNames.begin(), keyNames.end());
    // The limit grows with the typing time: 100 keys at 20 ms give 30 + 2 = 32 s.
    const bool pressed =
        runCommand(args, display, 30.0 + keyNames.size() * delayMs / 1000.0).status == 0;
    // Done after a failure as well, because an xdotool run cut off halfway may leave a key down
    // for whatever comes next.
    releaseKeys(keyNames);
    return pressed;
}

// The key stays down when this returns, and auto-repeat may act on it until keyUp is called with
// the same name.
bool DemoProcess::keyDown(const std::string& keyName) {
    return !window.empty() &&
           runCommand({"xdotool", "windowfocus", "--sync", window, "keydown", keyName}, display,
                      10.0)
                   .status == 0;
}

bool DemoProcess::keyUp(const std::string& keyName) {
    return !window.empty() &&
           runCommand({"xdotool", "windowfocus", "--sync", window, "keyup", keyName}, display,
                      10.0)
                   .status == 0;
}

bool DemoProcess::holdKey(const std::string& keyName, int milliseconds) {
    if (window.empty()) {
        return false;
    }
    const bool pressed =
        runCommand({"xdotool", "windowfocus", "--sync", window, "keydown", keyName}, display, 10.0)
            .status == 0;
    // How long a person holds the key: the keyboard's auto-repeat acts meanwhile.
    sleepMs(milliseconds);
    // Runs even if the press was reported as failed, since the key may have gone down all the
    // same.
    releaseKeys({keyName});
    return pressed;
}

// Focus and pointer steps go into a single xdotool run, executed in order. If it fails, button 1
// is released, because the run may have stopped between press and release.
bool DemoProcess::mouseCommand(const std::vector<std::string>& commands) {
    if (window.empty()) {
        return false;
    }
    std::vector<std::string> args = {"xdotool", "windowfocus", "--sync", window};
    args.insert(args.end(), commands.begin(), commands.end());
    const bool done = runCommand(args, display, 30.0).status == 0;
    if (!done) {
        runCommand({"xdotool", "mouseup", "1"}, display, 10.0);
    }
    return done;
}

// The button stays down across calls, so movePointer calls before buttonUp act as a drag in steps.
bool DemoProcess::buttonDown() {
    return mouseCommand({"mousedown", "1"});
}

bool DemoProcess::buttonUp() {
    return mouseCommand({"mouseup", "1"});
}

// The coordinates count from the window's top left corner, not the screen's.
bool DemoProcess::movePointer(int x, int y) {
    return mouseCommand({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
}

// mouseCommand allows 30 s in all, which bounds the count: 200 clicks at 120 ms take about 24 s.
bool DemoProcess::click(int button, int repeat) {
    // Far enough apart for a frame to come between the clicks, near enough for a double click.
    return mouseCommand(
        {"click", "--repeat", std::to_string(repeat), "--delay", "120", std::to_string(button)});
}

bool DemoProcess::clickWithControl() {
    const bool done = mouseCommand({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    // mouseCommand frees only the mouse button after a failure, so the control key must be let go
    // here.
    if (!done) {
        releaseKeys({"ctrl"});
    }
    return done;
}

// The pointer jumps straight from start to end with the button down; there are no positions
// between.
bool DemoProcess::drag(int fromX, int fromY, int toX, int toY) {
    return mouseCommand({"mousemove", "--window", window, std::to_string(fromX),
                         std::to_string(fromY), "mousedown", "1", "mousemove", "--window", window,
                         std::to_string(toX), std::to_string(toY), "mouseup", "1"});
}

// The ping comes first so that input sent earlier has been handled before drawing is counted. All
// steps share one deadline, and with 0 frames only the ping is awaited.
bool DemoProcess::waitUntilDrawn(int frames, double timeoutSeconds) {
    if (!connection || window.empty()) {
        return false;
    }
    const Window id = std::stoul(window);
    const Clock::time_point deadline =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    // Checked while waiting, so a program that ends makes the wait fail soon instead of at the
    // deadline.
    const std::function<bool()> alive = [this] { return running(); };
    if (!connection->ping(id, deadline, alive)) {
        return false;
    }
    for (int i = 0; i < frames; ++i) {
        if (!connection->waitForDrawing(id, deadline, alive)) {
            return false;
        }
    }
    return true;
}

std::string DemoProcess::clipboardText(double timeoutSeconds) {
    if (!connection) {
        return "";
    }
    const Clock::time_point deadline =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    return connection->clipboard(deadline, [this] { return running(); });
}

Image DemoProcess::grab() const {
    if (!connection || window.empty()) {
        return Image{};
    }
    return connection->grab(std::stoul(window));
}

// Unlike grab(), this waits for the program to catch up with its input and draw again, so the
// picture is not one from before the input.
Image DemoProcess::grabNextFrame(double timeoutSeconds) {
    return waitUntilDrawn(1, timeoutSeconds) ? grab() : Image{};
}

// Takes a new frame until the condition accepts one. At a timeout the last picture is returned
// although it was not accepted, so the caller has to test it again.
Image DemoProcess::grabWhen(const std::function<bool(const Image&)>& condition,
                            double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    Image image;
    do {
        image = grabNextFrame(timeoutSeconds - secondsSince(start));
        if (image.width == 0) {
            break;
        }
    } while (!condition(image) && secondsSince(start) < timeoutSeconds);
    return image;
}

bool DemoProcess::windowSize(int& width, int& height) const {
    const CommandResult geometry =
        runCommand({"xdotool", "getwindowgeometry", "--shell", window}, display, 5.0);
    // Both are cleared first, so a failed query leaves 0 by 0 rather than the caller's old values.
    // The output has lines such as "WIDTH=640"; 6 and 7 skip the two names.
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

// Reaps the program when it has ended and keeps its status, -1 if a signal ended it. The ended
// flag then stops further use of the pid, which the system may give to another process.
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
    // The loop also finishes at once if no program was ever started; that case must not count as
    // an exit.
    return pid > 0;
}

// Asks the program to end with Escape and kills it if it does not go in time, with status -1. If
// it had already ended, the status recorded then is returned. Without a window no key can be sent,
// so the full timeout passes before the kill.
int DemoProcess::stop(double timeoutSeconds) {
    if (running()) {
        pressKey("Escape");
        if (!waitForExit(timeoutSeconds)) {
            kill(pid, SIGKILL);
            int rawStatus = 0;
            waitpid(pid, &rawStatus, 0);
            // Set by hand because the wait above has reaped the program; otherwise the destructor
            // would signal a pid that is no longer ours.
            ended = true;
            status = -1;
        }
    }
    return status;
}

// Reads the resident size from a line like "VmRSS:   51200 kB", giving 51200, as atol skips the
// blanks and stops at the unit. Gives -1 if the program is not running or the line is absent.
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

// May be called while the program runs; text it still holds in its own buffers is not in the file
// yet.
std::string DemoProcess::stdoutText() const {
    return readWholeFile(outputDir + "/stdout");
}

std::string DemoProcess::stderrText() const {
    return readWholeFile(outputDir + "/stderr");
}

// The condition is tested before the clock, so it is tried at least once even with 0 seconds.
bool waitUntil(const std::function<bool()>& condition, double seconds) {
    const Clock::time_point start = Clock::now();
    while (!condition()) {
        if (secondsSince(start) > seconds) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A file that cannot be opened reads as an empty text, the same as an empty file. waitForText
// depends on this, as the child may not have created its output file yet.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shippedShaderFile() {
    return readWholeFile(PHONG_SOURCE_DIR "/shaders/Lumora.glsl");
}

// Expects the passage exactly once. Neither check stops the test: if it is missing the text comes
// back unchanged, and if it occurs twice only the first is replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the shipped file has no " << from;
    // If nothing was found, at + 1 wraps round to 0 and this search finds nothing either, so a
    // missing passage is reported once and not also as a duplicate.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is not unique";
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

bool DemoProcess::waitForText(const std::string& path, const std::string& text,
                              double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    while (true) {
        // Asked before the file is read, not after: a program that writes the text and ends in
        // between is still given this reading of its complete output.
        const bool wasRunning = running();
        // The whole file is searched each time, so text written before the call counts as found.
        if (readWholeFile(path).find(text) != std::string::npos) {
            return true;
        }
        if (!wasRunning || secondsSince(start) > timeoutSeconds) {
            return false;
        }
        sleepMs(20);
    }
}

bool DemoProcess::waitForStdout(const std::string& text, double timeoutSeconds) {
    return waitForText(outputDir + "/stdout", text, timeoutSeconds);
}

bool DemoProcess::waitForStderr(const std::string& text, double timeoutSeconds) {
    return waitForText(outputDir + "/stderr", text, timeoutSeconds);
}

std::unique_ptr<DemoProcess> runDemoToEnd(const std::string& display,
                                          const std::vector<std::string>& arguments,
                                          const std::string& workDir) {
    auto demo =
        std::make_unique<DemoProcess>(display, workDir, std::vector<std::string>{}, arguments);
    // A program that does not end fails the test but is still returned, and destroying the result
    // kills it. The caller keeps the object for as long as it needs the status or the captured
    // output.
    EXPECT_TRUE(demo->waitForExit()) << "the program did not end";
    return demo;
}
