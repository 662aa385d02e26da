#pragma once
// End-to-end harness for the end-to-end and soak tests: a private virtual display, the real
// phong-demo started on it, real key presses (XTest, after focusing the window), the window's
// pixels and the program's output. Every wait is for a condition (the program has drawn a frame
// after the input, a text has appeared, the program has ended) and has a deadline; nothing sleeps
// for a fixed time, and a program still running at the end is killed.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// How long a wait for the program may last before the test gives up on it: far longer than any
// healthy wait, even in the sanitizer build on a loaded machine, and only reached on a fault.
constexpr double kDeadlineSeconds = 60.0;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Pixels of a window, rows from top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const;
    bool operator==(const Image& other) const;
    // Writes the image as a PNG (through ImageMagick), for a person to look at.
    bool savePng(const std::string& path) const;
};

struct CommandResult {
    int status = -1;  // exit status, or -1 when it did not end in time or could not start
    std::string out;  // what it printed to standard output
};

// Polls the condition until it holds or the deadline passes; false when it passes first.
bool waitUntil(const std::function<bool()>& condition, double seconds = kDeadlineSeconds);

// The bytes of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
// The shader file as the project ships it.
std::string shippedShaderFile();
// The text with its one occurrence of `from` replaced; a test fails when there is none or more
// than one, since the edit must happen for the case to test anything.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// Runs a command to its end; display "" runs it without DISPLAY.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& display,
                         double timeoutSeconds = 30.0);

// An Xvfb server of its own on a free display number, 24-bit deep, started by
// scripts/virtual-display (as the scripts start theirs) and ready for clients once constructed.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 1024);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return !displayName.empty(); }
    const std::string& name() const { return displayName; }

private:
    pid_t scriptPid = -1;
    int keepOpenFd = -1;  // the script keeps the display until this pipe closes
    std::string displayName;
};

class DisplayConnection;

class DemoProcess {
public:
    // Starts the program in workDir on the display, with the command-line arguments; ""
    // starts it with no display at all. extraEnvironment's "NAME=value" entries replace the
    // child's NAME, and a "NAME" alone removes it.
    explicit DemoProcess(const std::string& display, const std::string& workDir = PHONG_BUILD_DIR,
                         const std::vector<std::string>& extraEnvironment = {},
                         const std::vector<std::string>& arguments = {});
    ~DemoProcess();
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    // Waits until the window "Phong Demo" is mapped and the program has drawn its first frame.
    bool waitForWindow(double timeoutSeconds = kDeadlineSeconds);
    const std::string& windowId() const { return window; }
    // Focuses the window and presses a key as a keyboard does, e.g. "w", "shift+m", "Up". The
    // keys pressed are released again even when the window closes in between (as on Escape):
    // a key left down would repeat on that display for good.
    bool pressKey(const std::string& keyName, int repeat = 1);
    // Focuses the window and presses the keys one after the other in one go, delayMs apart.
    bool pressKeys(const std::vector<std::string>& keyNames, int delayMs = 10);
    // Presses a key and leaves it down, or releases it: for a key held across other events.
    bool keyDown(const std::string& keyName);
    bool keyUp(const std::string& keyName);
    // Holds a key down for a while, so that the keyboard's auto-repeat acts as for a person.
    bool holdKey(const std::string& keyName, int milliseconds);
    // The mouse, after focusing the window; points are in window pixels from its top left.
    // Moves the pointer there in one motion.
    bool movePointer(int x, int y);
    // Clicks a button where the pointer is, `repeat` times (1 is the left button; 4 and 5 turn
    // the wheel a notch towards and away from the user).
    bool click(int button = 1, int repeat = 1);
    // Clicks the left button where the pointer is with Control held.
    bool clickWithControl();
    // Presses or releases the left button where the pointer is, for a drag that frames see.
    bool buttonDown();
    bool buttonUp();
    // Presses the left button at one point, moves to the other in one motion and releases it.
    bool drag(int fromX, int fromY, int toX, int toY);

    // Waits until the program has handled every input sent to it so far and has then put
    // `frames` more frames on its window (it answers a ping from its event loop, as GLFW
    // programs do, and each frame damages the window); false when it ends or the deadline
    // passes first.
    bool waitUntilDrawn(int frames = 1, double timeoutSeconds = kDeadlineSeconds);
    // The window's pixels as they are now.
    Image grab() const;
    // The pixels of a frame drawn after every input sent so far; empty when none comes.
    Image grabNextFrame(double timeoutSeconds = kDeadlineSeconds);
    // Grabs the frames that follow until one satisfies the condition and returns it, or the
    // last one grabbed when the deadline passes first.
    Image grabWhen(const std::function<bool(const Image&)>& condition,
                   double timeoutSeconds = kDeadlineSeconds);
    // The clipboard's text as a paste on the display gets it from the program that copied it.
    std::string clipboardText(double timeoutSeconds = kDeadlineSeconds);
    // Window geometry as the X server reports it.
    bool windowSize(int& width, int& height) const;
    bool resize(int width, int height);

    // Waits for the program to end; false on time-out.
    bool waitForExit(double timeoutSeconds = kDeadlineSeconds);
    // Presses Escape and waits; kills the program if it does not end in time.
    int stop(double timeoutSeconds = kDeadlineSeconds);
    bool running();
    int exitStatus() const { return status; }  // 0..255, or -1 while running or when killed
    pid_t processId() const { return pid; }
    // Resident memory of the program in KiB (VmRSS), or -1 when it is not running.
    long residentKilobytes() const;

    std::string stdoutText() const;
    std::string stderrText() const;
    // Wait until the program's standard output or error holds the text; false when the program
    // ends without it or the deadline passes.
    bool waitForStdout(const std::string& text, double timeoutSeconds = kDeadlineSeconds);
    bool waitForStderr(const std::string& text, double timeoutSeconds = kDeadlineSeconds);

private:
    bool waitForText(const std::string& path, const std::string& text, double timeoutSeconds);
    // Releases keys that xdotool pressed, whatever became of the window.
    void releaseKeys(const std::vector<std::string>& keyNames);
    // Runs xdotool on the focused window; when that fails, releases the left button that it may
    // have left down, which would turn every later motion on the display into a drag.
    bool mouseCommand(const std::vector<std::string>& commands);

    std::string display;
    std::string outputDir;
    std::string window;
    std::unique_ptr<DisplayConnection> connection;  // opened once the window is found
    pid_t pid = -1;
    int status = -1;
    bool ended = false;
};

// Runs the program with the arguments in workDir on the display to its end (a failed test when
// it does not end in time).
std::unique_ptr<DemoProcess> runDemoToEnd(const std::string& display,
                                          const std::vector<std::string>& arguments,
                                          const std::string& workDir = PHONG_BUILD_DIR);
