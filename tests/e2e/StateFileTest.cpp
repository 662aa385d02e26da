// State files on the real program: a state saved at the end of a run and loaded by another gives
// the same picture and the same state again, in a table of states; a snapshot (F12) writes a
// picture under a fresh name with its state beside it, the probe's arrows and the cone in it as
// the window shows them, and that state draws the picture again; every state file that cannot be
// read or is refused ends the program before a window opens.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "commandline/CommandLine.h"
#include "inspect/Probe.h"
#include "inspect/SceneGuides.h"
#include "runstate/RunState.h"
#include "PanelPoints.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Googletest builds a new fixture object for each test, so file names such as "first" or
// "shot.png" can be reused from test to test. A program started in a test body is a local there
// and goes out of scope before the fixture's folder and display do.
class StateFileOnDisplay : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body. The tests can therefore use
    // the display's name and the folder's path without checking them again.
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(files.ok());
    }

    VirtualDisplay display;
    TempFolder files{"phong-state"};
};

// The picture with the first line of the panel at its start place blanked: the time of the last
// frame, which no state holds.
Image withoutFrameTime(Image image) {
    // The blanked rectangle covers x from 10 to 339 and y from 30 to 51, cut off at the edges of a
    // smaller picture. The picture is taken by value, so the caller's own copy keeps its pixels.
    for (int y = 30; y < 52 && y < image.height; ++y) {
        for (int x = 10; x < 340 && x < image.width; ++x) {
            // Pixels lie row by row, three bytes each, with no padding between rows. In a picture
            // 800 wide, the corner (10, 30) starts at byte (30 * 800 + 10) * 3 = 72030.
            const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
            image.rgb[at] = image.rgb[at + 1] = image.rgb[at + 2] = 0;
        }
    }
    return image;
}

}  // namespace

// Each case runs the program twice. The first run takes the case's keys and options and saves its
// last picture and state; the second gets only the state file and must arrive at the same picture
// and write the same state. Nothing of the case's arguments is repeated in the second run, so
// whatever the file fails to carry shows up as a difference.
TEST_F(StateFileOnDisplay, SavedAndLoadedAgainGivesTheSamePictureAndTheSameState) {
    // Each state is made by keys and options; the animation runs in most of them, so the phase
    // matters.
    // The panel's layout settles over its first frames: with the panel, the second run draws as
    // many frames as the first, with the animation paused.
    const struct {
        std::string name;
        Arguments arguments;
        // The default lets a row leave this member out. A row that shows the panel must set it,
        // because it selects both the second run's frame count and the masking of the frame time
        // in the comparison.
        bool panel = false;
    } cases[] = {
        {"start", {}},
        {"filled Phong", {"--keys", "wp"}},
        {"paused, culling off, finer", {"--keys", "rcMMMMMM"}},
        {"terms off, turned", {"--keys", "eads<Left><Left><Left><Up><Up>"}},
        {"viewer, halfway, Fresnel, lights off", {"--keys", "VHF24"}},
        {"faster", {"--keys", "XXXXXwp"}},
        {"split, Gouraud on the left and Phong on the right", {"--keys", "wb"}},
        {"split, the right side without specular and light 1", {"--keys", "rw", "--split", "ps1"}},
        {"the sides' difference", {"--keys", "rw", "--split", "p", "--difference", "40"}},
        {"a view of one light, the probe's arrows and the cone",
         {"--keys", "rw", "--view", "ndotl:2", "--probe", "400,420", "--arrows", "--cone"}},
        {"the panel", {"--keys", "rwp<F1>"}, true},
        {"a window of another size", {"--keys", "wp", "--size", "640x360"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share these names, and each case overwrites the files of the one before.
        const std::string first = files.file("first"), second = files.file("second");
        Arguments saving = {"--frames",     "3", "--screenshot", first + ".png", "--save-state",
                            first + ".toml"};
        saving.insert(saving.end(), c.arguments.begin(), c.arguments.end());
        const auto saved = runDemoToEnd(display.name(), saving);
        // This has to stop the test rather than just record a failure: after a failed run, the
        // files of the previous case could still be in place and would be compared instead.
        ASSERT_EQ(saved->exitStatus(), 0) << saved->stderrText();
        const auto loaded = runDemoToEnd(
            display.name(), {"--state", first + ".toml", "--frames", c.panel ? "3" : "1",
                             "--screenshot", second + ".png", "--save-state", second + ".toml"});
        ASSERT_EQ(loaded->exitStatus(), 0) << loaded->stderrText();
        EXPECT_EQ(loaded->stderrText(), "");
        const Image before = loadPng(first + ".png");
        // Rules out an empty picture, so that the zero differences asked for below are a result
        // about real pixels.
        ASSERT_GT(before.width, 0);
        const Image after = loadPng(second + ".png");
        EXPECT_EQ(c.panel ? differingPixels(withoutFrameTime(before), withoutFrameTime(after))
                          : differingPixels(before, after),
                  0);
        // The two files are compared as whole texts. That also covers saved fields which do not
        // show in this case's picture.
        EXPECT_EQ(readWholeFile(second + ".toml"), readWholeFile(first + ".toml"));
    }
}

TEST_F(StateFileOnDisplay, SizeAndViewGivenOnTheCommandLineWinOverTheFile) {
    // The file sets three things and the second case overrides two of them. The cone is left alone
    // in both cases, so it shows that an option replaces its own field and not the whole state.
    const std::string state = files.write(
        "sized.toml", "[window]\nsize = [640, 360]\n[inspection]\nview = 'normal'\ncone = true\n");
    const struct {
        std::string name;
        Arguments options;
        int width;
        int height;
        std::string view;
    } cases[] = {
        {"the file's", {}, 640, 360, "normal"},
        {"the command line's", {"--size", "500x400", "--view", "lit"}, 500, 400, "lit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arguments arguments = {"--state",      state,
                               "--frames",     "1",
                               "--screenshot", files.file("shot.png"),
                               "--save-state", files.file("saved.toml")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto demo = runDemoToEnd(display.name(), arguments);
        ASSERT_EQ(demo->exitStatus(), 0) << demo->stderrText();
        const Image shot = loadPng(files.file("shot.png"));
        EXPECT_EQ(shot.width, c.width);
        EXPECT_EQ(shot.height, c.height);
        const std::string saved = readWholeFile(files.file("saved.toml"));
        // The space after the value is part of the searched text, so the writer must put one
        // between a value and whatever follows it on the line. The view is also written with
        // double quotes, although the input file used single ones.
        EXPECT_NE(saved.find("size = [" + std::to_string(c.width) + ", " +
                             std::to_string(c.height) + "] "),
                  std::string::npos)
            << saved;
        EXPECT_NE(saved.find("view = \"" + c.view + "\" "), std::string::npos) << saved;
        // What the command line does not name keeps the file's value.
        EXPECT_NE(saved.find("cone = true "), std::string::npos) << saved;
    }
}

TEST_F(StateFileOnDisplay, StateGoesToStandardOutputAfterEverythingElse) {
    const auto demo =
        runDemoToEnd(display.name(), {"--keys", "w", "--frames", "1", "--save-state", "-"});
    EXPECT_EQ(demo->exitStatus(), 0);
    const std::string out = demo->stdoutText();
    // The state's first line begins at this index, so the line end before it is at state - 1. The
    // backward search below starts at state - 2 to step over it and finds the start of the
    // preceding line. With the heading at 1000, it skips the line end at 999 and looks from 998
    // down. Any extra line printed between the hint and the state would make the two positions
    // differ.
    const size_t state = out.find("# Phong Demo state");
    ASSERT_NE(state, std::string::npos) << out;
    // Right after the last line of the start-up text.
    EXPECT_EQ(out.rfind('\n', state - 2), out.rfind("\nF1 shows the control panel", state)) << out;
    // The search starts at the state's heading, so text printed earlier cannot satisfy it.
    EXPECT_NE(out.find("fill = true ", state), std::string::npos);
}

TEST_F(StateFileOnDisplay, ReaderOfStandardOutputThatLeavesEarlyIsAMessageAndStatusOne) {
    // The reader takes the first bytes of the start-up text and goes; the state comes a second
    // later, into a pipe that nobody reads any more.
    const std::string errors = files.file("stderr.txt");
    // Inside the script, $1 is the program, $2 the file for its error output and $3 the folder to
    // start in; the second "bash" only fills $0. Error output goes to a file because the pipe
    // carries standard output alone. PIPESTATUS[0] gives the program's own status, where $? would
    // give that of head.
    const CommandResult result = runCommand(
        {"bash", "-c",
         "cd \"$3\" && \"$1\" --frames 60 --save-state - 2>\"$2\" | head -c 64 >/dev/null;"
         " echo \"${PIPESTATUS[0]}\"",
         "bash", PHONG_DEMO_BINARY, errors, PHONG_BUILD_DIR},
        display.name(), kDeadlineSeconds);
    // Had the broken pipe's signal killed the program, bash would report 128 + 13 = 141 here.
    EXPECT_EQ(result.out, "1\n") << "no signal ends the program";
    EXPECT_EQ(readWholeFile(errors),
              "phong-demo: cannot write the state to standard output: the reader of standard "
              "output has gone (Broken pipe)\n");
}

TEST_F(StateFileOnDisplay, SnapshotWritesAFreshPictureWithItsStateThatDrawsItAgain) {
    // The program writes snapshots into its working folder: one of the test's own, with the
    // shader file, and with a picture of the first name there already.
    ASSERT_EQ(symlink((std::string(PHONG_BUILD_DIR) + "/Lumora.glsl").c_str(),
                      files.file("Lumora.glsl").c_str()),
              0);
    // The content is not a PNG on purpose: the name alone must count as taken. The program has to
    // move on to 002, and the text is compared again at the end to show that it was not
    // overwritten.
    files.write("phong-demo-001.png", "a picture of someone else's");
    // The keys do not pause the animation, so the window moves on after the snapshot. The state
    // file must hold the moment of the saved picture, not a later one, for the rebuilt picture to
    // match.
    DemoProcess demo(display.name(), files.path(), {}, {"--keys", "wp"});
    ASSERT_TRUE(demo.waitForWindow());
    ASSERT_TRUE(demo.pressKey("F12"));
    const std::string saved = "Saved the picture " + files.file("phong-demo-002.png") +
                              " and its state " + files.file("phong-demo-002.toml") + ".\n";
    // The key press is handled by another process, so the test waits for the message before it
    // stops the program or opens the files.
    ASSERT_TRUE(demo.waitForStdout(saved)) << demo.stdoutText();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(demo.stderrText(), "");
    EXPECT_EQ(readWholeFile(files.file("phong-demo-001.png")), "a picture of someone else's");

    const Image snapshot = loadPng(files.file("phong-demo-002.png"));
    ASSERT_EQ(snapshot.width, 800);
    const auto rebuilt =
        runDemoToEnd(display.name(), {"--state", files.file("phong-demo-002.toml"), "--frames",
                                      "1", "--screenshot", files.file("again.png")});
    ASSERT_EQ(rebuilt->exitStatus(), 0);
    EXPECT_EQ(differingPixels(snapshot, loadPng(files.file("again.png"))), 0);
}

TEST_F(StateFileOnDisplay, SnapshotKeyOnTheCommandLineSavesTheFirstFrameWithItsState) {
    ASSERT_EQ(symlink((std::string(PHONG_BUILD_DIR) + "/Lumora.glsl").c_str(),
                      files.file("Lumora.glsl").c_str()),
              0);
    // The last argument makes the test's folder the working folder. No snapshot is there yet, so
    // the numbering starts at 001.
    const auto demo =
        runDemoToEnd(display.name(), {"--keys", "rwp<F12>", "--frames", "2"}, files.path());
    ASSERT_EQ(demo->exitStatus(), 0) << demo->stderrText();
    const std::string png = files.file("phong-demo-001.png");
    EXPECT_NE(demo->stdoutText().find("Saved the picture " + png + " and its state " +
                                      files.file("phong-demo-001.toml") + ".\n"),
              std::string::npos)
        << demo->stdoutText();
    const auto rebuilt =
        runDemoToEnd(display.name(), {"--state", files.file("phong-demo-001.toml"), "--frames",
                                      "1", "--screenshot", files.file("again.png")});
    ASSERT_EQ(rebuilt->exitStatus(), 0);
    const Image snapshot = loadPng(png);
    ASSERT_EQ(snapshot.width, 800);
    EXPECT_EQ(differingPixels(snapshot, loadPng(files.file("again.png"))), 0);
}

TEST_F(StateFileOnDisplay, GalleryPictureRebuiltFromItsStateFileHasTheLightingModelsFloor) {
    // The committed file leaves most fields out: they keep the start values, which the program
    // itself says by saving its start state.
    const std::string gallery =
        std::string(PHONG_SOURCE_DIR) + "/docs/gallery/measured-materials-moved-lights.toml";
    const std::string start = files.file("start.toml"), shot = files.file("shot.png");
    ASSERT_EQ(runDemoToEnd(display.name(), {"--frames", "1", "--save-state", start})->exitStatus(),
              0);
    const StateLimits& limits = demoStateLimits();
    // The start state is read first and then serves as the base of the second reading, so fields
    // absent from the gallery file have the same values in the reference as in the program.
    const StateReading startState = parseState(readWholeFile(start), DemoState{}, limits);
    ASSERT_TRUE(startState.ok) << startState.fault;
    const StateReading reading = parseState(readWholeFile(gallery), startState.state, limits);
    ASSERT_TRUE(reading.ok) << reading.fault;
    // An unknown field is only warned about and then ignored. A misspelt name in the gallery file
    // would thus be missing from the picture and from the reference alike, and the two would still
    // agree.
    ASSERT_TRUE(reading.warnings.empty()) << reading.warnings[0];
    // The picture's floor is gold, under moved, attenuated and aimed lights.
    ASSERT_FALSE(reading.state == startState.state);
    ASSERT_TRUE(reading.state.lights[0].attenuated);

    ASSERT_EQ(
        runDemoToEnd(display.name(), {"--state", gallery, "--frames", "1", "--screenshot", shot})
            ->exitStatus(),
        0);
    const Image picture = loadPng(shot);
    // The reference camera takes its angles from the file but its size from here. A gallery file
    // with another window size would need these two numbers changed with it.
    const ReferenceCamera camera =
        programCamera(reading.state.elevation, reading.state.azimuth, 800, 600);
    // The expected floor colours are worked out from the loaded state instead of a stored picture,
    // so they follow the file when it is edited.
    expectFloorMatches(picture, camera, stateLighting(reading.state, camera),
                       "measured materials, moved lights");
}

TEST_F(StateFileOnDisplay, MovedLightsTakeTheirMarkersAndTheSpotShowsItsOwnWhenAsked) {
    // Places above the scene, where only the black background is drawn.
    const Vector3 white(-6.0, 9.5, 0.0), cyan(6.0, 9.5, -2.0), spot(1.0, 9.5, 2.0);
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth, 800, 600);
    // Projects a point of the scene to its pixel and returns the colour as text, such as
    // "0,102,102", so that a failed comparison prints all three channels at once.
    const auto colourAt = [&](const Image& image, const Vector3& world) {
        int x = 0, y = 0;
        camera.pixelOf(world, x, y);
        const Rgb c = image.at(x, y);
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker ? "spot marker shown" : "spot marker hidden");
        // The positions of light1, light3 and light4 repeat the points white, cyan and spot from
        // above. They have to be changed together, or the test looks at pixels where no marker is
        // drawn.
        const std::string state = files.write(
            "moved.toml",
            std::string("[switches]\nfill = true\n[light1]\nposition = [-6, 9.5, 0]\n") +
                "[light3]\nposition = [6, 9.5, -2]\n" +
                "[light4]\nposition = [1, 9.5, 2]\nmarker = " + (marker ? "true" : "false") +
                "\n");
        const std::string shot = files.file("moved.png");
        ASSERT_EQ(
            runDemoToEnd(display.name(), {"--state", state, "--frames", "1", "--screenshot", shot})
                ->exitStatus(),
            0);
        const Image picture = loadPng(shot);
        ASSERT_EQ(picture.width, 800);
        EXPECT_EQ(colourAt(picture, white), "102,102,102");
        EXPECT_EQ(colourAt(picture, cyan), "0,102,102");
        EXPECT_EQ(colourAt(picture, Vector3(-5.0, 7.0, 0.0)), "0,0,0") << "the marker moved away";
        // The spot has the same position in both rounds. Only the marker field differs, so black
        // in the first round shows that moving the light is not enough to make its marker appear.
        EXPECT_EQ(colourAt(picture, spot), marker ? "153,153,153" : "0,0,0");
    }
}

TEST(StateFileRefusal, EveryUnreadableOrRefusedFileIsABadArgument) {
    const TempFolder folder("phong-state-refusal");
    ASSERT_TRUE(folder.ok());
    const std::string fifo = folder.file("fifo.toml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string fault;
    } cases[] = {
        {folder.write("nan.toml", "[view]\nazimuth = nan\n"),
         "line 2: view.azimuth: nan is not a finite number"},
        {folder.write("range.toml", "version = 1\n\n[mesh]\nresolution = 200\n"),
         "line 4: mesh.resolution: 200 is outside 3 to 80"},
        {folder.write("string.toml", "[light4]\ncos_cutoff = 'narrow'\n"),
         "line 2: light4.cos_cutoff: a number is needed, not a string"},
        {folder.write("negative.toml", "[mesh]\nresolution = -3\n"),
         "line 2: mesh.resolution: -3 is outside 3 to 80"},
        {folder.write("window.toml", "[window]\nsize = [-800, 600]\n"),
         "line 2: window.size[0]: -800 is outside 1 to 16384"},
        {folder.write("huge.toml", "[view]\nzoom = 9223372036854775807\n"),
         "line 2: view.zoom: 9223372036854775807 is outside -4 to 4"},
        {folder.write("deep.toml", "x = " + std::string(100000 / 2, '[')),
         "line 1: Error while parsing value: exceeded maximum nested value depth of 256 "
         "(TOML_MAX_NESTED_VALUES)"},
        {folder.write("large.toml", std::string(100000, '#')), "it is larger than 65536 bytes"},
        {fifo, "it is a FIFO, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {folder.path(), "it is a folder, not a regular file"},
        {folder.file("missing.toml"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Without a display: a program that got as far as GLFW would say so.
        DemoProcess demo("", PHONG_BUILD_DIR, {}, {"--state", c.path, "--frames", "1"});
        // The short limit matters for two of the paths. Opening a FIFO that has no writer normally
        // blocks, and /dev/zero has no end, so a program that simply read them would hang instead
        // of refusing.
        ASSERT_TRUE(demo.waitForExit(5.0)) << "refused at once";
        // Status 2 tells a bad argument apart from 1, given when a state could not be written, and
        // 255, given when no window could be opened.
        EXPECT_EQ(demo.exitStatus(), 2);
        EXPECT_EQ(demo.stdoutText(), "");
        EXPECT_EQ(demo.stderrText(),
                  "phong-demo: --state '" + c.path + "': " + c.fault + "; " + usageLine() + "\n");
    }
}

TEST_F(StateFileOnDisplay, UnknownFieldIsAWarningAndTheRestIsLoaded) {
    const std::string state = files.write("state.toml", "[switches]\nfill = true\nshiny = 1\n");
    const auto demo = runDemoToEnd(display.name(), {"--state", state, "--frames", "1",
                                                    "--save-state", files.file("saved.toml")});
    EXPECT_EQ(demo->exitStatus(), 0);
    // The whole error output is compared, so the ignored field causes exactly one message and the
    // known field beside it causes none.
    EXPECT_EQ(demo->stderrText(), "phong-demo: --state '" + state +
                                      "': line 3: unknown field 'switches.shiny' is ignored\n");
    EXPECT_NE(readWholeFile(files.file("saved.toml")).find("fill = true "), std::string::npos);
}

TEST_F(StateFileOnDisplay, StateThatCannotBeWrittenIsStatusOneAndTouchesNoOtherFile) {
    const std::string old = files.write("state.toml", "old state\n");
    // Without write permission on the folder, an ordinary user's program cannot create or rename
    // anything beside the old state.
    ASSERT_EQ(chmod(files.path().c_str(), 0500), 0);
    const std::string missing = files.file("missing/state.toml");
    const auto demo = runDemoToEnd(display.name(), {"--frames", "1", "--save-state", missing});
    // The permission comes back before the first check, since entries cannot be removed from a
    // folder its owner may not write to. No check that could leave the test early may be put
    // between the two chmod calls.
    chmod(files.path().c_str(), 0700);
    EXPECT_EQ(demo->exitStatus(), 1);
    EXPECT_EQ(demo->stderrText(),
              "phong-demo: cannot write the state '" + missing + "': No such file or directory\n");
    EXPECT_EQ(readWholeFile(old), "old state\n");
}

// The panel's state row on the program started in a folder of the test's own, where its path
// field names phong-demo-state.toml at first.
class StateFileFromThePanel : public StateFileOnDisplay {
protected:
    // With the build's shader file, unless the test put a file of its own there.
    std::unique_ptr<DemoProcess> startStill(const Arguments& more = {}) {
        // Making a link over an existing name fails, so a test that needs its own shader file must
        // write it before calling this.
        if (access(files.file("Lumora.glsl").c_str(), F_OK) != 0) {
            EXPECT_EQ(symlink((std::string(PHONG_BUILD_DIR) + "/Lumora.glsl").c_str(),
                              files.file("Lumora.glsl").c_str()),
                      0);
        }
        // The "r" pauses the animation. Without it, pictures grabbed at different moments could
        // not be compared pixel by pixel. "w" switches to filled surfaces.
        Arguments arguments = {"--keys", "rwp"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        auto demo = std::make_unique<DemoProcess>(display.name(), files.path(),
                                                  std::vector<std::string>{}, arguments);
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // one. A failure is recorded here, and the caller still gets the process.
        EXPECT_TRUE(demo->waitForWindow());
        return demo;
    }

    // Shows the panel, clicks a point of its steps' section (opened by the first call, the
    // switches folded) and hides it again; the frame drawn after.
    Image clickOnPanel(DemoProcess& demo, PanelPoint point) {
        // F1 toggles, so the panel must be hidden when this is called. The second F1 below hides
        // it again only if the click itself left it showing.
        EXPECT_TRUE(demo.pressKey("F1"));
        EXPECT_TRUE(demo.waitUntilDrawn());
        // The order of the two headers matters. The first point is computed for the layout with
        // nothing folded and the second for the layout with everything folded, because folding the
        // switches moves the steps' header. Clicking again on a later call would close the
        // section, hence the flag.
        if (!stepsOpen) {
            // The switches folded, then the steps open.
            for (const PanelPoint header :
                 {panelItemPoint(PanelGridItem::SwitchesHeader, {}, 1.0f),
                  panelItemPoint(PanelGridItem::StepsHeader, kAllFolded, 1.0f)}) {
                EXPECT_TRUE(
                    demo.movePointer(static_cast<int>(header.x), static_cast<int>(header.y)));
                EXPECT_TRUE(demo.waitUntilDrawn(2));
                EXPECT_TRUE(demo.click());
                EXPECT_TRUE(demo.waitUntilDrawn(2));
            }
            stepsOpen = true;
        }
        // The waits between moving, clicking and hiding give the program frames in which to take
        // up each input before the next one arrives.
        EXPECT_TRUE(demo.movePointer(static_cast<int>(point.x), static_cast<int>(point.y)));
        EXPECT_TRUE(demo.waitUntilDrawn(2));
        EXPECT_TRUE(demo.click());
        EXPECT_TRUE(demo.waitUntilDrawn(2));
        EXPECT_TRUE(demo.pressKey("F1"));
        // Taken after the panel is hidden, so the result can be compared directly with a picture
        // grabbed before the call.
        return demo.grabNextFrame();
    }

    const std::string path() const { return files.file("phong-demo-state.toml"); }

    // F12's row of the key table, which the panel shows as its picture button.
    static const KeyCommand& pictureCommand() {
        // The row is found by its key text, so the table can be reordered freely. The std::string
        // makes this a comparison of characters and not of pointers.
        for (int i = 0; i < kKeyCommandCount; ++i) {
            if (std::string(kKeyCommands[i].keys) == "F12") {
                return kKeyCommands[i];
            }
        }
        // The function must return a reference to something, so a missing row is recorded as a
        // failure and the first row stands in for it.
        ADD_FAILURE() << "no F12 in the key table";
        return kKeyCommands[0];
    }

    // The two ways of asking for a picture and its state.
    struct PictureWay {
        const char* name;
        std::function<void()> ask;
    };
    // The functions hold references to the program and to this fixture, so they may only be called
    // while both exist. The first way leaves the panel hidden throughout; the second clicks while
    // it is open.
    std::vector<PictureWay> pictureWays(DemoProcess& demo) {
        return {
            {"F12", [&demo] { EXPECT_TRUE(demo.pressKey("F12")); }},
            {"the panel's picture button",
             [this, &demo] { clickOnPanel(demo, panelButtonPoint(pictureCommand(), 1.0f)); }},
        };
    }

    // Describes the one program that a test drives through clickOnPanel. A second program in the
    // same test would need its own flag, as its sections would not have been clicked yet.
    bool stepsOpen = false;
};

TEST_F(StateFileFromThePanel, RefusedFileChangesNothingAndSaysWhy) {
    const auto demo = startStill();
    const Image before = demo->grabNextFrame();
    // Good fields come first: none of them may be applied.
    files.write("phong-demo-state.toml",
                "[switches]\nfill = false\n[view]\nazimuth = 1\nelevation = 'up'\n");
    const Image after = clickOnPanel(*demo, panelStateButtonPoint(1, 1.0f));
    ASSERT_TRUE(demo->waitForStderr("line 5"));
    EXPECT_EQ(differingPixels(before, after), 0);
    // A refused load does not affect the exit status, unlike a refused save, which ends in status
    // 1.
    EXPECT_EQ(demo->stop(), 0);
    EXPECT_EQ(demo->stderrText(),
              "phong-demo: Cannot load phong-demo-state.toml: line 5: "
              "view.elevation: a number is needed, not a string\n");
}

TEST_F(StateFileFromThePanel, SaveOverTheShaderFileByAnotherNameIsRefusedAndSaysWhy) {
    // The state field's file is a link to the shader file: here a copy of the test's own.
    files.write("Lumora.glsl", shippedShaderFile());
    // The link's target is relative to the folder that holds it. The two names differ although the
    // file is the same, so comparing the names alone would not notice it.
    ASSERT_EQ(symlink("Lumora.glsl", path().c_str()), 0);
    const auto demo = startStill();
    clickOnPanel(*demo, panelStateButtonPoint(0, 1.0f));
    ASSERT_TRUE(demo->waitForStderr("\n"));
    EXPECT_EQ(demo->stop(), 1) << "the save asked for was not written";
    EXPECT_EQ(demo->stderrText(),
              "phong-demo: Cannot save phong-demo-state.toml: it is the shader file that the "
              "program reads\n");
    EXPECT_EQ(readWholeFile(files.file("Lumora.glsl")), shippedShaderFile());
}

TEST_F(StateFileFromThePanel, SavedStateLoadsBackTheSamePicture) {
    const auto demo = startStill();
    const Image before = demo->grabNextFrame();
    clickOnPanel(*demo, panelStateButtonPoint(0, 1.0f));
    ASSERT_NE(readWholeFile(path()).find("fill = true "), std::string::npos);
    // Change the picture with keys, then load the saved state over it.
    ASSERT_TRUE(demo->pressKeys({"w", "Left", "e"}));
    // Shows that the keys really changed the picture. Otherwise the zero differences after loading
    // would prove nothing.
    EXPECT_GT(differingPixels(before, demo->grabNextFrame()), 100);
    // For this picture to match, the loaded state must leave the panel showing, since the helper's
    // closing F1 would otherwise bring it back into view.
    const Image loaded = clickOnPanel(*demo, panelStateButtonPoint(1, 1.0f));
    EXPECT_EQ(differingPixels(before, loaded), 0);
    EXPECT_EQ(demo->stop(), 0);
    EXPECT_EQ(demo->stderrText(), "");
}

TEST_F(StateFileFromThePanel, LoadedWindowSizeResizesTheWindow) {
    const auto demo = startStill();
    // The file says "panel = true" because it is loaded while the panel is open and the helper
    // then presses F1. With false, that key press would show the panel instead of hiding it.
    files.write("phong-demo-state.toml", "[window]\npanel = true\nsize = [640, 360]\n");
    clickOnPanel(*demo, panelStateButtonPoint(1, 1.0f));
    // A resize goes through the window system and need not be done by the next frame, so frames
    // are grabbed until the width fits. The height is then checked separately.
    const Image resized = demo->grabWhen([](const Image& image) { return image.width == 640; });
    EXPECT_EQ(resized.width, 640);
    EXPECT_EQ(resized.height, 360);
    EXPECT_EQ(demo->stop(), 0);
    EXPECT_EQ(demo->stderrText(), "");
}

TEST_F(StateFileFromThePanel, PictureButtonWritesAStateWithoutThePanelThatDrawsThePictureAgain) {
    const auto demo = startStill();
    clickOnPanel(*demo, panelButtonPoint(pictureCommand(), 1.0f));
    const std::string png = files.file("phong-demo-001.png");
    const std::string state = files.file("phong-demo-001.toml");
    ASSERT_TRUE(
        demo->waitForStdout("Saved the picture " + png + " and its state " + state + ".\n"))
        << demo->stdoutText();
    EXPECT_EQ(demo->stop(), 0);
    // The button can only be clicked with the panel open, yet the state must record it as hidden,
    // to agree with a picture that does not contain it.
    EXPECT_NE(readWholeFile(state).find("panel = false "), std::string::npos);

    const auto rebuilt = runDemoToEnd(display.name(), {"--state", state, "--frames", "1",
                                                       "--screenshot", files.file("again.png")});
    ASSERT_EQ(rebuilt->exitStatus(), 0);
    const Image snapshot = loadPng(png);
    ASSERT_EQ(snapshot.width, 800);
    EXPECT_EQ(differingPixels(snapshot, loadPng(files.file("again.png"))), 0);
}

TEST_F(StateFileFromThePanel, PicturesKeepTheProbesArrowsAndTheConeAsTheWindowShowsThem) {
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
    // The height is 0, so the point lies on the floor. Its pixel is handed to --probe as "x,y",
    // which keeps the probed place and the expected arrow tied to the same point of the scene.
    const Vector3 floorPoint{-1.0, 0.0, 2.5};
    int x = 0, y = 0;
    camera.pixelOf(floorPoint, x, y);
    const std::string probed = std::to_string(x) + "," + std::to_string(y);
    // A point of the normal's arrow, which stands straight up from the floor, away from the
    // lights' arrows.
    int arrowX = 0, arrowY = 0;
    // Four fifths of the way up keeps the sample within the arrow's length and clear of the probed
    // point itself.
    camera.pixelOf(floorPoint + Vector3(0.0, 0.8 * kArrowLength, 0.0), arrowX, arrowY);
    const Vector3 normalColour = probeNormalColour();

    // The same view without probe, arrows or cone is the baseline for showing that the guides are
    // present in the saved pictures.
    const auto plain = runDemoToEnd(display.name(), {"--keys", "rwp", "--frames", "1",
                                                     "--screenshot", files.file("plain.png")});
    ASSERT_EQ(plain->exitStatus(), 0);
    const Image withoutGuides = loadPng(files.file("plain.png"));
    const auto demo = startStill({"--probe", probed, "--arrows", "--cone"});
    const Image window = demo->grabNextFrame();
    int number = 0;
    // One program serves both ways, so the second picture gets the next number: 001 for the key
    // and 002 for the button.
    for (const PictureWay& way : pictureWays(*demo)) {
        SCOPED_TRACE(way.name);
        const std::string name = files.file("phong-demo-00" + std::to_string(++number));
        way.ask();
        ASSERT_TRUE(demo->waitForStdout("Saved the picture " + name + ".png"))
            << demo->stdoutText();
        const Image picture = loadPng(name + ".png");
        ASSERT_EQ(picture.width, 800);
        EXPECT_EQ(differingPixels(picture, window), 0);
        // Equality with the window alone would also hold if both lacked the guides. More than 200
        // pixels must therefore differ from the plain picture.
        EXPECT_GT(differingPixels(picture, withoutGuides), 200);
        const Rgb arrow = picture.at(arrowX, arrowY);
        // The colour's components run from 0 to 1 and are scaled to bytes. A component of 0.5
        // gives 127.5, rounded to 128, and pixel values from 126 to 130 are accepted.
        EXPECT_NEAR(arrow.r, std::lround(normalColour.x * 255), 2) << arrowX << "," << arrowY;
        EXPECT_NEAR(arrow.g, std::lround(normalColour.y * 255), 2);
        EXPECT_NEAR(arrow.b, std::lround(normalColour.z * 255), 2);
        // Its state draws the same picture again.
        const auto rebuilt = runDemoToEnd(
            display.name(),
            {"--state", name + ".toml", "--frames", "1", "--screenshot", files.file("again.png")});
        ASSERT_EQ(rebuilt->exitStatus(), 0);
        EXPECT_EQ(differingPixels(picture, loadPng(files.file("again.png"))), 0);
    }
    EXPECT_EQ(demo->stop(), 0);
    EXPECT_EQ(demo->stderrText(), "");
}

TEST_F(StateFileFromThePanel, PicturesOfAWindowOfOddWidthAreTheWindowsPixels) {
    // Rows of 801 pixels of 3 bytes are not a whole number of 4-byte words: a read-back that
    // pads them shears the picture.
    const auto demo = startStill({"--size", "801x601"});
    // A row takes 801 * 3 = 2403 bytes, and the next multiple of 4 is 2404. With OpenGL's default
    // pack alignment of 4, each row read back would thus carry one extra byte, and the shift would
    // grow by a byte per row.
    const Image window = demo->grabNextFrame();
    ASSERT_EQ(window.width, 801);
    ASSERT_EQ(window.height, 601);
    int number = 0;
    for (const PictureWay& way : pictureWays(*demo)) {
        SCOPED_TRACE(way.name);
        const std::string png = files.file("phong-demo-00" + std::to_string(++number) + ".png");
        way.ask();
        ASSERT_TRUE(demo->waitForStdout("Saved the picture " + png)) << demo->stdoutText();
        const Image picture = loadPng(png);
        ASSERT_EQ(picture.width, 801);
        ASSERT_EQ(picture.height, 601);
        // Both ways are compared with the same grabbed window. The animation is paused, so that
        // one picture stays valid for the whole loop.
        EXPECT_EQ(differingPixels(picture, window), 0);
    }
    EXPECT_EQ(demo->stop(), 0);
    EXPECT_EQ(demo->stderrText(), "");
}
