// The error view on the real window, its whole text copied as a learner copies it: for each
// kind of fault in "Lumora.glsl", at start-up and saved over a running program, the first fault
// with the file's full path, its line, the source line and a caret under the column; a reload
// that would draw nothing refused with the missing name on standard error; the picture kept
// around the view, and exactly the picture of before once a good file is saved again and the
// view has gone; the view's text, selected, takes the keys until Escape leaves it.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "panel/Panel.h"
#include "shader_reload/ShaderReload.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>

namespace {

std::string edited(const std::string& text, const char* pattern, const char* replacement) {
    const std::string result = std::regex_replace(text, std::regex(pattern), replacement);
    EXPECT_NE(result, text) << "the shipped file has no " << pattern;
    return result;
}

// The line (from 1) and column (from 1) of the first place where the mark stands in the text.
struct Place {
    int line = 0;
    int column = 0;
    std::string sourceLine;
};
Place placeOf(const std::string& text, const std::string& mark) {
    Place place;
    const size_t at = text.find(mark);
    EXPECT_NE(at, std::string::npos) << mark;
    if (at == std::string::npos) {
        return place;
    }
    const size_t lineStart =
        text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    place.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    place.column = static_cast<int>(at - lineStart) + 1;
    place.sourceLine = text.substr(lineStart, text.find('\n', at) - lineStart);
    return place;
}

struct FaultCase {
    const char* name;
    std::string (*file)();    // the faulty shader file
    const char* mark;         // the text at the line and column that the view must show
    const char* firstLine;    // the first line of the first fault
    const char* refusedSays;  // what a refused reload adds on standard error, "" for nothing
};

std::string readerFault() {
    return edited(shippedShaderFile(), "(\n#beginglsl fragmentshader fragmentShader_PhongGouraud)",
                  "\n#endglsl$1");
}
std::string compileFault() {
    return edited(shippedShaderFile(), R"(return clamp\(color,)", "return clamp(colr,");
}
// The Gouraud vertex shader declares and calls a function that no block defines.
std::string linkFault() {
    const std::string declared =
        std::regex_replace(shippedShaderFile(), std::regex(R"(vec3 calcPhongLighting\()"),
                           "vec3 calcPhongLight(", std::regex_constants::format_first_only);
    return edited(declared, R"(litColor = calcPhongLighting\()", "litColor = calcPhongLight(");
}
std::string layoutFault() {
    return edited(shippedShaderFile(), R"(\bEnableDiffuse\b)", "EnableDiffuseTerm");
}
std::string uniformFault() {
    return edited(shippedShaderFile(), R"(\bmodelviewMatrix\b)", "modelViewMatrix");
}
std::string attributeFault() {
    return edited(shippedShaderFile(), R"(location = 0\) in vec3 vertPosition)",
                  "location = 9) in vec3 vertPosition");
}

const FaultCase kFaults[] = {
    {"Reader", readerFault, "#endglsl\n#beginglsl fragmentshader fragmentShader_PhongGouraud",
     "The shader file's blocks are not well formed:", ""},
    {"Compile", compileFault, "colr",
     "A shader does not compile (the vertex shader of the "
     "Gouraud program):",
     ""},
    {"Link", linkFault, "calcPhongLight(", "A program does not link (the Gouraud program):", ""},
    {"Layout", layoutFault, "phGlobal {",
     "A uniform block does not match what the lighting "
     "records write (the Gouraud program):",
     ""},
    {"MissingUniform", uniformFault, "modelViewMatrix;",
     "A shader program lacks what every draw "
     "sets (the Gouraud program):",
     "reloadShaders: Gouraud program: There is no uniform mat4 modelviewMatrix, for each "
     "object's model-view matrix, sent at every draw (there is a mat4 modelViewMatrix, which "
     "nothing sets).\n"},
    {"MovedAttribute", attributeFault, "vertPosition;",
     "A shader program lacks what every "
     "draw sets (the Gouraud program):",
     "reloadShaders: Gouraud program: The vertex input vertPosition is at location 9, which "
     "nothing feeds (0 to 8 are fed).\n"},
};

// The error view's whole text as a learner takes it: its first fault selected and copied
// (Control+A, Control+C), then its "Copy all" button, found below the first fault's lines and
// the header of the further messages when there are any; the clipboard read as a paste reads
// it. The view stands at its start place in an 800 by 600 window, the panel hidden.
std::string copiedErrorView(DemoProcess& demo) {
    // Does what copies, until the clipboard holds something other than `before` or the deadline
    // passes: a press that reaches the library while its view is still being placed can miss.
    const auto copy = [&demo](const std::function<bool()>& act, const std::string& before) {
        std::string text;
        waitUntil([&] {
            if (!act()) {
                return false;
            }
            return waitUntil(
                [&] {
                    text = demo.clipboardText(1.0);
                    return !text.empty() && text != before;
                },
                3.0);
        });
        return text;
    };
    // At scale 1: the title bar (19 units), the padding (8), the headline's one line (13) and
    // the spacing below an item (4); a text box is 13 a line and 3 above and below it, a button
    // or a header 19 high.
    const PanelRect view = errorViewStartPlace(1.0f, 800.0f, 600.0f, false);
    const int boxTop = static_cast<int>(view.y) + 19 + 8 + 13 + 4;
    const std::string firstFault = copy(
        [&] {
            return demo.movePointer(400, boxTop + 9) && demo.waitUntilDrawn(2) && demo.click() &&
                   demo.waitUntilDrawn(2) && demo.pressKey("ctrl+a") && demo.pressKey("ctrl+c");
        },
        "");
    EXPECT_FALSE(firstFault.empty()) << "the first fault was not copied";
    const int lines = static_cast<int>(std::count(firstFault.begin(), firstFault.end(), '\n')) +
                      (firstFault.empty() || firstFault.back() != '\n' ? 1 : 0);
    int row = boxTop + 13 * lines + 6 + 4 + 9;
    // The header of the further messages spans the view; the button is a word wide.
    const Rgb wide = demo.grabNextFrame().at(static_cast<int>(view.x + view.width / 2), row);
    if (wide.b > wide.r + 40) {
        row += 19 + 4;
    }
    const std::string whole =
        firstFault.empty()
            ? std::string()
            : copy(
                  [&] {
                      return demo.movePointer(static_cast<int>(view.x) + 8 + 12, row) &&
                             demo.waitUntilDrawn(2) && demo.click();
                  },
                  firstFault);
    EXPECT_FALSE(whole.empty()) << "Copy all, at row " << row << ", copied nothing";
    demo.movePointer(400, 590);
    demo.waitUntilDrawn(2);
    return whole;
}

class ErrorViewFault : public ::testing::TestWithParam<FaultCase> {
protected:
    // Expects the view's first fault to point at the mark in the file.
    void expectPointsAt(const std::string& text, const std::string& file, const FaultCase& c,
                        const std::string& path) {
        const Place place = placeOf(file, c.mark);
        const std::string number = std::to_string(place.line);
        const std::string expected = std::string(c.firstLine) + "\n";
        EXPECT_NE(text.find("\n\n" + expected), std::string::npos) << text;
        EXPECT_NE(
            text.find(path + ", line " + number + ", column " + std::to_string(place.column)),
            std::string::npos)
            << text;
        EXPECT_NE(text.find("  " + number + " | " + place.sourceLine + "\n" + "  " +
                            std::string(number.size(), ' ') + " | " +
                            std::string(place.column - 1, ' ') + "^\n"),
                  std::string::npos)
            << text;
    }

    VirtualDisplay display;
};

}  // namespace

TEST_P(ErrorViewFault, AtStartUpPointsAtTheFaultsLineAndColumn) {
    const FaultCase& c = GetParam();
    ASSERT_TRUE(display.ok());
    TempFolder folder("phong-error-view");
    ASSERT_TRUE(folder.ok());
    const std::string file = c.file();
    const std::string path = folder.write("Lumora.glsl", file);
    DemoProcess demo(display.name(), folder.path());
    ASSERT_TRUE(demo.waitForWindow());
    const std::string text = copiedErrorView(demo);
    expectPointsAt(text, file, c, path);
    // At start-up the designed console stays: nothing is refused there.
    EXPECT_EQ(demo.stderrText().find("reloadShaders:"), std::string::npos);
    EXPECT_EQ(demo.stop(), 0);
}

TEST_P(ErrorViewFault, SavedOverARunningProgramKeepsThePictureAndGoesAtTheNextGoodSave) {
    const FaultCase& c = GetParam();
    ASSERT_TRUE(display.ok());
    TempFolder folder("phong-error-view");
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.write("Lumora.glsl", shippedShaderFile());
    DemoProcess demo(display.name(), folder.path());
    ASSERT_TRUE(demo.waitForWindow());
    ASSERT_TRUE(demo.pressKey("r"));  // a still picture
    const Image before = demo.grabNextFrame();

    const std::string file = c.file();
    folder.write("incoming", file);
    ASSERT_EQ(std::rename(folder.file("incoming").c_str(), path.c_str()), 0);
    ASSERT_TRUE(demo.waitForStderr(kShadersKeptMessage)) << demo.stderrText();
    ASSERT_GT(differingPixels(demo.grabWhen([&](const Image& frame) {
                  return differingPixels(frame, before) > 0;
              }),
                              before),
              0)
        << "the view came";
    const std::string text = copiedErrorView(demo);
    expectPointsAt(text, file, c, path);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "This version of the shader file is not in use: the picture is drawn with the "
              "shaders of the last good load.");
    // Only a reload that would draw nothing says more than the designed messages.
    const std::string errors = demo.stderrText();
    if (*c.refusedSays != '\0') {
        EXPECT_NE(errors.find(c.refusedSays), std::string::npos) << errors;
    } else {
        EXPECT_EQ(errors.find("reloadShaders: Gouraud"), std::string::npos) << errors;
    }
    const Image kept = demo.grabNextFrame();
    EXPECT_EQ(outsideErrorView(kept), outsideErrorView(before)) << "the last good shaders draw";
    EXPECT_GT(differingPixels(kept, before), 0) << "the view is in the window";

    folder.write("incoming", shippedShaderFile());
    ASSERT_EQ(std::rename(folder.file("incoming").c_str(), path.c_str()), 0);
    ASSERT_TRUE(demo.waitForStdout(kShadersReloadedMessage));
    EXPECT_EQ(demo.grabWhen([&](const Image& frame) { return frame == before; }), before)
        << "the view has gone, the picture is as before";
    EXPECT_EQ(demo.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(, ErrorViewFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ErrorViewMissingFile, NamesTheWorkingFolderAndHowToStartTheProgram) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    TempFolder work("phong-no-shaders");
    ASSERT_TRUE(work.ok());
    DemoProcess demo(display.name(), work.path());
    ASSERT_TRUE(demo.waitForWindow());
    const std::string text = copiedErrorView(demo);
    EXPECT_EQ(text.substr(0, text.find("\nFurther")),
              "No shaders could be built: the scene is drawn with none.\n\n"
              "There is no Lumora.glsl in the working folder " +
                  work.path() +
                  ".\n"
                  "The program reads its shaders from the folder it is started in, and reads "
                  "no other file in its place.\n"
                  "The program's own folder holds one: start it there,\n"
                  "  cd " PHONG_BUILD_DIR " && ./phong-demo\n")
        << text;
    EXPECT_NE(text.find("\n  Consequence: the vertex shader of the Gouraud program: The file "
                        "has no block named vertexShader_PhongGouraud.\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(demo.stop(), 0);
}

// The error view's text, selected to be copied, takes the keys as a text field of the panel
// does: the first Escape leaves it, and only the next one quits.
TEST(ErrorViewText, SelectedItTakesTheKeysAndEscapeLeavesItBeforeQuitting) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    TempFolder folder("phong-error-view");
    ASSERT_TRUE(folder.ok());
    // Only the Gouraud program fails: the Phong program draws the scene.
    folder.write(
        "Lumora.glsl",
        std::regex_replace(shippedShaderFile(), std::regex(R"(vec4\(litColor, 1\.0\))"),
                           "vec4(litColr, 1.0)", std::regex_constants::format_first_only));
    DemoProcess demo(display.name(), folder.path(), {}, {"--keys", "rwp"});
    ASSERT_TRUE(demo.waitForWindow());
    // Inside the first fault's text: below the view's title bar (19 units), its padding (8) and
    // the one line of its headline (17).
    const PanelRect view = errorViewStartPlace(1.0f, 800.0f, 600.0f, false);
    ASSERT_TRUE(demo.movePointer(400, static_cast<int>(view.y) + 19 + 8 + 17 + 20));
    ASSERT_TRUE(demo.waitUntilDrawn(2));
    ASSERT_TRUE(demo.click());
    ASSERT_TRUE(demo.movePointer(400, 590));
    const Image selected = demo.grabNextFrame();

    ASSERT_TRUE(demo.pressKey("w"));
    EXPECT_EQ(outsideErrorView(demo.grabNextFrame()), outsideErrorView(selected))
        << "the key went to the view's text";
    ASSERT_TRUE(demo.pressKey("Escape"));
    ASSERT_TRUE(demo.waitUntilDrawn(2)) << "Escape left the text and did not quit";
    ASSERT_TRUE(demo.pressKey("w"));
    EXPECT_GT(differingPixels(outsideErrorView(demo.grabNextFrame()), outsideErrorView(selected)),
              1000)
        << "then the keys work the scene";
    EXPECT_EQ(demo.stop(), 0);
}
