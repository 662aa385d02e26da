#pragma once
// What the command line asks of one run of the program, for main: the state file loaded after
// set-up, the view of the terms and the guides, the key commands pressed before the first
// frame, the end after the frame limit, and the probe reports, the screenshot of the last frame
// and the state saved at the end. With no option given it does nothing at all.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "commandline/CommandLine.h"
#include "model/ObjModel.h"
#include "screenshot/Screenshot.h"

#include <memory>
#include <string>

struct LessonEntry;

class CommandLineRun {
public:
    explicit CommandLineRun(const CommandLine& options) : options(options) {}

    // Before anything starts: refuses the options, with the one-line fault, when a file that the
    // run is to write may not be replaced, by a picture or by a state as the case may be.
    static bool refuseUnwritableOutputs(ParsedCommandLine& parsed);
    // --list-lessons: one line per lesson on standard output, its number and title; a lesson
    // that is refused, or a folder without lessons, is said on standard error. False then.
    static bool listLessons();

    // Before anything starts: reads the state file or the lesson, if one is given, and checks
    // every value; false, with the one line that refuses the command line, when it cannot be read
    // or is refused. Prints a warning for each field it does not know on standard error.
    bool readState(std::string& refusal);
    // Before anything starts: reads the model of --model, if one is given; false, with the one
    // line that refuses the command line, when it is refused. Prints what it lacks (a material
    // file, a texture) on standard error.
    bool readModel(std::string& refusal);
    // After the state is in place: shows the model read before in place of the animated group.
    void showModel();
    // The window's size: the state file's when it gives one and --size is not given.
    int windowWidth() const { return windowSize[0]; }
    int windowHeight() const { return windowSize[1]; }
    // After set-up: puts the state read before in place, over the state of the set-up; the
    // window was opened at the size asked for, and the options given win over the file's.
    void loadState() const;
    // Sets the view of the terms, the arrows and the cone as asked, before the first frame;
    // what is not asked for keeps its value from the state file. The pixels of --probe are the
    // picture's at the framebuffer's size now.
    void setUpInspection();
    // Sends the key commands, press and release, to the callback installed on the window: the
    // path a real key press takes. With --split, then splits the view and sends its keys to
    // the right side.
    void pressKeys(GLFWwindow* window) const;
    // After a frame is drawn: sets the close flag, as Escape does, once the limit is reached.
    void frameDrawn(GLFWwindow* window);
    // After the frame loop, while the window still exists: prints the probe reports, and writes
    // the screenshot and the state if they were asked for; false, with a message on standard
    // error, when one cannot be written, or when a snapshot or a save asked for during the run
    // could not be. With --difference, it prints the largest difference between the sides.
    bool finish(GLFWwindow* window);

private:
    // Reads lesson N of the folder and its state's text.
    bool readLesson(std::string& refusal);
    // A lesson's own table is no state's field.
    std::string otherTable() const;
    // The probe reports and the screenshot of the last frame.
    bool writeScreenshot(GLFWwindow* window);
    static void pressAll(GLFWwindow* window, const std::vector<KeyPress>& keys);

    const CommandLine& options;
    long long framesDrawn = 0;
    std::string stateText;  // the state file or lesson as read before the window opened
    std::shared_ptr<LessonEntry> lesson;  // the lesson asked for
    std::string modelPath;  // the model to show, read before the window opened; empty for none
    ObjModel model;
    int windowSize[2] = {options.windowWidth, options.windowHeight};
    int probedSize[2] = {0, 0};  // the framebuffer's size that the pixels of --probe are of
};
