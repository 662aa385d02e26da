// A learner's model loaded while the program runs, as a file dropped on the window and the
// panel's Model section load it: in place of the group, a bad one refused with the model before
// it left as it was, and back to the group the designed picture again, byte for byte.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "OutputCapture.h"
#include "PanelDriver.h"
#include "SceneSetUp.h"
#include "app/App.h"
#include "app/WindowEvents.h"
#include "draw_state/DrawState.h"
#include "input/Keyboard.h"
#include "scene/GroundMeshes.h"
#include "TempFolder.h"
#include "panel/ModelControls.h"
#include "runstate/RunState.h"
#include "scene/SceneModel.h"
#include "screenshot/Screenshot.h"

#include <string>
#include <vector>

namespace {

// The tests compare this exact string with sceneModelPath(), the state file's model entry and the
// panel's "Shown:" line, so every load must be given the path in this one spelling.
const std::string kQuad = std::string(PHONG_FIXTURE_DIR) + "/model/quad.obj";

// Holding the animation keeps its phase from one call to the next, so two pictures can be compared
// byte for byte and differ only by what the test changed in between.
RgbPixels frame() {
    drawFrame(AnimationStep::Hold);
    RgbPixels pixels;
    readFramebuffer(pixels);
    return pixels;
}

void drop(const std::string& path) {
    // The array borrows the characters of path, which outlives the call to onDrop; the count
    // passed has to match the array's length.
    const char* paths[] = {path.c_str()};
    onDrop(glTestWindow(), 1, paths);
}

// The model's three files dropped at once, the OBJ file last.
void dropAll(const std::string& obj) {
    // The slash is kept, so ".../model/quad.obj" gives ".../model/" and file names can be appended
    // directly. Without a slash, npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = obj.substr(0, obj.rfind('/') + 1);
    const std::string mtl = folder + "quad.mtl", png = folder + "checker.png";
    const char* paths[] = {mtl.c_str(), png.c_str(), obj.c_str()};
    onDrop(glTestWindow(), 3, paths);
}

using SceneModel = SceneTest;

}  // namespace

TEST_F(SceneModel, DroppedModelTakesTheGroupsPlaceABadOneLeavesItAndTheGroupComesBackWhole) {
    // The mode is set and applied before the first picture, so that all the pictures of this test
    // are drawn in the same one.
    fillMode = true;
    applyFillMode();
    const RgbPixels designed = frame();

    // A successful load reports on standard output, a refused one on standard error; each capture
    // is compared with the panel's message plus a newline.
    const std::string loaded = captureStdout([] { dropAll(kQuad); });
    ASSERT_TRUE(sceneModelShown());
    EXPECT_EQ(sceneModelPath(), kQuad);
    EXPECT_EQ(modelMessage(), "Loaded the model quad.obj: 2 triangles, 1 material, 1 texture.");
    EXPECT_EQ(loaded, modelMessage() + "\n");
    EXPECT_TRUE(showPanel) << "the panel shows what came of the drop";
    const RgbPixels withModel = frame();
    EXPECT_NE(withModel.rgb, designed.rgb);
    // The lit programs keep applyTexture at 0 outside the textured draws.
    GLint applyTexture = -1;
    // A failed query leaves the variable at -1, so a missing uniform cannot pass for the expected
    // 0.
    glGetUniformiv(programInUse(), glGetUniformLocation(programInUse(), "applyTexture"),
                   &applyTexture);
    EXPECT_EQ(applyTexture, 0);

    const std::string bad = std::string(PHONG_FIXTURE_DIR) + "/model/not-an-image.png";
    const std::string refused = captureStderr([&bad] { drop(bad); });
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the message begins with this text; the reason that follows is left open.
    EXPECT_EQ(modelMessage().rfind("The model stays as it was: " + bad, 0), 0u) << modelMessage();
    EXPECT_EQ(refused, "phong-demo: " + modelMessage() + "\n");
    EXPECT_EQ(sceneModelPath(), kQuad);
    EXPECT_EQ(frame().rgb, withModel.rgb) << "nothing of the refused model is drawn";

    showSceneGroup();
    EXPECT_FALSE(sceneModelShown());
    EXPECT_EQ(frame().rgb, designed.rgb);
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(SceneModel, LoadedStateShowsItsModelOrTheGroupAndOneWithABadModelChangesNothing) {
    const TempFolder folder("phong-state-model");
    ASSERT_TRUE(folder.ok());
    std::string message;
    std::vector<std::string> warnings;
    // Each state file has its own resolution, 5, 7 and 6, so meshRes tells which of them was
    // applied last.
    const std::string withModel =
        folder.write("with.toml", "[model]\nfile = \"" + kQuad + "\"\n[mesh]\nresolution = 5\n");
    ASSERT_TRUE(loadStateFile(withModel, message, warnings)) << message;
    EXPECT_TRUE(sceneModelShown());
    EXPECT_EQ(sceneModelPath(), kQuad);

    const std::string bad =
        folder.write("bad.toml", "[model]\nfile = \"nothing.obj\"\n[mesh]\nresolution = 7\n");
    EXPECT_FALSE(loadStateFile(bad, message, warnings));
    // The relative name in the state file is looked up in that file's own folder, as the path in
    // the message shows.
    EXPECT_EQ(message, "Cannot load " + bad + ": model.file: " + folder.path() +
                           "/nothing.obj: No such file or directory");
    EXPECT_EQ(sceneModelPath(), kQuad);
    EXPECT_EQ(meshRes, 5) << "nothing of the refused state is applied";

    const std::string without = folder.write("without.toml", "[mesh]\nresolution = 6\n");
    ASSERT_TRUE(loadStateFile(without, message, warnings)) << message;
    EXPECT_FALSE(sceneModelShown()) << "a state without a model shows the scene's group";
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(SceneModel, PanelShowsWhatCameOfTheLastLoadInItsModelSection) {
    PanelDriver panel;
    panel.frame({0.0f, 0.0f});
    const std::string missing = std::string(PHONG_FIXTURE_DIR) + "/model/missing.obj";
    // The captured text is dropped here, because this test reads the message from the panel.
    captureStderr([&missing] { loadModelFromWindow(missing); });
    // The section opens and comes into sight at the next frame.
    panel.frame({0.0f, 0.0f});
    std::string text = panel.frame({0.0f, 0.0f});
    EXPECT_NE(text.find("The model stays as it was: " + missing + ": No such file or directory"),
              std::string::npos)
        << text;
    // No model was loaded before the refused one, so the group is still what is shown.
    EXPECT_NE(text.find("Shown: the scene's group"), std::string::npos) << text;

    captureStdout([] { loadModelFromWindow(kQuad); });
    panel.frame({0.0f, 0.0f});
    text = panel.frame({0.0f, 0.0f});
    EXPECT_NE(text.find("Loaded the model quad.obj: 2 triangles"), std::string::npos) << text;
    EXPECT_NE(text.find("Shown: " + kQuad), std::string::npos) << text;
    EXPECT_EQ(drainGlErrors(), 0);
}
