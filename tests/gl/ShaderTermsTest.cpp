// The running shader's own values at given points, by transform feedback of the lighting code in
// use: with the shipped file every value is the CPU model's, at one point and at three; edits
// of the file as a learner makes them show in the shader's values and not in the textbook's,
// an addition after the lights' sum in the colour alone; and a file whose lighting code the
// evaluation cannot use makes it give up, saying why once.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "GlTestContext.h"
#include "OutputCapture.h"
#include "SceneSetUp.h"
#include "ScenePixels.h"
#include "VectorExpect.h"
#include "inspect/ShaderTerms.h"
#include "lighting/phLighting.h"
#include "scene/SceneLights.h"
#include "scene/SceneMaterials.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Compares the lighting values a shader computes with those of the CPU model, at three floor
// points. Each test puts the scene or the shader file in some state first and then calls
// evaluate(), which reads the global lights as they are at that moment, runs the CPU model and
// hands its results to the shader's evaluation. The values that come back are checked within one
// tolerance. A shader file once loaded stays in use, so the fixture loads the shipped one again
// after each test.
constexpr double kFloatTolerance = 2e-5;

class ShaderTerms : public SceneTest {
protected:
    // Two of the tests leave an edited file loaded; without this reload the next test would start
    // from the edit.
    void TearDown() override {
        std::string out, errors;
        EXPECT_TRUE(reloadShadersFrom(shippedShaderFile(), out, errors)) << errors;
    }

    // The textbook and the shader at three floor points, in the material.
    struct Evaluation {
        // What evaluateShaderTerms returned. The tests assert it before they read the shader's
        // values, which mean nothing after a refusal.
        bool ran = false;
        std::vector<phLightingResult> textbook, shader;
    };
    Evaluation evaluate(const phMaterial& material) {
        Evaluation e;
        const std::vector<FloorPixel> floor = floorSamplePixels(camera);
        Vector3 P[3], N[3];
        for (int k = 0; k < 3; ++k) {
            // Takes the samples at the start, at one third and at two thirds of the list: of 10
            // samples, those at 0, 3 and 6. The list must not be empty, since index 0 is read in
            // any case.
            P[k] = floor[static_cast<size_t>(k) * floor.size() / 3].eyePoint;
            N[k] = camera.floorNormal();
            e.textbook.push_back(phEvaluateLighting(P[k], N[k], material, theGlobalLighting,
                                                    theLights, kNumLights));
        }
        // The evaluation gets a bare pointer and a count of 3, so the results must exist before
        // the call. The textbook's three are complete by then too, as they are passed in with the
        // points.
        e.shader.resize(3);
        e.ran = evaluateShaderTerms(P, N, 3, material, e.textbook.data(), e.shader.data());
        return e;
    }

    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth);
};

// Compares light by light, as many as the textbook counts. The sum and the colour are left to the
// caller, because an edit may change one without the other. The checks do not stop at a failure,
// so one run names every term that differs.
void expectSameTerms(const phLightingResult& shader, const phLightingResult& textbook,
                     const std::string& where) {
    expectWithin(shader.V, textbook.V, kFloatTolerance, where + " V");
    for (int i = 0; i < textbook.lightCount; ++i) {
        const phLightTerms& s = shader.lights[i];
        const phLightTerms& t = textbook.lights[i];
        const std::string light = where + " light " + std::to_string(i + 1);
        expectWithin(s.L, t.L, kFloatTolerance, light + " L");
        expectWithin(s.H, t.H, kFloatTolerance, light + " H");
        expectWithin(s.R, t.R, kFloatTolerance, light + " R");
        expectWithin(s.F, t.F, kFloatTolerance, light + " F");
        expectWithin(s.a, t.a, kFloatTolerance, light + " a");
        expectWithin(s.diffuse, t.diffuse, kFloatTolerance, light + " diffuse");
        expectWithin(s.s, t.s, kFloatTolerance, light + " s");
        expectWithin(s.contribution, t.contribution, kFloatTolerance, light + " contribution");
        const double scalars[][2] = {{s.att, t.att}, {s.spot, t.spot},
                                     {s.f, t.f},     {s.NdotL, t.NdotL},
                                     {s.k, t.k},     {s.highlight, t.highlight}};
        for (const auto& pair : scalars) {
            EXPECT_NEAR(pair[0], pair[1], kFloatTolerance) << light;
        }
    }
}

}  // namespace

TEST_F(ShaderTerms, TheShippedFileGivesTheTextbooksValuesUnderEverySwitch) {
    // Each state on top of the last: the halfway vector, a distant viewer, the Fresnel factor
    // on a material that has it, the spot light off.
    const struct {
        const char* what;
        // 0 presses nothing and leaves the scene as it starts.
        int key;
        int mods;
    } states[] = {
        {"the start", 0, 0},
        {"halfway", GLFW_KEY_H, GLFW_MOD_SHIFT},
        {"distant viewer", GLFW_KEY_V, 0},
        {"spot light off", GLFW_KEY_4, 0},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.what);
        if (state.key != 0) {
            pressKey(state.key, state.mods);
        }
        for (const phMaterial* material : {&materialRed, &materialYellow}) {
            // A copy, so that the Fresnel switch set here does not stay on the scene's own
            // material. Yellow gets it on and red off, so each state is tried both with and
            // without the factor.
            phMaterial withFresnel = *material;
            withFresnel.UseFresnel = material == &materialYellow;
            const Evaluation e = evaluate(withFresnel);
            ASSERT_TRUE(e.ran);
            for (size_t k = 0; k < e.shader.size(); ++k) {
                const std::string where = "point " + std::to_string(k + 1);
                expectSameTerms(e.shader[k], e.textbook[k], where);
                expectWithin(e.shader[k].colour, e.textbook[k].colour, kFloatTolerance, where);
                expectWithin(e.shader[k].sum, e.textbook[k].sum, kFloatTolerance, where);
            }
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(ShaderTerms, ALearnersEditShowsInTheShadersValuesAndNotInTheTextbooks) {
    const struct {
        const char* what;
        // The replacement works on the exact text of the shipped file, so a change of that line
        // there needs the same change here.
        const char* from;
        const char* to;
        // The shader's values of light i from the textbook's terms, for the edited terms only.
        std::function<Vector3(const phLightTerms&, int)> diffuse;
        std::function<Vector3(const phLightTerms&, int)> specular;
        Vector3 added;  // what the edit adds to the colour after the lights' sum
    } edits[] = {
        {"half-Lambert diffuse",
         "Md * max(t.NdotL, 0.0)",
         "Md * (0.5 * t.NdotL + 0.5)",
         [](const phLightTerms& t, int i) {
             // Differs from the shipped term on both sides of the surface: an NdotL of 0.6 gives
             // 0.8 instead of 0.6, and one of -0.4 gives 0.3 instead of 0.
             return (0.5 * t.NdotL + 0.5) *
                    times(Vector3(theLights[i].DiffuseColor), Vector3(materialRed.DiffuseColor));
         },
         [](const phLightTerms& t, int) { return t.s; },
         {}},
        {"a rim after the lights' sum",
         "    return clamp(color, 0.0, 1.0);",
         "    return clamp(color + vec3(0.25, 0.0, 0.0), 0.0, 1.0);",
         [](const phLightTerms& t, int) { return t.diffuse; },
         [](const phLightTerms& t, int) { return t.s; },
         {0.25, 0.0, 0.0}},
        {"a tenth of the specular exponent",
         "t.highlight = powOrOne(t.k, n);",
         "t.highlight = powOrOne(t.k, 0.1 * n);",
         [](const phLightTerms& t, int) { return t.diffuse; },
         [](const phLightTerms& t, int i) {
             // Worked out again from k, since the textbook's highlight already has the full
             // exponent in it. With k = 0.5 and an exponent of 10 the edit gives 0.5 where the
             // textbook has about 0.001. A light with NdotL at or below 0 gives no highlight,
             // whatever the exponent.
             return t.NdotL > 0.0 ? std::pow(t.k, 0.1 * materialRed.SpecularExponent) *
                                        times(Vector3(theLights[i].SpecularColor),
                                              Vector3(materialRed.SpecularColor))
                                  : Vector3();
         },
         {}},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        std::string out, errors;
        // Every edit starts from the shipped text, so the edits do not add up.
        ASSERT_TRUE(
            reloadShadersFrom(replaced(shippedShaderFile(), edit.from, edit.to), out, errors))
            << errors;
        // Must be materialRed, whose colours and exponent the expected terms above use.
        const Evaluation e = evaluate(materialRed);
        ASSERT_TRUE(e.ran);
        for (size_t k = 0; k < e.shader.size(); ++k) {
            const phLightingResult& textbook = e.textbook[k];
            // Builds the expected sum from the textbook's parts that no edit touches, with the
            // edited terms put in light by light.
            Vector3 sum = textbook.E + textbook.A;
            for (int i = 0; i < textbook.lightCount; ++i) {
                const phLightTerms& t = textbook.lights[i];
                const Vector3 diffuse = edit.diffuse(t, i);
                const Vector3 specular = edit.specular(t, i);
                expectWithin(e.shader[k].lights[i].diffuse, diffuse, kFloatTolerance,
                             "diffuse of light " + std::to_string(i + 1));
                expectWithin(e.shader[k].lights[i].s, specular, kFloatTolerance,
                             "specular of light " + std::to_string(i + 1));
                // The terms of an unused light are still compared above, but it adds nothing to
                // the sum. With f = 0.5, a = 0.1, diffuse 0.4 and specular 0.1 a used light adds
                // 0.3.
                if (t.used) {
                    sum = sum + t.f * (t.a + diffuse + specular);
                }
            }
            // Checked before the addition: the rim must not show in the sum.
            expectWithin(e.shader[k].sum, sum, kFloatTolerance, "the shader's terms' sum");
            const Vector3 colour = sum + edit.added;
            // Clamped as the shader does at its end: a red of 0.9 with the rim's 0.25 is 1.15 and
            // comes out as 1.
            expectWithin(
                e.shader[k].colour,
                {std::min(1.0, std::max(0.0, colour.x)), std::min(1.0, std::max(0.0, colour.y)),
                 std::min(1.0, std::max(0.0, colour.z))},
                kFloatTolerance, "the shader's colour");
        }
    }
    EXPECT_EQ(drainGlErrors(), 0);
}

TEST_F(ShaderTerms, LightingCodeWithoutTheFunctionOfOneLightIsNotEvaluatedAndSaysSoOnce) {
    // The lit programs do not need the function's name; the evaluation does.
    std::string file = shippedShaderFile();
    // Renames the definition and every call alike, so the file still compiles. The search can go
    // on from the same place because the new name does not contain the old one.
    for (size_t at = file.find("calcLightTerms"); at != std::string::npos;
         at = file.find("calcLightTerms", at)) {
        // 14 is the length of the old name.
        file.replace(at, 14, "lightOfTheEdit");
    }
    std::string out, errors;
    ASSERT_TRUE(reloadShadersFrom(file, out, errors)) << errors;
    Evaluation first, second;
    // Both evaluations run inside one capture, so a message repeated by the second would be seen.
    const std::string said = captureStderr([&] {
        first = evaluate(materialRed);
        second = evaluate(materialRed);
    });
    EXPECT_FALSE(first.ran);
    EXPECT_FALSE(second.ran);
    const std::string why = "the probe's shader evaluation program does not compile";
    EXPECT_NE(said.find(why), std::string::npos) << said;
    // Looks again from one character past the first find. If there was none, npos + 1 wraps to 0
    // and this check passes, leaving the failure to the one above.
    EXPECT_EQ(said.find(why, said.find(why) + 1), std::string::npos) << said;
    EXPECT_EQ(drainGlErrors(), 0);
}
