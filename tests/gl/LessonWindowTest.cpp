// The lessons in the program's own set-up: a lesson opened puts its state, and its plot's line,
// over the start state and keeps the window's size and the panel as they are, a refused one
// changes nothing, and the lesson window's buttons, clicked as a user clicks them, carry out the
// actions that the text speaks of and open the next lesson. With no lesson shown nothing of it is
// drawn.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "PanelDriver.h"
#include "SceneSetUp.h"
#include "input/Keyboard.h"
#include "inspect/PlotTool.h"
#include "panel/LessonWindow.h"
#include "panel/Panel.h"
#include "panel/PanelPlace.h"
#include "PanelPoints.h"
#include "runstate/Lessons.h"
#include "runstate/RunState.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"

#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <tuple>

namespace {

// Over the scene, away from every window.
constexpr PanelPoint kAway = {790.0f, 590.0f};

class LessonWindow : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The lessons are found in the working folder, as the program finds them.
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(PHONG_BUILD_DIR), 0);
        rereadLessons();
    }

    void TearDown() override {
        panel.reset();
        closeLesson();
        EXPECT_EQ(chdir(previous), 0);
        restoreSceneStart();
    }

    // The window drawn without the panel, as --lesson shows it.
    void showWindow() {
        panel.emplace();
        applyKeyCommand(GLFW_KEY_F1, 0);
        ASSERT_FALSE(panelShown());
        panel->frame(kAway);
        panel->frame(kAway);
    }

    // The middle of the lesson window's button whose tooltip holds the text.
    std::optional<PanelPoint> button(const std::string& tooltip) {
        for (float x = 15.0f; x < 350.0f; x += 10.0f) {
            if (lessonWindowCovers(x, 30.0f)) {
                if (const auto found = panel->findByTooltip(tooltip, x, 20.0f)) {
                    return found;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<PanelDriver> panel;
    char previous[PATH_MAX] = {};
};

}  // namespace

TEST_F(LessonWindow, AnOpenedLessonIsItsStateOverTheStartAndARefusedOneChangesNothing) {
    const DemoState before = captureDemoState();
    std::string fault;
    ASSERT_TRUE(openLesson(3, fault)) << fault;
    EXPECT_EQ(shownLessonNumber(), 3);
    EXPECT_EQ(shownLesson().reading.lesson.title, "The specular exponent");
    EXPECT_EQ(materialRed.SpecularExponent, 100.0f);
    EXPECT_EQ(lightWorldPositions[0].z, -9.0);
    EXPECT_FALSE(theLights[1].IsEnabled);
    // Its plot window of the line across the highlight, with the light that makes it.
    EXPECT_TRUE(plotShown);
    EXPECT_EQ(std::make_tuple(plotFrom.x, plotFrom.y, plotTo.x, plotTo.y, plotLight),
              std::make_tuple(240, 400, 400, 400, 0));
    const DemoState lesson = captureDemoState();
    EXPECT_EQ(lesson.windowWidth, before.windowWidth);
    EXPECT_EQ(lesson.panel, before.panel);

    // Another lesson starts from the start state, not from this one.
    ASSERT_TRUE(openLesson(1, fault)) << fault;
    EXPECT_EQ(materialRed.SpecularExponent, before.materials[0].exponent);
    EXPECT_TRUE(theLights[1].IsEnabled);
    EXPECT_FALSE(plotShown);

    const DemoState now = captureDemoState();
    EXPECT_FALSE(openLesson(99, fault));
    EXPECT_EQ(fault.rfind("there is no lesson 99 (lessons 1 to ", 0), 0u) << fault;
    EXPECT_EQ(captureDemoState(), now);
    EXPECT_EQ(shownLessonNumber(), 1);
}

TEST_F(LessonWindow, AnActionPressesItsKeysThenPutsItsStateOverTheStateNow) {
    std::string fault;
    ASSERT_TRUE(openLesson(4, fault)) << fault;
    ASSERT_FALSE(useHalfway);
    // N.H (H), then R.V at exponent 400: the key h and the exponent.
    ASSERT_TRUE(runLessonAction(0, fault)) << fault;
    EXPECT_TRUE(useHalfway);
    ASSERT_TRUE(runLessonAction(2, fault)) << fault;
    EXPECT_FALSE(useHalfway);
    EXPECT_EQ(materialRed.SpecularExponent, 400.0f);
    // The rest of the state stays as it is.
    EXPECT_FALSE(theLights[1].IsEnabled);
    EXPECT_FALSE(runLessonAction(9, fault));
    closeLesson();
    EXPECT_FALSE(runLessonAction(0, fault));
}

TEST_F(LessonWindow, ItsButtonsDoWhatTheTextSaysAndOpenTheNextLesson) {
    std::string fault;
    ASSERT_TRUE(openLesson(3, fault)) << fault;
    // The lesson's plot window goes: the driver reads the text of the first window drawn, and
    // without the panel that is the plot window, before the lesson's.
    closePlot();
    showWindow();
    ASSERT_TRUE(lessonWindowCovers(30.0, 30.0));
    const std::optional<PanelPoint> steepest = button("exponent = 400");
    ASSERT_TRUE(steepest.has_value()) << "no button shows the action's state";
    panel->click(*steepest);
    EXPECT_EQ(materialRed.SpecularExponent, 400.0f);

    const std::optional<PanelPoint> next = button("Lesson 4: ");
    ASSERT_TRUE(next.has_value()) << "no button opens the next lesson";
    panel->click(*next);
    EXPECT_EQ(shownLessonNumber(), 4);
    // Lesson 4 starts from the start state with its own exponent.
    EXPECT_EQ(materialRed.SpecularExponent, 100.0f);
    const std::optional<PanelPoint> halfway = button("Presses H");
    ASSERT_TRUE(halfway.has_value());
    panel->click(*halfway);
    EXPECT_TRUE(useHalfway);
}

TEST_F(LessonWindow, ALessonShowsItsModelOrTheScenesGroup) {
    std::string fault;
    ASSERT_TRUE(openLesson(11, fault)) << fault;
    const std::string model = captureDemoState().model;
    ASSERT_GE(model.size(), 8u);
    EXPECT_EQ(model.substr(model.size() - 8), "vase.obj");
    ASSERT_TRUE(openLesson(1, fault)) << fault;
    EXPECT_EQ(captureDemoState().model, "");
}

TEST_F(LessonWindow, ThePanelsListOpensALessonByAClick) {
    panel.emplace();
    setPanelDock(PanelDock::Left);
    panel->frame(kAway);
    // The switches folded, as a click on their header leaves them: the sections below fit.
    const PanelRect place = dockedPlace(PanelDock::Left, panelStartPlace(1.0f), 800.0f, 600.0f);
    const PanelPoint origin = {place.x, place.y};
    panel->click(panelItemPoint(PanelGridItem::SwitchesHeader, {}, 1.0f, origin));
    const float column = origin.x + 40.0f;
    const std::optional<PanelPoint> header =
        panel->findByTooltip("Ready setups of the scene", column, origin.y);
    ASSERT_TRUE(header.has_value()) << "no Lessons section";
    panel->click(*header);
    const std::optional<PanelPoint> third =
        panel->findByTooltip("lessons/03-exponent.toml", column, header->y);
    ASSERT_TRUE(third.has_value()) << "the list has no lesson 3";
    panel->click(*third);
    EXPECT_EQ(shownLessonNumber(), 3);
    EXPECT_EQ(materialRed.SpecularExponent, 100.0f);
    // The panel stays shown over the lesson's state.
    EXPECT_TRUE(panelShown());
    setPanelDock(PanelDock::Free);
}

TEST_F(LessonWindow, WithoutALessonNothingOfItIsDrawn) {
    EXPECT_EQ(shownLessonNumber(), 0);
    EXPECT_FALSE(panelDrawn());
    std::string fault;
    ASSERT_TRUE(openLesson(2, fault)) << fault;
    EXPECT_TRUE(panelDrawn());
    closeLesson();
    EXPECT_FALSE(panelDrawn());
    EXPECT_FALSE(lessonWindowCovers(30.0, 30.0));
}
