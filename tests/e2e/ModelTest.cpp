// A learner's model in the real program: given on the command line it stands on the floor in
// place of the animated group, lit with its materials and its texture upright, while the rest
// of the scene stays as designed; a model that cannot be drawn is refused before anything starts.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "LightingReference.h"
#include "PngFile.h"
#include "ScenePixels.h"
#include "TempFolder.h"
#include "commandline/CommandLine.h"
#include "scene/SceneLights.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

const std::string kQuad = std::string(PHONG_FIXTURE_DIR) + "/model/quad.obj";
const std::string kSpider = "/usr/share/assimp/models/OBJ/spider.obj";

// The fixture's unit square, scaled to the group's height of 4 and stood on the floor with its
// centre line on the group's, x from -4.5 to -0.5, at z = -2.5; the animation paused at phase 0.
Vector3 quadPoint(double u, double v) {
    return {-4.5 + 4.0 * u, 4.0 * v, -2.5};
}

// The lines of the output that start with the text.
std::vector<std::string> linesStartingWith(const std::string& out, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(start, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

class ModelOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        ASSERT_TRUE(shots.ok());
    }

    // The picture of the third frame with the animation paused, filled and lit per fragment.
    Image picture(const Arguments& more, const std::string& name, std::string* errors = nullptr) {
        Arguments arguments = {"--keys", "rwp", "--frames", "3", "--screenshot", shots.file(name)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const auto demo = runDemoToEnd(display.name(), arguments);
        EXPECT_EQ(demo->exitStatus(), 0) << demo->stderrText();
        EXPECT_EQ(demo->stdoutText().find("OpenGL ERROR"), std::string::npos);
        if (errors != nullptr) {
            *errors = demo->stderrText();
        }
        return loadPng(shots.file(name));
    }

    VirtualDisplay display;
    TempFolder shots{"phong-model"};
    ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
};

}  // namespace

TEST_F(ModelOnDisplay, TexturedQuadStandsInTheGroupsPlaceUprightAndTheFloorStaysAsDesigned) {
    const Image scene = picture({}, "scene.png");
    std::string errors;
    const Image model = picture({"--model", kQuad}, "quad.png", &errors);
    ASSERT_GT(model.width, 0);
    EXPECT_EQ(errors, "");

    // The checker's rows are stored from the top: red, green over blue, white. Texture
    // coordinate v grows upwards, so red stands at the top left.
    const struct {
        double u, v;
        const char* texel;
        bool red, green, blue;
    } quarters[] = {
        {0.25, 0.75, "red", true, false, false},
        {0.75, 0.75, "green", false, true, false},
        {0.25, 0.25, "blue", false, false, true},
        {0.75, 0.25, "white", true, true, true},
    };
    for (const auto& quarter : quarters) {
        SCOPED_TRACE(quarter.texel);
        int x = 0, y = 0;
        camera.pixelOf(quadPoint(quarter.u, quarter.v), x, y);
        const Rgb pixel = model.at(x, y);
        const bool lit[3] = {pixel.r > 20, pixel.g > 20, pixel.b > 20};
        EXPECT_EQ(lit[0], quarter.red) << pixel.r << " " << pixel.g << " " << pixel.b;
        EXPECT_EQ(lit[1], quarter.green) << pixel.r << " " << pixel.g << " " << pixel.b;
        EXPECT_EQ(lit[2], quarter.blue) << pixel.r << " " << pixel.g << " " << pixel.b;
    }
    // The floor in front, the ripple surface and the markers are drawn as without the model.
    expectFloorMatches(model, camera, startLighting(camera), "with the model");
    int markerX = 0, markerY = 0;
    camera.pixelOf(kLightStartPositions[0], markerX, markerY);
    EXPECT_TRUE(sameColour(model.at(markerX, markerY), scene.at(markerX, markerY)));
    int rippleX = 0, rippleY = 0;
    camera.pixelOf({2.5, 0.8, 2.5}, rippleX, rippleY);
    EXPECT_TRUE(sameColour(model.at(rippleX, rippleY), scene.at(rippleX, rippleY)));
    EXPECT_GT(differingPixels(scene, model), 1000);
}

TEST_F(ModelOnDisplay, TestModelWithJpegTexturesIsDrawnWithoutThemAndSaysSo) {
    struct stat info;
    ASSERT_EQ(stat(kSpider.c_str(), &info), 0) << "install assimp-testmodels (scripts/test does)";
    const Image scene = picture({}, "scene.png");
    std::string errors;
    const Image spider = picture({"--model", kSpider}, "spider.png", &errors);
    EXPECT_NE(errors.find("phong-demo: --model '" + kSpider + "': the texture "),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("is a JPEG image, which is not read"), std::string::npos) << errors;
    // Something stands where the group's ring was, and the floor in front is as designed.
    EXPECT_GT(differingPixels(scene, spider), 1000);
    expectFloorMatches(spider, camera, startLighting(camera), "with the spider");
}

TEST(ModelRefusal, BadModelIsOneLineOnStandardErrorAndStatusTwo) {
    const TempFolder folder("phong-bad-model");
    ASSERT_TRUE(folder.ok());
    const std::string index = folder.write("index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n");
    const std::string nan = folder.write("nan.obj", "v 0 nan 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::string empty = folder.write("empty.obj", "v 0 0 0\n");
    const std::string fifo = folder.file("fifo.obj");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = folder.file("missing.obj");
    const struct {
        std::string path;
        std::string fault;
    } cases[] = {
        {index, index + ", line 4: vertex index 4 is past the last vertex (3 defined)"},
        {nan, nan + ", line 1: 'nan' is not a finite number of single precision"},
        {empty, empty + ", line 1: the end, and not one face"},
        {fifo, fifo + ": it is a FIFO, not a regular file"},
        {folder.path(), folder.path() + ": it is a folder, not a regular file"},
        {missing, missing + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Without a display: a program that got as far as GLFW would say so.
        DemoProcess demo("", PHONG_BUILD_DIR, {}, {"--model", c.path, "--frames", "1"});
        ASSERT_TRUE(demo.waitForExit());
        EXPECT_EQ(demo.exitStatus(), 2);
        EXPECT_EQ(demo.stdoutText(), "");
        EXPECT_EQ(demo.stderrText(),
                  "phong-demo: --model '" + c.path + "': " + c.fault + "; " + usageLine() + "\n");
    }
}

TEST_F(ModelOnDisplay, ProbeNamesTheMaterialAndTheTexelAndComputesTheTexturedColour) {
    const struct {
        const char* what;
        Arguments arguments;
        const char* mode;
    } runs[] = {
        {"Phong", {"--keys", "rwp"}, "Phong shading, view lit"},
        {"Gouraud", {"--keys", "rw"}, "Gouraud shading, view lit"},
        {"split, its left side",
         {"--keys", "rw", "--split", "p"},
         "Gouraud shading, view lit, left side"},
    };
    const struct {
        double u, v;
        const char* texel;
    } quarters[] = {
        {0.25, 0.75, "texel 0,0 of checker.png (1.0000, 0.0000, 0.0000)"},
        {0.75, 0.75, "texel 1,0 of checker.png (0.0000, 1.0000, 0.0000)"},
        {0.25, 0.25, "texel 0,1 of checker.png (0.0000, 0.0000, 1.0000)"},
        {0.75, 0.25, "texel 1,1 of checker.png (1.0000, 1.0000, 1.0000)"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        Arguments arguments = run.arguments;
        arguments.insert(arguments.end(), {"--model", kQuad, "--frames", "2"});
        for (const auto& quarter : quarters) {
            int x = 0, y = 0;
            camera.pixelOf(quadPoint(quarter.u, quarter.v), x, y);
            arguments.insert(arguments.end(),
                             {"--probe", std::to_string(x) + "," + std::to_string(y)});
        }
        const auto demo = runDemoToEnd(display.name(), arguments);
        ASSERT_EQ(demo->exitStatus(), 0) << demo->stderrText();
        const std::string out = demo->stdoutText();
        const std::vector<std::string> heads = linesStartingWith(out, "probe ");
        const std::vector<std::string> texels = linesStartingWith(out, "  texel ");
        ASSERT_EQ(heads.size(), 8u) << out;
        ASSERT_EQ(texels.size(), 4u) << out;
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(quarters[i].texel);
            EXPECT_NE(
                heads[2 * i].find(": model quad.obj, material checker, " + std::string(run.mode)),
                std::string::npos)
                << heads[2 * i];
            EXPECT_EQ(texels[i], std::string("  ") + quarters[i].texel);
            // The drawn colour is the lit colour times the texel, as the probe computes it.
            double drawn[3], computed[3];
            ASSERT_EQ(
                std::sscanf(heads[2 * i + 1].c_str(),
                            "probe %*d,%*d drawn %lf %lf %lf computed %lf %lf %lf", &drawn[0],
                            &drawn[1], &drawn[2], &computed[0], &computed[1], &computed[2]),
                6)
                << heads[2 * i + 1];
            for (int c = 0; c < 3; ++c) {
                EXPECT_LE(std::fabs(drawn[c] - computed[c]), 2.0 / 255.0) << heads[2 * i + 1];
            }
            EXPECT_GT(*std::max_element(computed, computed + 3), 0.05) << "lit, not black";
        }
    }
}

TEST_F(ModelOnDisplay, StateFileRecordsTheModelFromItsFolderAndShowsItAgain) {
    const std::string states = shots.file("states");
    ASSERT_EQ(mkdir(states.c_str(), 0700), 0);
    const std::string saved = states + "/quad.toml";
    const Image shown = picture({"--model", kQuad, "--save-state", saved}, "shown.png");
    // The path is written from the state file's folder, and leads from there to the model.
    const std::string text = readWholeFile(saved);
    const std::string field = "[model]\nfile = \"";
    const size_t start = text.find(field);
    ASSERT_NE(start, std::string::npos) << text;
    const size_t from = start + field.size();
    const std::string written = text.substr(from, text.find('"', from) - from);
    EXPECT_NE(written.front(), '/') << written;
    EXPECT_TRUE(std::filesystem::equivalent(states + "/" + written, kQuad)) << written;

    const auto again = runDemoToEnd(display.name(), {"--state", saved, "--frames", "1",
                                                     "--screenshot", shots.file("again.png")});
    EXPECT_EQ(again->exitStatus(), 0) << again->stderrText();
    EXPECT_TRUE(loadPng(shots.file("again.png")) == shown) << "the state draws the model again";

    const std::string bad = shots.write("states/bad.toml", "[model]\nfile = \"missing.obj\"\n");
    DemoProcess refused("", PHONG_BUILD_DIR, {}, {"--state", bad, "--frames", "1"});
    ASSERT_TRUE(refused.waitForExit());
    EXPECT_EQ(refused.exitStatus(), 2);
    EXPECT_EQ(refused.stderrText(), "phong-demo: --state '" + bad + "': model.file: " + states +
                                        "/missing.obj: No such file or directory; " + usageLine() +
                                        "\n");
}
