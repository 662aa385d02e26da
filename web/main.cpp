// Phong Demo in a web page: the program of the desktop, with the browser's frame callback as
// its loop. The page passes the query of its address as the command line, shows standard output
// and standard error in its console area, and writes the shader file it edits into the working
// directory of the program's file system, where the watch finds each save.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "app/App.h"
#include "app/CommandLineRun.h"
#include "app/PanelWindow.h"
#include "app/Snapshot.h"
#include "camera/Camera.h"
#include "commandline/CommandLine.h"
#include "screenshot/Screenshot.h"
#include "draw_state/DrawState.h"
#include "files/WholeFile.h"
#include "input/Keyboard.h"
#include "inspect/Inspection.h"
#include "panel/ModelControls.h"
#include "runstate/Lessons.h"
#include "runstate/RunState.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderPrograms.h"
#include "shader_reload/ShaderReload.h"
#include "split/SplitView.h"
#include "state/StateFile.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The run keeps a reference to the options, which outlive main's return into the page's loop.
ParsedCommandLine commandLine;
GLFWwindow* window = nullptr;
std::unique_ptr<CommandLineRun> run;
// What the next frame hands to the page's onCapture: nothing, the whole frame, or the scene
// before the panel and the guides are drawn over it (the picture F12 saves).
enum class Capture { None, Frame, Scene };
Capture captureWanted = Capture::None;
RgbPixels captured;
bool fallbackNoticed = false;
// Whether the address's state was refused: the page goes on from the start state.
bool stateRefused = false;

// The page's hooks; each is optional, so the program runs on any page.
EM_JS(void, pageFrameDrawn, (int width, int height), {
    if (Module.onFrame)
        Module.onFrame(width, height);
});
EM_JS(void, pageCaptured, (const unsigned char* rgb, int width, int height), {
    if (Module.onCapture)
        Module.onCapture(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height);
});
EM_JS(void, pageEnded, (int status), {
    if (Module.onEnd)
        Module.onEnd(status);
});
EM_JS(void, pageWireframeFallback, (int inUse), {
    if (Module.onWireframeFallback)
        Module.onWireframeFallback(inUse);
});

EM_JS(void, pageStateRefused, (), {
    if (Module.onStateRefused)
        Module.onStateRefused();
});

// The window's probe: each new answer (another pixel, or other values there) goes to the page as
// the report's text.
EM_JS(void, pageProbed, (const char* text), {
    if (Module.onProbe)
        Module.onProbe(UTF8ToString(text));
});
std::string probeLineSent;

void tellPageOfProbe() {
    if (!probeOn) {
        probeLineSent.clear();
        return;
    }
    const std::string line = probeResultLine(probeAnswer);
    if (line != probeLineSent) {
        probeLineSent = line;
        pageProbed(probeReportText(probeAnswer).c_str());
    }
}

// The faults of the shader file's last build, for the editor's marks at their lines: sent
// whenever the error view changes, an empty list once the programs in use are the file's.
EM_JS(void, pageShaderFaultsBegin, (), {
    if (Module.onShaderFaultsBegin)
        Module.onShaderFaultsBegin();
});
EM_JS(void, pageShaderFault, (int line, int column, int consequence, const char* text), {
    if (Module.onShaderFault)
        Module.onShaderFault(line, column, consequence != 0, UTF8ToString(text));
});
EM_JS(void, pageShaderFaultsEnd, (), {
    if (Module.onShaderFaultsEnd)
        Module.onShaderFaultsEnd();
});
int faultsVersionSent = 0;

void tellPageOfShaderFaults() {
    const ShaderErrorView& view = shaderErrorView();
    if (view.version == faultsVersionSent) {
        return;
    }
    faultsVersionSent = view.version;
    pageShaderFaultsBegin();
    for (const ShaderFault& fault : view.faults) {
        pageShaderFault(static_cast<int>(std::min<uint64_t>(fault.line, INT32_MAX)),
                        static_cast<int>(std::min<uint64_t>(fault.column, INT32_MAX)),
                        fault.consequence ? 1 : 0, fault.text.c_str());
    }
    pageShaderFaultsEnd();
}

// The lesson shown, for the page to show its text beside the canvas: sent when another is
// shown, with number 0 and no text when none is.
EM_JS(void, pageLesson,
      (int number, const char* title, const char* look, const char* why, const char* tryThis), {
          if (Module.onLesson)
              Module.onLesson(number, UTF8ToString(title), UTF8ToString(look), UTF8ToString(why),
                              UTF8ToString(tryThis));
      });
int lessonSent = 0;

void tellPageOfLesson() {
    const int number = shownLessonNumber();
    if (number == lessonSent) {
        return;
    }
    lessonSent = number;
    if (number == 0) {
        pageLesson(0, "", "", "", "");
        return;
    }
    const Lesson& lesson = shownLesson().reading.lesson;
    pageLesson(number, lesson.title.c_str(), lesson.look.c_str(), lesson.why.c_str(),
               lesson.tryThis.c_str());
}

void end(int status) {
    // A run of the address whose state was refused ends as the desktop's would have: with
    // status 2, once its frames are drawn from the start state.
    if (status == 0 && stateRefused) {
        status = 2;
    }
    emscripten_cancel_main_loop();
    releasePanel();
    releaseInspection();
    releaseSplitView();
    releaseSceneObjects();
    pageEnded(status);
}

void handOver() {
    captureWanted = Capture::None;
    readFramebuffer(captured);
    pageCaptured(captured.rgb.data(), captured.width, captured.height);
}

void frame() {
    if (glfwWindowShouldClose(window)) {
        end(run->finish(window) ? 0 : 1);
        return;
    }
    reloadShadersIfSaved(glfwGetTime());
    tellPageOfShaderFaults();
    tellPageOfLesson();
    // F12's picture is written into the working folder, which the page offers as downloads.
    drawFrameAndSnapshot();
    if (captureWanted == Capture::Scene) {
        handOver();
    }
    tellPageOfProbe();
    drawPanel(window);
    run->frameDrawn(window);
    if (captureWanted == Capture::Frame) {
        handOver();
    }
    const bool fallback = webPolygonModeFallback() != 0;
    if (fallback != fallbackNoticed) {
        fallbackNoticed = fallback;
        pageWireframeFallback(fallback ? 1 : 0);
    }
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    pageFrameDrawn(width, height);
}

}  // namespace

extern "C" {

// The picture of the next frame, rows from the top, handed to the page's onCapture: the
// whole frame, or with `sceneOnly` the scene without the panel.
EMSCRIPTEN_KEEPALIVE void webCaptureNextFrame(int sceneOnly) {
    captureWanted = sceneOnly != 0 ? Capture::Scene : Capture::Frame;
}

// Sets the canvas to a size in the page's units, its backing store to the device's pixels, as
// the page's layout gives it room; the program follows through its size callbacks.
EMSCRIPTEN_KEEPALIVE void webResizeCanvas(int width, int height) {
    if (window == nullptr || width < 1 || height < 1) {
        return;
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    glfwSetWindowSize(window, static_cast<int>(std::lround(width * ratio)),
                      static_cast<int>(std::lround(height * ratio)));
    emscripten_set_element_css_size("#canvas", width, height);
}

// The state of the scene as the state file's text, for the page's link.
EMSCRIPTEN_KEEPALIVE const char* webStateText() {
    static std::string text;
    text = stateText(captureDemoState(), demoStateLimits());
    return text.c_str();
}

// Loads a state file of the program's file system, as the panel's load does: a refused file
// changes nothing, and the message says why. True when it was loaded.
EMSCRIPTEN_KEEPALIVE int webLoadStateFile(const char* path) {
    std::string message;
    std::vector<std::string> warnings;
    const bool loaded = loadStateFile(path, message, warnings);
    for (const std::string& warning : warnings) {
        fprintf(stderr, "phong-demo: %s: %s\n", path, warning.c_str());
    }
    if (!loaded) {
        fprintf(stderr, "phong-demo: %s\n", message.c_str());
    }
    return loaded ? 1 : 0;
}

// Loads a model of the program's file system (its materials and textures beside it) as a file
// dropped on the window does: the panel opens on its Model section, which says what came of it.
// True when it was loaded.
EMSCRIPTEN_KEEPALIVE int webOpenModel(const char* path) {
    const bool loaded = loadModelFromWindow(path);
    showPanel = true;
    return loaded ? 1 : 0;
}

// Opens a lesson file of the program's file system as the lesson after the folder's, as the
// panel opens one of its list: a refused file changes nothing, and the message says why. True
// when it was opened.
EMSCRIPTEN_KEEPALIVE int webOpenLessonFile(const char* path) {
    std::string fault;
    if (!openLessonFile(path, fault)) {
        fprintf(stderr, "phong-demo: Cannot open the lesson %s\n", fault.c_str());
        return 0;
    }
    // Its text goes to the page even where the lesson shown before had its number.
    lessonSent = -1;
    return 1;
}

// Why a state file of the program's file system would be refused, through the reader that
// --state and the panel's load use, without applying anything; empty when it would be read.
EMSCRIPTEN_KEEPALIVE const char* webStateFileFault(const char* path) {
    static std::string fault;
    const StateReading reading = readStateFile(path, DemoState());
    fault = reading.ok ? "" : reading.fault;
    return fault.c_str();
}

}  // extern "C"

int main(int argc, char* argv[]) {
    // emscripten starts the process with a umask of 0777, which would write every file without
    // any permission, so that not even the program could read its saved state again.
    umask(022);
    // No write of the program may replace the shader file it reads, by any name.
    keepFromWrites(kShaderFileName, "the shader file that the program reads");
    commandLine = parseCommandLine(argc, argv);
    if (!commandLine.ok || CommandLineRun::refuseUnwritableOutputs(commandLine)) {
        fprintf(stderr, "%s\n", commandLine.fault.c_str());
        pageEnded(2);
        return 2;
    }
    const CommandLine& options = commandLine.options;
    if (options.help) {
        fputs(helpText(), stdout);
        pageEnded(0);
        return 0;
    }
    run = std::make_unique<CommandLineRun>(options);
    std::string refusal;
    if (!run->readState(refusal)) {
        // The desktop ends here with status 2; the page says so and goes on without the
        // state, from the start state, as the panel's load goes on after a refused file.
        fprintf(stderr, "%s\n", refusal.c_str());
        pageStateRefused();
        stateRefused = true;
        commandLine.options.state.clear();
        commandLine.options.lesson = 0;
        run = std::make_unique<CommandLineRun>(options);
    }
    // A model that cannot be read ends the run as on the desktop: the page's address names it.
    if (!run->readModel(refusal)) {
        fprintf(stderr, "%s\n", refusal.c_str());
        pageEnded(2);
        return 2;
    }

    // The canvas keeps the size asked for in the page's units; its backing store has the
    // device's pixels.
    const double ratio = emscripten_get_device_pixel_ratio();
    window = createDemoWindow(static_cast<int>(std::lround(options.windowWidth * ratio)),
                              static_cast<int>(std::lround(options.windowHeight * ratio)));
    if (window == nullptr) {
        printf("Failed to create GLFW window!\n");
        pageEnded(-1);
        return -1;
    }
    emscripten_set_element_css_size("#canvas", options.windowWidth, options.windowHeight);
    if (!initGlew()) {
        printf("Failed to initialize GLEW!.\n");
        pageEnded(-1);
        return -1;
    }
    printStartupInfo();

    startShaderWatch();
    setUpDemo(window);
    run->loadState();
    run->showModel();
    run->setUpInspection();
    run->pressKeys(window);

    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
