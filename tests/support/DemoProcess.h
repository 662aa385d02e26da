#pragma once
// End-to-end harness: a private virtual display, the real phong-demo started on it, real key
// presses (XTest, after focusing the window), the window's pixels and the program's output.
// Nothing here can hang a test: every wait has a time-out, and a program still running at the
// end is killed.

#include <sys/types.h>

#include <string>
#include <vector>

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

// Runs a command to its end; display "" runs it without DISPLAY.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& display,
                         double timeoutSeconds = 30.0);

// An Xvfb server of its own on a free display number, 24-bit deep.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 1024);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return !displayName.empty(); }
    const std::string& name() const { return displayName; }

private:
    pid_t serverPid = -1;
    std::string displayName;
};

class DemoProcess {
public:
    // Starts the program in workDir on the display, with the command-line arguments; ""
    // starts it with no display at all.
    explicit DemoProcess(const std::string& display, const std::string& workDir = PHONG_BUILD_DIR,
                         const std::vector<std::string>& extraEnvironment = {},
                         const std::vector<std::string>& arguments = {});
    ~DemoProcess();
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    // Waits until the window "Phong Demo" is mapped and a few frames are drawn.
    bool waitForWindow(double timeoutSeconds = 20.0);
    const std::string& windowId() const { return window; }
    // Focuses the window and presses a key as a keyboard does, e.g. "w", "shift+m", "Up".
    bool pressKey(const std::string& keyName, int repeat = 1);
    // Focuses the window and presses the keys one after the other in one go, delayMs apart.
    bool pressKeys(const std::vector<std::string>& keyNames, int delayMs = 10);
    // Holds a key down for a while, so that the keyboard's auto-repeat acts as for a person.
    bool holdKey(const std::string& keyName, int milliseconds);
    // Lets the program draw the frames that follow an input.
    void settle(int milliseconds = 300) const;
    Image grab() const;
    // Window geometry as the X server reports it.
    bool windowSize(int& width, int& height) const;
    bool resize(int width, int height);

    // Waits for the program to end; false on time-out.
    bool waitForExit(double timeoutSeconds);
    // Presses Escape and waits; kills the program if it does not end in time.
    int stop(double timeoutSeconds = 5.0);
    bool running();
    int exitStatus() const { return status; }  // 0..255, or -1 while running or when killed
    pid_t processId() const { return pid; }
    // Resident memory of the program in KiB (VmRSS), or -1 when it is not running.
    long residentKilobytes() const;

    std::string stdoutText() const;
    std::string stderrText() const;

private:
    std::string display;
    std::string outputDir;
    std::string window;
    pid_t pid = -1;
    int status = -1;
    bool ended = false;
};
