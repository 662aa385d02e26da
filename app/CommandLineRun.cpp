#include "app/CommandLineRun.h"

#include "app/App.h"
#include "app/PanelWindow.h"
#include "camera/Camera.h"
#include "console_text/ConsoleText.h"
#include "draw_state/DrawState.h"
#include "files/WholeFile.h"
#include "inspect/Inspection.h"
#include "inspect/Plot.h"
#include "inspect/ViewPrograms.h"
#include "runstate/Lessons.h"
#include "runstate/RunState.h"
#include "runstate/RunTimeState.h"
#include "scene/SceneModel.h"
#include "split/SplitProbe.h"
#include "split/SplitView.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// About a second of frames for the window system to settle on a size.
constexpr int kMaxRedraws = 60;

// A pixel of the picture at the size the run started with, in the picture drawn now at the
// size of width by height: the same pixel while the size is the same, and after a resize the
// one on the same line of sight, which shows the same point of the scene.
PixelPosition pixelNow(const PixelPosition& pixel, const int startSize[2], int width, int height) {
    if (width == startSize[0] && height == startSize[1]) {
        return pixel;
    }
    PixelPosition now;
    pixelAfterResize(pixel.x, pixel.y,
                     framebufferProjection(startSize[0], startSize[1], viewDistance), startSize[0],
                     startSize[1], projMatrix, width, height, now.x, now.y);
    return now;
}

// The resize handler keeps the viewport equal to the framebuffer.
bool sizeChangedSince(const RgbPixels& frame) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[2] != frame.width || viewport[3] != frame.height;
}

}  // namespace

void CommandLineRun::setUpInspection() {
    if (options.viewGiven) {
        currentView = phViews[options.view].view;
    }
    if (options.viewLight >= 0) {
        viewLight = options.viewLight;
    }
    arrowsShown = arrowsShown || options.arrows;
    coneShown = coneShown || options.cone;
    // The arrows stand at the last pixel probed; the window's probe shows it too.
    if (!options.probes.empty()) {
        startProbe(options.probes.back().x, options.probes.back().y);
    }
    // The resize handler keeps the viewport equal to the framebuffer.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    probedSize[0] = viewport[2];
    probedSize[1] = viewport[3];
}

bool CommandLineRun::refuseUnwritableOutputs(ParsedCommandLine& parsed) {
    return ::refuseUnwritableOutputs(parsed, pngFileKind(), stateFileKind());
}

bool CommandLineRun::listLessons() {
    std::string error;
    const std::vector<LessonEntry>& lessons = lessonList(error);
    if (lessons.empty()) {
        fprintf(stderr, "phong-demo: %s\n", error.c_str());
        return false;
    }
    bool allRead = true;
    for (size_t i = 0; i < lessons.size(); ++i) {
        const LessonReading& reading = lessons[i].reading;
        if (reading.ok) {
            printf("%zu %s\n", i + 1, escapedForConsole(reading.lesson.title).c_str());
        } else {
            fprintf(stderr, "phong-demo: lesson %zu: %s\n", i + 1, reading.fault.c_str());
            allRead = false;
        }
    }
    return allRead;
}

std::string CommandLineRun::otherTable() const {
    return options.lesson > 0 ? kLessonTable : "";
}

bool CommandLineRun::readLesson(std::string& refusal) {
    const std::string named = "--lesson " + std::to_string(options.lesson);
    std::vector<std::string> paths;
    std::string error;
    if (!lessonFiles(kLessonFolder, paths, error)) {
        refusal = refusalLine(named + ": " + error);
        return false;
    }
    if (options.lesson > static_cast<int>(paths.size())) {
        refusal = refusalLine(named + ": there are lessons 1 to " + std::to_string(paths.size()));
        return false;
    }
    lesson = std::make_shared<LessonEntry>(LessonEntry{
        paths[options.lesson - 1], readLessonFile(paths[options.lesson - 1], lessonLimits())});
    if (!lesson->reading.ok) {
        refusal = refusalLine(named + ": " + lesson->reading.fault);
        return false;
    }
    for (const std::string& warning : lesson->reading.warnings) {
        fprintf(stderr, "phong-demo: %s: %s\n", named.c_str(), warning.c_str());
    }
    stateText = lesson->reading.stateText;
    return true;
}

bool CommandLineRun::readState(std::string& refusal) {
    if (options.lesson > 0) {
        if (!readLesson(refusal)) {
            return false;
        }
    } else if (options.state.empty()) {
        return true;
    }
    const std::string named = options.lesson > 0 ? "--lesson " + std::to_string(options.lesson)
                                                 : "--state " + quotedArgument(options.state);
    std::string error;
    if (options.lesson == 0 &&
        !readRegularFile(options.state, kMaxStateFileBytes, stateText, error)) {
        refusal = refusalLine(named + ": " + error);
        return false;
    }
    // Whether a value is refused does not depend on the base, which only set-up can give.
    DemoState anyBase;
    anyBase.windowWidth = options.windowWidth;
    anyBase.windowHeight = options.windowHeight;
    const StateReading reading = parseState(stateText, anyBase, demoStateLimits(), otherTable());
    if (!reading.ok) {
        refusal = refusalLine(named + ": " + reading.fault);
        return false;
    }
    // A lesson's reading has warned of its state's unknown fields already.
    for (size_t i = 0; options.lesson == 0 && i < reading.warnings.size(); ++i) {
        fprintf(stderr, "phong-demo: %s: %s\n", named.c_str(), reading.warnings[i].c_str());
    }
    // The state's model is read with the others, before the window opens; --model wins.
    if (options.model.empty() && !reading.state.model.empty()) {
        // A lesson's model is named from the lesson's folder, a state file's from its own.
        modelPath =
            stateModelPath(options.lesson > 0 ? lesson->path : options.state, reading.state);
        std::string error;
        if (!readSceneModel(modelPath, model, error)) {
            refusal = refusalLine(named + ": model.file: " + error);
            return false;
        }
        for (const std::string& note : model.notes) {
            fprintf(stderr, "phong-demo: %s: %s\n", named.c_str(), note.c_str());
        }
    }
    if (!options.sizeGiven) {
        windowSize[0] = reading.state.windowWidth;
        windowSize[1] = reading.state.windowHeight;
    }
    return true;
}

bool CommandLineRun::readModel(std::string& refusal) {
    if (options.model.empty()) {
        return true;
    }
    const std::string named = "--model " + quotedArgument(options.model);
    std::string error;
    if (!readSceneModel(options.model, model, error)) {
        refusal = refusalLine(named + ": " + error);
        return false;
    }
    for (const std::string& note : model.notes) {
        fprintf(stderr, "phong-demo: %s: %s\n", named.c_str(), note.c_str());
    }
    modelPath = options.model;
    return true;
}

void CommandLineRun::showModel() {
    if (!modelPath.empty()) {
        std::string message;
        showSceneModel(std::move(model), modelPath, message);
    }
}

void CommandLineRun::loadState() const {
    if (stateText.empty()) {
        return;
    }
    StateReading reading = parseState(stateText, startState(), demoStateLimits(), otherTable());
    if (reading.ok) {
        reading.state.windowWidth = demoWindowSize.width;
        reading.state.windowHeight = demoWindowSize.height;
        if (options.lesson > 0) {
            putLessonPlot(lesson->reading.lesson, reading.state);
        }
        applyDemoState(reading.state);
    }
    if (options.lesson > 0) {
        showLesson(options.lesson, *lesson);
    }
}

void CommandLineRun::pressKeys(GLFWwindow* window) const {
    pressAll(window, options.keys);
    if (options.split || options.difference > 0) {
        splitWithRightSelected();
        pressAll(window, options.splitKeys);
    }
    if (options.difference > 0) {
        setDifferenceView(options.difference);
    }
}

void CommandLineRun::pressAll(GLFWwindow* window, const std::vector<KeyPress>& keys) {
    if (keys.empty()) {
        return;
    }
    // Setting a callback returns the one it replaces: put it straight back and call it.
    const GLFWkeyfun callback = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, callback);
    if (callback == nullptr) {
        return;
    }
    for (const KeyPress& press : keys) {
        // The page's GLFW has no scancode of a key: newer releases declare the call as 3.3 has
        // it and throw when it is made.
#if !defined(__EMSCRIPTEN__) && \
    (GLFW_VERSION_MAJOR > 3 || (GLFW_VERSION_MAJOR == 3 && GLFW_VERSION_MINOR >= 3))
        const int scancode = glfwGetKeyScancode(press.key);
#else
        const int scancode = 0;
#endif
        const int mods = press.shift ? GLFW_MOD_SHIFT : 0;
        callback(window, press.key, scancode, GLFW_PRESS, mods);
        callback(window, press.key, scancode, GLFW_RELEASE, mods);
    }
}

void CommandLineRun::frameDrawn(GLFWwindow* window) {
    ++framesDrawn;
    if (options.frames > 0 && framesDrawn >= options.frames) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

bool CommandLineRun::finish(GLFWwindow* window) {
    bool written = writeScreenshot(window);
    if (options.difference > 0) {
        printf("Largest difference between the sides: %d of 255.\n", largestSideDifference());
    }
    std::string error;
    if (!options.saveState.empty() && !saveStateFile(options.saveState, error)) {
        fprintf(stderr, "phong-demo: cannot write the state %s: %s\n",
                options.saveState == kStandardOutputName
                    ? "to standard output"
                    : quotedArgument(options.saveState).c_str(),
                error.c_str());
        written = false;
    }
    // A snapshot or a save of the panel that failed during the run said so when it did.
    return written && everyWriteSucceeded();
}

bool CommandLineRun::writeScreenshot(GLFWwindow* window) {
    if (options.screenshot.empty() && options.probes.empty() && options.plots.empty()) {
        return true;
    }
    // The last frame is drawn again, with the animation held still, until one is drawn at a
    // size that the window system keeps once it has shown it: a compositor applies its scale
    // to a window only after its first frames, and the swap after a frame waits until the
    // compositor has taken the one before, so the scale's resize event is in by the next wait.
    RgbPixels picture;
    std::vector<ProbeAnswer> answers;
    std::vector<PlotTable> tables;
    for (int redraw = 0; redraw == 0 || (redraw < kMaxRedraws && sizeChangedSince(picture));
         ++redraw) {
        drawFrame(AnimationStep::Hold);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        answers.clear();
        float projection[16];
        for (const PixelPosition& given : options.probes) {
            const PixelPosition pixel = pixelNow(given, probedSize, viewport[2], viewport[3]);
            answers.push_back(probeFrame(pixel.x, pixel.y, viewport[2], viewport[3],
                                         projMatrix.dumpByColumns(projection)));
        }
        tables.clear();
        for (const PixelLine& line : options.plots) {
            tables.push_back(plotFrameLine(
                line.from.x, line.from.y, line.to.x, line.to.y, viewport[2], viewport[3],
                projMatrix.dumpByColumns(projection), useGouraud, currentView, viewLight));
        }
        inspectFrame();
        // The control panel and the error view are part of the picture when they are shown.
        drawPanel(window);
        readFramebuffer(picture);
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(1.0 / 60.0);
    }

    for (const ProbeAnswer& answer : answers) {
        fputs(probeReportText(answer).c_str(), stdout);
    }
    for (const PlotTable& table : tables) {
        fputs(plotTableText(table).c_str(), stdout);
    }
    if (options.screenshot.empty()) {
        return true;
    }
    std::string error;
    if (writePng(options.screenshot, picture, error)) {
        return true;
    }
    fprintf(stderr, "phong-demo: cannot write the screenshot %s: %s\n",
            quotedArgument(options.screenshot).c_str(), error.c_str());
    return false;
}
