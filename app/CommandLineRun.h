#pragma once
// What the command line asks of one run of the program, for main: the view of the terms and the
// guides, the key commands pressed before the first frame, the end after the frame limit, and
// the probe reports and the screenshot of the last frame.
// With no option given it does nothing at all.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "commandline/CommandLine.h"
#include "commandline/Screenshot.h"

class CommandLineRun {
public:
    explicit CommandLineRun(const CommandLine& options) : options(options) {}

    // Sets the view of the terms, the arrows and the cone as asked, before the first frame.
    void setUpInspection() const;
    // Sends the key commands, press and release, to the callback installed on the window: the
    // path a real key press takes.
    void pressKeys(GLFWwindow* window) const;
    // After a frame is drawn: sets the close flag, as Escape does, once the limit is reached.
    void frameDrawn(GLFWwindow* window);
    // After the frame loop, while the window still exists: prints the probe reports and writes
    // the screenshot if they were asked for; false, with a message on standard error, when the
    // screenshot cannot be written.
    bool finish(GLFWwindow* window);

private:
    const CommandLine& options;
    long long framesDrawn = 0;
};
