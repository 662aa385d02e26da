// Editing "Lumora.glsl" while the real program runs: a save shows in the picture as the
// lighting model predicts, a broken save prints what start-up prints for it and keeps the
// picture, the next good save is picked up, F5 reloads what no watch can see, and the switches,
// the view and the lights set by keys survive every reload.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "shader_reload/ShaderReload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace {

// The diffuse terms switched off in the lighting code: the picture the model gives with
// EnableDiffuse false.
std::string withoutDiffuse(const std::string& file) {
    return replaced(file, "t.diffuse = EnableDiffuse ?", "t.diffuse = false ?");
}

// The highlights switched off by a test that no N.L passes, in as many bytes as before: the
// picture the model gives with EnableSpecular false.
std::string withoutSpecular(const std::string& file) {
    return replaced(file, "NdotL > 0.0) {", "NdotL > 9.0) {");
}

// The ambient terms, global and per light, switched off: the picture the model gives with
// EnableAmbient false.
std::string withoutAmbient(std::string file) {
    const std::string from = "EnableAmbient ?";
    size_t edits = 0;
    for (size_t at = file.find(from); at != std::string::npos; at = file.find(from, at)) {
        file.replace(at, from.size(), "false ?");
        ++edits;
    }
    EXPECT_EQ(edits, 2u) << "the global and the per-light ambient term";
    return file;
}

// A line that no compiler accepts, in the lighting code of both programs.
std::string broken(const std::string& file) {
    return replaced(file, "    return clamp(color, 0.0, 1.0);",
                    "    this is no GLSL at all\n    return clamp(color, 0.0, 1.0);");
}

enum class SaveStyle { InPlace, WriteThenRename };

// Saves as an editor does: over the old file's bytes, or into a new file renamed over the name.
void save(const std::string& path, const std::string& text, SaveStyle style) {
    const std::string target = style == SaveStyle::InPlace ? path : path + ".new";
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << target;
    }
    if (style == SaveStyle::WriteThenRename) {
        ASSERT_EQ(std::rename(target.c_str(), path.c_str()), 0) << path;
    }
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// What standard error holds when the program starts beside this shader file.
std::string startupErrors(const VirtualDisplay& display, const std::string& shaderFile) {
    TempFolder folder("phong-reload-start");
    folder.write("Lumora.glsl", shaderFile);
    DemoProcess demo(display.name(), folder.path(), {}, {"--frames", "1"});
    EXPECT_TRUE(demo.waitForExit());
    return demo.stderrText();
}

// The real program started in a folder of its own with the shipped shader file, in Phong fill
// mode, the animation stopped, the halfway vector on, light 2 off and the view turned left.
class LiveShaderEdit : public SceneWindow {
protected:
    virtual std::optional<std::string> initialFile() const { return shippedShaderFile(); }

    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        if (const std::optional<std::string> file = initialFile()) {
            folder.write("Lumora.glsl", *file);
        }
        workDir = folder.path();
        SceneWindow::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const char* key : {"r", "w", "p", "shift+h", "2", "Left"}) {
            ASSERT_TRUE(demo().pressKey(key)) << key;
        }
        ASSERT_TRUE(demo().waitUntilDrawn());
        outputBeforeEdits = demo().stdoutText().size();
        scene.global.UseHalfwayVector = true;
        scene.lights[1].IsEnabled = false;
    }
    void TearDown() override {
        SceneWindow::TearDown();
        if (program) {
            const std::string output = demo().stdoutText();
            EXPECT_EQ(output.find("OpenGL ERROR", outputBeforeEdits), std::string::npos) << output;
        }
    }

    // Waits for the count of reloads that succeeded and of those that failed, then for the
    // frames that follow, and returns the picture.
    Image afterReloads(size_t reloaded, size_t kept) {
        EXPECT_TRUE(waitUntil([&] {
            return occurrences(demo().stdoutText(), kShadersReloadedMessage) >= reloaded &&
                   occurrences(demo().stderrText(), kShadersKeptMessage) >= kept;
        })) << demo().stdoutText()
            << demo().stderrText();
        EXPECT_EQ(occurrences(demo().stdoutText(), kShadersReloadedMessage), reloaded);
        EXPECT_EQ(occurrences(demo().stderrText(), kShadersKeptMessage), kept);
        return demo().grabNextFrame();
    }

    TempFolder folder{"phong-reload"};
    const std::string shaderFile = folder.file("Lumora.glsl");
    size_t outputBeforeEdits = 0;  // what standard output held when the edits began
    // The camera after one Left, and the lights as the keys left them, in its eye space.
    const ReferenceCamera turned =
        programCamera(kStartElevation, azimuthTurnedLeft(kStartAzimuth));
    SceneLighting scene = startLighting(turned);
};

class LiveShaderSave : public LiveShaderEdit, public ::testing::WithParamInterface<SaveStyle> {};

}  // namespace

TEST_P(LiveShaderSave, ShowsEachEditKeepsThePictureOfABrokenOneAndPicksUpTheMend) {
    const SaveStyle style = GetParam();
    const Image before = demo().grab();
    expectFloorMatches(before, turned, scene, "before any edit");

    save(shaderFile, withoutDiffuse(shippedShaderFile()), style);
    const Image edited = afterReloads(1, 0);
    EXPECT_GT(differingPixels(before, edited), 1000);
    SceneLighting withoutDiffuseTerms = scene;
    withoutDiffuseTerms.global.EnableDiffuse = false;
    expectFloorMatches(edited, turned, withoutDiffuseTerms, "diffuse terms edited out");

    // The reload prints exactly what a start with the broken file prints, then its own line.
    const std::string brokenFile = broken(withoutDiffuse(shippedShaderFile()));
    const std::string errorsBefore = demo().stderrText();
    save(shaderFile, brokenFile, style);
    const Image kept = afterReloads(1, 1);
    EXPECT_EQ(outsideErrorView(kept), outsideErrorView(edited))
        << "a broken edit keeps the last good picture around the error view";
    EXPECT_GT(differingPixels(kept, edited), 0) << "the error view shows the fault";
    EXPECT_EQ(demo().stderrText(),
              errorsBefore + startupErrors(display, brokenFile) + kShadersKeptMessage);

    save(shaderFile, withoutDiffuse(shippedShaderFile()), style);
    EXPECT_EQ(afterReloads(2, 1), edited) << "the mended file is picked up";

    // The keys go on acting on the new programs' buffer.
    withoutDiffuseTerms.lights[1].IsEnabled = true;
    expectFloorMatches(after("2"), turned, withoutDiffuseTerms, "light 2 on again");
}

INSTANTIATE_TEST_SUITE_P(, LiveShaderSave,
                         ::testing::Values(SaveStyle::InPlace, SaveStyle::WriteThenRename),
                         [](const ::testing::TestParamInfo<SaveStyle>& info) {
                             return info.param == SaveStyle::InPlace ? "InPlace"
                                                                     : "WriteThenRename";
                         });

// An edit through a second name of the file, in another folder, with its time stamp put back:
// neither the folder's events nor a look at the name can tell, so only F5 brings it in.
TEST_F(LiveShaderEdit, F5ReloadsAnEditThatNothingElseCanSee) {
    const Image before = demo().grab();
    TempFolder elsewhere("phong-reload-alias");
    const std::string alias = elsewhere.file("same-file.glsl");
    ASSERT_EQ(link(shaderFile.c_str(), alias.c_str()), 0);
    struct stat status;
    ASSERT_EQ(stat(alias.c_str(), &status), 0);

    const std::string edit = withoutSpecular(shippedShaderFile());
    ASSERT_EQ(edit.size(), shippedShaderFile().size());
    save(alias, edit, SaveStyle::InPlace);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, alias.c_str(), times, 0), 0);
    struct stat edited;
    ASSERT_EQ(stat(shaderFile.c_str(), &edited), 0);
    ASSERT_EQ(edited.st_size, status.st_size);
    ASSERT_EQ(edited.st_mtim.tv_sec, status.st_mtim.tv_sec);
    ASSERT_EQ(edited.st_mtim.tv_nsec, status.st_mtim.tv_nsec);

    // A second of frames later (four looks of the watch), nothing has been reloaded.
    ASSERT_TRUE(demo().waitUntilDrawn(60));
    EXPECT_EQ(demo().stdoutText().find(kShadersReloadedMessage), std::string::npos);
    EXPECT_EQ(demo().grab(), before);

    ASSERT_TRUE(demo().pressKey("F5"));
    const Image reloaded = afterReloads(1, 0);
    EXPECT_GT(differingPixels(before, reloaded), 100) << "the highlights are gone";
    SceneLighting withoutHighlights = scene;
    withoutHighlights.global.EnableSpecular = false;
    expectFloorMatches(reloaded, turned, withoutHighlights, "specular terms edited out");

    // F5 on an unchanged file builds the same programs again.
    ASSERT_TRUE(demo().pressKey("F5"));
    EXPECT_EQ(afterReloads(2, 0), reloaded);
}

namespace {
class LiveShaderEditWithoutFile : public LiveShaderEdit {
protected:
    std::optional<std::string> initialFile() const override { return std::nullopt; }
};
}  // namespace

// Without a shader file there are no programs and no uniform buffer; the first good save
// brings both, and the switches pressed meanwhile apply to them.
TEST_F(LiveShaderEditWithoutFile, TheFirstSaveBringsThePicture) {
    EXPECT_EQ(occurrences(demo().stderrText(), kShadersKeptMessage), 0u);
    save(shaderFile, shippedShaderFile(), SaveStyle::WriteThenRename);
    expectFloorMatches(afterReloads(1, 0), turned, scene, "after the first save");
    // Every frame without programs raised OpenGL errors; none follows the reload.
    outputBeforeEdits = demo().stdoutText().find(kShadersReloadedMessage);
}

// A hundred saves in a few seconds, of good and broken files in both styles, each followed by
// a key; the keys come in pairs that cancel, so the switches end as they began. However the
// reloads fall among the saves, the picture ends as the last file draws it.
TEST_F(LiveShaderEdit, AStormOfSavesWhileKeysArePressedEndsWithTheLastFilesPicture) {
#ifdef PHONG_SANITIZE
    GTEST_SKIP() << "the storm runs in the release build";
#endif
    const std::string files[] = {
        shippedShaderFile(),
        withoutDiffuse(shippedShaderFile()),
        broken(shippedShaderFile()),
        withoutSpecular(shippedShaderFile()),
        // The last: a floor unlike that of every other file.
        withoutAmbient(shippedShaderFile()),
    };
    const char* const keys[] = {"e", "Right", "shift+m", "v", "1", "e", "Left", "m", "v", "1"};
    constexpr int kSaves = 100;
    static_assert(kSaves % 10 == 0, "every key of a pair pressed as often as the other");
    // The whole picture that the last file draws in this state, taken before the storm. The
    // wait after the storm is for this picture and no less: a refused save read just before
    // the last one leaves the last file's floor on the screen under the error view until the
    // watch's next look, and the floor alone cannot tell that frame from the end.
    SceneLighting last = scene;
    last.global.EnableAmbient = false;
    save(shaderFile, files[4], SaveStyle::WriteThenRename);
    const Image lastFilesPicture = afterReloads(1, 0);
    expectFloorMatches(lastFilesPicture, turned, last, "the last file before the storm");

    for (int i = 0; i < kSaves; ++i) {
        save(shaderFile, files[i % 5],
             i % 2 == 0 ? SaveStyle::InPlace : SaveStyle::WriteThenRename);
        ASSERT_TRUE(demo().pressKey(keys[i % 10]));
    }
    // Every key handled first, then the frames until the watch has taken the last save.
    ASSERT_TRUE(demo().waitUntilDrawn());
    const Image final =
        demo().grabWhen([&](const Image& image) { return image == lastFilesPicture; });
    expectFloorMatches(final, turned, last, "after the storm");
    EXPECT_EQ(differingPixels(final, lastFilesPicture), 0)
        << "the storm ends on another picture than the last file's, the error view of a "
           "refused save perhaps";
    EXPECT_TRUE(demo().running());

    // The programs in use are those of the last file: building them again changes nothing.
    const size_t reloads = occurrences(demo().stdoutText(), kShadersReloadedMessage);
    EXPECT_GT(reloads, 0u);
    ASSERT_TRUE(demo().pressKey("F5"));
    EXPECT_TRUE(waitUntil(
        [&] { return occurrences(demo().stdoutText(), kShadersReloadedMessage) > reloads; }));
    EXPECT_EQ(demo().grabNextFrame(), final);
}
