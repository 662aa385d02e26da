// Phong Demo: an interactive demonstration of Phong lighting. One window, a small lit scene and
// keyboard switches for every term of the lighting model. The shaders are read at start-up from
// "Lumora.glsl" in the working directory, and again whenever it is saved or F5 is pressed.

#include <GL/glew.h>

#include <GLFW/glfw3.h>

#include "app/App.h"
#include "app/CommandLineRun.h"
#include "app/PanelWindow.h"
#include "app/Snapshot.h"
#include "app/WindowEvents.h"
#include "camera/Camera.h"
#include "commandline/CommandLine.h"
#include "draw_state/DrawState.h"
#include "files/StandardStreams.h"
#include "files/WholeFile.h"
#include "inspect/Inspection.h"
#include "scene/SceneObjects.h"
#include "shader_reload/ShaderPrograms.h"
#include "shader_reload/ShaderReload.h"
#include "split/SplitView.h"

#include <cstdio>
#include <string>

namespace {

// The run's exit status once it has ended well or not: 1 when standard output was cut short or
// a file asked for could not be written, which each said on standard error when it happened.
int exitStatus(bool written) {
    std::string error;
    const bool outputWhole = standardOutputWhole(error);
    if (!outputWhole) {
        fprintf(stderr, "phong-demo: standard output was cut short: %s\n", error.c_str());
    }
    return written && outputWhole ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before anything opens a file or a connection, which would take a closed stream's number.
    openStandardDescriptors();
    // A reader of standard output that leaves early costs its own output, not the files asked
    // for: a write to it fails instead, and the status says so at the end.
    surviveGoneReaders();
    // Line by line, so that a pipe or a log file shows each OpenGL error when it happens.
    setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    // No write of the program may replace the shader file it reads, by any name.
    keepFromWrites(kShaderFileName, "the shader file that the program reads");
    ParsedCommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.ok || CommandLineRun::refuseUnwritableOutputs(commandLine)) {
        fprintf(stderr, "%s\n", commandLine.fault.c_str());
        return 2;
    }
    const CommandLine& options = commandLine.options;
    if (options.help) {
        fputs(helpText(), stdout);
        return exitStatus(true);
    }
    if (options.listLessons) {
        return exitStatus(CommandLineRun::listLessons());
    }
    CommandLineRun run(options);
    std::string refusal;
    if (!run.readState(refusal) || !run.readModel(refusal)) {
        fprintf(stderr, "%s\n", refusal.c_str());
        return 2;
    }
    GLFWwindow* window = createDemoWindow(run.windowWidth(), run.windowHeight());
    if (window == nullptr) {
        printf("Failed to create GLFW window!\n");
        glfwTerminate();
        return -1;
    }
    if (!initGlew()) {
        printf("Failed to initialize GLEW!.\n");
        glfwTerminate();
        return -1;
    }
    printStartupInfo();

    // Watching from before the set-up reads the file, so that no save goes unnoticed.
    startShaderWatch();
    setUpDemo(window);
    run.loadState();
    run.showModel();
    run.setUpInspection();
    run.pressKeys(window);

    // The close flag is tested right after the event wait, so a close request that arrives
    // there ends the loop before another frame is drawn.
    while (!glfwWindowShouldClose(window)) {
        reloadShadersIfSaved(glfwGetTime());
        drawFrameAndSnapshot();
        drawPanel(window);
        resizeWindowIfAsked(window);
        run.frameDrawn(window);
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(1.0 / 60.0);
    }

    const bool finished = run.finish(window);

    // The primitives are globals that outlive the context; free their objects while it exists.
    releasePanel();
    releaseInspection();
    releaseSplitView();
    releaseSceneObjects();
    glfwTerminate();
    return exitStatus(finished);
}
