// The control panel and the mouse on the real program's window, each run starting from the
// same still scene (paused, filled, Phong shading, from the command line): F1 shows the panel
// over at most a third of the window and gives the picture back exactly; a click on a switch or
// a button changes the picture as its key does; docked, the panel leaves the object whose
// material is being edited in sight, and undocked it goes back to its place; a drag turns the
// view as the arrow keys do; the wheel moves the eye and scrolling back restores the view; over
// the panel, the mouse leaves the view alone.

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "DemoProcess.h"
#include "PanelPoints.h"
#include "ScenePixels.h"
#include "TempFolder.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

// Under the virtual display the window's content scale is 1.
constexpr float kScale = 1.0f;
// A point of the window over no control and no tooltip's reach: the window's top right.
constexpr PanelPoint kAwayFromControls = {790.0f, 5.0f};
// Right of this column the panel, where it first appears, draws nothing.
constexpr int kRightOfPanel = 360;

// Pixels that differ at x >= fromX.
int differingPixelsFrom(const Image& a, const Image& b, int fromX) {
    if (a.width != b.width || a.height != b.height) {
        return differingPixels(a, b);
    }
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = fromX; x < a.width; ++x) {
            count += sameColour(a.at(x, y), b.at(x, y)) ? 0 : 1;
        }
    }
    return count;
}

// The frame time on the panel's first line changes from frame to frame: the pixels that differ
// outside that line, for the panel with its top left at (panelX, panelY).
int differingPixelsBesideFrameTime(const Image& a, const Image& b, int panelX = 10,
                                   int panelY = 10) {
    if (a.width != b.width || a.height != b.height) {
        return differingPixels(a, b);
    }
    const PanelLayout& layout = kPanelLayout;
    const float lineTop = panelY + layout.firstRowY;
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool frameTime =
                y >= lineTop && y < lineTop + layout.rowPitch && x >= panelX && x < panelX + 330;
            count += frameTime || sameColour(a.at(x, y), b.at(x, y)) ? 0 : 1;
        }
    }
    return count;
}

// The box around the pixels that differ: left, top, right and bottom, inclusive.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
    long area() const { return right < left ? 0L : long(right - left + 1) * (bottom - top + 1); }
};

Box boxOfDifferences(const Image& a, const Image& b) {
    Box box{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height && y < b.height; ++y) {
        for (int x = 0; x < a.width && x < b.width; ++x) {
            if (!sameColour(a.at(x, y), b.at(x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// The same, for a message.
std::string differingBox(const Image& a, const Image& b) {
    const Box box = boxOfDifferences(a, b);
    return "differing pixels in x " + std::to_string(box.left) + ".." + std::to_string(box.right) +
           ", y " + std::to_string(box.top) + ".." + std::to_string(box.bottom);
}

class ControlPanel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.ok()); }

    // The program on the still scene, its window drawn.
    std::unique_ptr<DemoProcess> startStill() {
        auto demo = std::make_unique<DemoProcess>(display.name(), PHONG_BUILD_DIR,
                                                  std::vector<std::string>{},
                                                  std::vector<std::string>{"--keys", "rwp"});
        EXPECT_TRUE(demo->waitForWindow()) << demo->stdoutText() << demo->stderrText();
        return demo;
    }

    // Moves the pointer and lets the panel see it there before anything else happens.
    static void pointAt(DemoProcess& demo, PanelPoint point) {
        ASSERT_TRUE(demo.movePointer(static_cast<int>(point.x), static_cast<int>(point.y)));
        ASSERT_TRUE(demo.waitUntilDrawn(2));
    }

    // F1, then a click on the lights' header, each seen by a frame.
    static void showPanelWithTheLightsOpen(DemoProcess& demo) {
        ASSERT_TRUE(demo.pressKey("F1"));
        ASSERT_TRUE(demo.waitUntilDrawn());
        pointAt(demo, panelLightsHeaderPoint(kScale));
        ASSERT_TRUE(demo.click());
        ASSERT_TRUE(demo.waitUntilDrawn(2));
    }

    // Ends the program with Escape: status 0 and nothing on standard error.
    static void expectCleanEnd(DemoProcess& demo) {
        EXPECT_EQ(demo.stop(), 0);
        EXPECT_EQ(demo.stderrText(), "");
    }

    VirtualDisplay display;
};

TEST_F(ControlPanel, F1ShowsThePanelOverTheSceneAndASecondF1GivesThePictureBack) {
    const auto demo = startStill();
    const Image before = demo->grabNextFrame();
    ASSERT_GT(before.width, 0);

    ASSERT_TRUE(demo->pressKey("F1"));
    const Image shown = demo->grabNextFrame();
    EXPECT_GT(differingPixels(before, shown), 20000) << "a panel covers the top left";
    EXPECT_EQ(differingPixelsFrom(before, shown, kRightOfPanel), 0) << "the scene is untouched";
    EXPECT_LE(boxOfDifferences(before, shown).area() * 3, long(before.width) * before.height)
        << "the panel covers at most a third of the window; " << differingBox(before, shown);

    ASSERT_TRUE(demo->pressKey("F1"));
    EXPECT_EQ(differingPixels(before, demo->grabNextFrame()), 0);

    // Escape quits with the panel shown too.
    ASSERT_TRUE(demo->pressKey("F1"));
    ASSERT_TRUE(demo->waitUntilDrawn());
    expectCleanEnd(*demo);
}

TEST_F(ControlPanel, WhileItEditsAFieldTheKeysGoToThePanelAndEscapeClosesTheFieldFirst) {
    const auto demo = startStill();
    showPanelWithTheLightsOpen(*demo);
    // A double click on a colour's field turns it into a text field.
    pointAt(*demo, panelGlobalAmbientPoint(kScale));
    ASSERT_TRUE(demo->click(1, 2));
    // Off the field, whose tooltip would reach over the scene; the field stays open.
    pointAt(*demo, kAwayFromControls);
    const Image editing = demo->grabNextFrame();

    ASSERT_TRUE(demo->pressKeys({"w", "p", "Left"}));
    const Image typed = demo->grabNextFrame();
    EXPECT_EQ(differingPixelsFrom(editing, typed, kRightOfPanel), 0)
        << "no key command reached the scene; " << differingBox(editing, typed);

    // The first Escape leaves the field; then the keys work the scene again.
    ASSERT_TRUE(demo->pressKey("Escape"));
    ASSERT_TRUE(demo->waitUntilDrawn(2)) << "Escape closed the field and did not quit";
    const Image left = demo->grabNextFrame();
    ASSERT_TRUE(demo->pressKey("w"));
    EXPECT_GT(differingPixelsFrom(left, demo->grabNextFrame(), kRightOfPanel), 1000);
    expectCleanEnd(*demo);
}

TEST_F(ControlPanel, EscapeWithAPopupOpenClosesThePopupAndTheNextOneQuits) {
    const auto demo = startStill();
    showPanelWithTheLightsOpen(*demo);
    pointAt(*demo, kAwayFromControls);
    const Image closed = demo->grabNextFrame();
    // A right click on a colour opens its popup of options.
    pointAt(*demo, panelGlobalAmbientPoint(kScale));
    ASSERT_TRUE(demo->click(3));
    pointAt(*demo, kAwayFromControls);
    EXPECT_GT(differingPixels(closed, demo->grabNextFrame()), 100) << "a popup opened";

    ASSERT_TRUE(demo->pressKey("Escape"));
    ASSERT_TRUE(demo->waitUntilDrawn(2)) << "Escape closed the popup and did not quit";
    const Image after = demo->grabNextFrame();
    EXPECT_EQ(differingPixelsBesideFrameTime(closed, after), 0)
        << "the popup has gone; " << differingBox(closed, after);
    expectCleanEnd(*demo);
}

TEST_F(ControlPanel, AKeyReleasedWhileThePanelIsHiddenIsNotHeldWhenItComesBack) {
    const auto demo = startStill();
    showPanelWithTheLightsOpen(*demo);
    // Control goes down while the panel is shown and up while it is hidden.
    ASSERT_TRUE(demo->keyDown("ctrl"));
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    ASSERT_TRUE(demo->pressKey("F1"));
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    ASSERT_TRUE(demo->keyUp("ctrl"));
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    ASSERT_TRUE(demo->pressKey("F1"));
    ASSERT_TRUE(demo->waitUntilDrawn(2));

    // A plain click on a colour's field drags it; with Control held it would turn into a text
    // field, which would take the next key.
    pointAt(*demo, panelGlobalAmbientPoint(kScale));
    ASSERT_TRUE(demo->click());
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    const Image clicked = demo->grabNextFrame();
    ASSERT_TRUE(demo->pressKey("w"));
    EXPECT_GT(differingPixelsFrom(clicked, demo->grabNextFrame(), kRightOfPanel), 1000)
        << "the key reached the scene: no Control was held for the panel";
    expectCleanEnd(*demo);
}

TEST_F(ControlPanel, KeepsItsPlaceAndOpenSectionsThroughAStormOfResizes) {
    const auto demo = startStill();
    showPanelWithTheLightsOpen(*demo);
    const Image atStart = demo->grabNextFrame();
    // Moved by its title bar, with frames between the press, the motion and the release.
    ASSERT_TRUE(demo->movePointer(100, 18));
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    ASSERT_TRUE(demo->buttonDown());
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    ASSERT_TRUE(demo->movePointer(160, 38));
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    ASSERT_TRUE(demo->buttonUp());
    // The pointer goes where nothing shows a tooltip or a hovered frame.
    ASSERT_TRUE(demo->movePointer(780, 590));
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    const Image before = demo->grabNextFrame();
    ASSERT_GT(differingPixels(atStart, before), 10000) << "it moved";

    for (const auto& size : {std::pair<int, int>{300, 200},
                             {1, 1},
                             {1200, 900},
                             {120, 700},
                             {800, 600},
                             {640, 480},
                             {800, 600}}) {
        ASSERT_TRUE(demo->resize(size.first, size.second));
        ASSERT_TRUE(demo->waitUntilDrawn());
    }
    ASSERT_TRUE(demo->waitUntilDrawn(2));
    const Image after = demo->grabNextFrame();
    EXPECT_EQ(differingPixelsBesideFrameTime(before, after, 70, 30), 0)
        << "the panel is where it was, as large, with the lights open; "
        << differingBox(before, after);
    expectCleanEnd(*demo);
}

TEST_F(ControlPanel, ShownInATinyWindowItHasItsNormalSizeOnceTheWindowIsLarger) {
    Image normal;
    {
        const auto demo = startStill();
        ASSERT_TRUE(demo->pressKey("F1"));
        // The panel's scroll bar follows the content measured in the frame before: the third
        // frame shows it settled.
        ASSERT_TRUE(demo->waitUntilDrawn(3));
        normal = demo->grabNextFrame();
        expectCleanEnd(*demo);
    }
    DemoProcess demo(display.name(), PHONG_BUILD_DIR, {}, {"--keys", "rwp<F1>", "--size", "1x1"});
    ASSERT_TRUE(demo.waitForWindow());
    ASSERT_TRUE(demo.waitUntilDrawn(2));
    ASSERT_TRUE(demo.resize(800, 600));
    ASSERT_TRUE(demo.waitUntilDrawn(3));
    const Image after = demo.grabNextFrame();
    EXPECT_EQ(differingPixelsBesideFrameTime(normal, after), 0) << differingBox(normal, after);
    expectCleanEnd(demo);
}

// A material of the panel's list, the object it colours and the dock that keeps that object in
// sight at the start view of an 800 by 600 window.
struct DockCase {
    const char* name;
    int material;           // its row in the panel's materials
    const char* stateName;  // its table in a state file
    PanelDock dock;
};

class DockedPanel : public ControlPanel, public ::testing::WithParamInterface<DockCase> {
protected:
    // Where the panel's window stands, docked to that side of an 800 by 600 window.
    static PanelPoint dockedOrigin(PanelDock dock) {
        const PanelRect free = panelStartPlace(kScale);
        const PanelRect place = dockedPlace(dock, free, 800.0f, 600.0f);
        return {place.x, place.y};
    }

    // Clicks a point of the panel and lets a frame see it, then one more.
    static void clickAt(DemoProcess& demo, PanelPoint point) {
        pointAt(demo, point);
        ASSERT_TRUE(demo.click());
        ASSERT_TRUE(demo.waitUntilDrawn(2));
    }
};

TEST_P(DockedPanel, LeavesTheObjectWhoseMaterialIsEditedInSight) {
    const DockCase& c = GetParam();
    // The object's pixels: those that its material's emissive colour, set to white by a state
    // file, changes in the picture without the panel.
    TempFolder files("phong-dock");
    ASSERT_TRUE(files.ok());
    const std::string state =
        files.write("bright.toml", std::string("version = 1\n[materials.") + c.stateName +
                                       "]\nemissive = [1.0, 1.0, 1.0]\n");
    Image bright;
    {
        DemoProcess demo(display.name(), PHONG_BUILD_DIR, {}, {"--state", state, "--keys", "rwp"});
        ASSERT_TRUE(demo.waitForWindow()) << demo.stderrText();
        bright = demo.grabNextFrame();
        expectCleanEnd(demo);
    }
    const auto demo = startStill();
    const Image scene = demo->grabNextFrame();
    std::vector<std::pair<int, int>> object;
    for (int y = 0; y < scene.height; ++y) {
        for (int x = 0; x < scene.width; ++x) {
            if (!sameColour(scene.at(x, y), bright.at(x, y))) {
                object.emplace_back(x, y);
            }
        }
    }
    ASSERT_GT(object.size(), 300u) << "the object shows in the picture";

    // Docked, the switches folded, the materials open and the object's material open.
    ASSERT_TRUE(demo->pressKey("F1"));
    ASSERT_TRUE(demo->waitUntilDrawn());
    clickAt(*demo, panelDockButtonPoint(c.dock, kScale));
    const PanelPoint origin = dockedOrigin(c.dock);
    clickAt(*demo, panelItemPoint(PanelGridItem::SwitchesHeader, {}, kScale, origin));
    clickAt(*demo, panelItemPoint(PanelGridItem::MaterialsHeader, kAllFolded, kScale, origin));
    // The pointer away from the panel and the object, where it shows no tooltip.
    const PanelPoint away =
        c.dock == PanelDock::Right ? PanelPoint{5.0f, 595.0f} : PanelPoint{795.0f, 595.0f};
    pointAt(*demo, away);
    const Image closed = demo->grabNextFrame();
    clickAt(*demo, panelMaterialPoint(c.material, kScale, origin));
    pointAt(*demo, away);
    const Image editing = demo->grabNextFrame();
    EXPECT_GT(differingPixels(closed, editing), 1000) << "the material's controls opened";
    EXPECT_GT(differingPixels(scene, editing), 20000) << "the panel is shown";

    int covered = 0;
    for (const auto& [x, y] : object) {
        covered += sameColour(scene.at(x, y), editing.at(x, y)) ? 0 : 1;
    }
    EXPECT_EQ(covered, 0) << "of " << object.size() << " pixels of the object; the panel drew "
                          << differingBox(scene, editing);
    expectCleanEnd(*demo);
}

INSTANTIATE_TEST_SUITE_P(
    EachMaterial, DockedPanel,
    ::testing::Values(DockCase{"FloorAndRingBelowThePanelAtTheTop", 0, "floor_and_ring",
                               PanelDock::Top},
                      DockCase{"RippleSurfaceRightOfThePanel", 1, "ripple", PanelDock::Left},
                      DockCase{"CrossedBarsLeftOfThePanel", 2, "bars", PanelDock::Right},
                      DockCase{"EllipsoidLeftOfThePanel", 3, "ellipsoid", PanelDock::Right}),
    [](const ::testing::TestParamInfo<DockCase>& info) { return std::string(info.param.name); });

TEST_F(ControlPanel, UndockedThePanelGoesBackToItsPlace) {
    const auto demo = startStill();
    ASSERT_TRUE(demo->pressKey("F1"));
    ASSERT_TRUE(demo->waitUntilDrawn());
    pointAt(*demo, kAwayFromControls);
    const Image free = demo->grabNextFrame();
    for (const PanelDock dock : {PanelDock::Right, PanelDock::Top, PanelDock::Left}) {
        pointAt(*demo, panelDockButtonPoint(dock, kScale));
        ASSERT_TRUE(demo->click());
        pointAt(*demo, {400.0f, 595.0f});
        const Image docked = demo->grabNextFrame();
        EXPECT_GT(differingPixelsBesideFrameTime(free, docked), 10000) << panelDockName(dock);
        const PanelRect place = dockedPlace(dock, panelStartPlace(kScale), 800.0f, 600.0f);
        // Back from the docked place's own free button.
        pointAt(*demo, panelDockButtonPoint(PanelDock::Free, kScale, {place.x, place.y}));
        ASSERT_TRUE(demo->click());
        pointAt(*demo, kAwayFromControls);
        ASSERT_TRUE(demo->waitUntilDrawn(3)) << "the scroll bar settles on the free width";
        const Image back = demo->grabNextFrame();
        EXPECT_EQ(differingPixelsBesideFrameTime(free, back), 0)
            << panelDockName(dock) << ": " << differingBox(free, back);
    }
    expectCleanEnd(*demo);
}

// A control of the panel and the key that runs the same command.
struct ClickCase {
    const char* name;
    bool isSwitch;  // a switch's checkbox, or else a button
    int row;        // the switch's row
    int buttonKey;  // the button's command: its key, with Shift or not
    bool shift;
    const char* key;
};

class ClickOnThePanel : public ControlPanel, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickOnThePanel, ChangesThePictureAsItsKeyDoes) {
    const ClickCase& c = GetParam();
    Image clicked;
    Image start;
    {
        const auto demo = startStill();
        start = demo->grabNextFrame();
        ASSERT_TRUE(demo->pressKey("F1"));
        ASSERT_TRUE(demo->waitUntilDrawn());
        if (!c.isSwitch) {
            // The buttons are in the steps' section, folded at first: the switches fold, and
            // the steps open.
            pointAt(*demo, panelItemPoint(PanelGridItem::SwitchesHeader, {}, kScale));
            ASSERT_TRUE(demo->click());
            pointAt(*demo, panelItemPoint(PanelGridItem::StepsHeader, kAllFolded, kScale));
            ASSERT_TRUE(demo->click());
            ASSERT_TRUE(demo->waitUntilDrawn(2));
        }
        pointAt(*demo, c.isSwitch ? panelSwitchPoint(c.row, kScale)
                                  : panelButtonPoint(
                                        *findKeyCommand(c.buttonKey, c.shift ? GLFW_MOD_SHIFT : 0),
                                        kScale));
        ASSERT_TRUE(demo->click());
        ASSERT_TRUE(demo->waitUntilDrawn(2));
        ASSERT_TRUE(demo->pressKey("F1"));
        clicked = demo->grabNextFrame();
        expectCleanEnd(*demo);
    }
    const auto demo = startStill();
    ASSERT_TRUE(demo->pressKey(c.key));
    const Image keyed = demo->grabNextFrame();
    expectCleanEnd(*demo);

    EXPECT_GT(differingPixels(start, keyed), 100) << "the key changes the picture";
    EXPECT_EQ(differingPixels(clicked, keyed), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SwitchesAndButtons, ClickOnThePanel,
    ::testing::Values(ClickCase{"PhongOff", true, 0, 0, false, "p"},
                      ClickCase{"Wireframe", true, 1, 0, false, "w"},
                      ClickCase{"DiffuseOff", true, 5, 0, false, "d"},
                      ClickCase{"HalfwayOn", true, 8, 0, false, "shift+h"},
                      ClickCase{"SpotOff", true, 13, 0, false, "4"},
                      ClickCase{"Finer", false, 0, GLFW_KEY_M, true, "shift+m"},
                      ClickCase{"TurnLeft", false, 0, GLFW_KEY_LEFT, false, "Left"}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(ControlPanel, ADragTurnsTheViewAsTheSameNumberOfArrowKeyStepsDoes) {
    // 30 pixels right and 20 down, then back: the scene follows the pointer, as Left and Up
    // turn it, then as Right and Down.
    Image dragged;
    Image draggedBack;
    {
        const auto demo = startStill();
        ASSERT_TRUE(demo->drag(400, 300, 430, 320));
        dragged = demo->grabNextFrame();
        ASSERT_TRUE(demo->drag(430, 320, 400, 300));
        draggedBack = demo->grabNextFrame();
        expectCleanEnd(*demo);
    }
    const auto demo = startStill();
    const Image start = demo->grabNextFrame();
    ASSERT_TRUE(demo->pressKey("Left", 30));
    ASSERT_TRUE(demo->pressKey("Up", 20));
    const Image keyed = demo->grabNextFrame();
    ASSERT_TRUE(demo->pressKey("Right", 30));
    ASSERT_TRUE(demo->pressKey("Down", 20));
    const Image keyedBack = demo->grabNextFrame();

    EXPECT_GT(differingPixels(start, keyed), 1000);
    EXPECT_EQ(differingPixels(dragged, keyed), 0);
    EXPECT_EQ(differingPixels(draggedBack, keyedBack), 0);

    // A drag that starts over the shown panel moves the panel, and the view stays.
    ASSERT_TRUE(demo->pressKey("F1"));
    const Image shown = demo->grabNextFrame();
    const PanelPoint onPanel = panelButtonPoint(*findKeyCommand(GLFW_KEY_X, 0), kScale);
    ASSERT_TRUE(demo->drag(static_cast<int>(onPanel.x), 40, static_cast<int>(onPanel.x) + 30, 60));
    EXPECT_EQ(differingPixelsFrom(shown, demo->grabNextFrame(), kRightOfPanel + 40), 0);
    expectCleanEnd(*demo);
}

TEST_F(ControlPanel, TheWheelMovesTheEyeAndScrollingBackRestoresTheView) {
    const auto demo = startStill();
    const Image start = demo->grabNextFrame();
    ASSERT_TRUE(demo->movePointer(500, 300));

    ASSERT_TRUE(demo->click(4, 2));
    const Image closer = demo->grabNextFrame();
    EXPECT_GT(differingPixels(start, closer), 1000);
    ASSERT_TRUE(demo->click(5, 2));
    EXPECT_EQ(differingPixels(start, demo->grabNextFrame()), 0);

    // Past the far limit the notches are dropped: as many back as counted restore the view.
    ASSERT_TRUE(demo->click(5, 8));
    const Image farthest = demo->grabNextFrame();
    EXPECT_GT(differingPixels(start, farthest), 1000);
    ASSERT_TRUE(demo->click(5, 1));
    EXPECT_EQ(differingPixels(farthest, demo->grabNextFrame()), 0) << "no farther than the limit";
    ASSERT_TRUE(demo->click(4, 4));
    EXPECT_EQ(differingPixels(start, demo->grabNextFrame()), 0);

    // Over the shown panel the wheel scrolls the panel, not the view.
    ASSERT_TRUE(demo->pressKey("F1"));
    ASSERT_TRUE(demo->waitUntilDrawn());
    pointAt(*demo, panelSwitchPoint(3, kScale));
    ASSERT_TRUE(demo->click(4, 3));
    ASSERT_TRUE(demo->waitUntilDrawn());
    ASSERT_TRUE(demo->pressKey("F1"));
    EXPECT_EQ(differingPixels(start, demo->grabNextFrame()), 0);
    expectCleanEnd(*demo);
}

}  // namespace
