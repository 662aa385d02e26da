// The CPU lighting model, term by term, against values worked out by hand for a few simple
// arrangements of surface, light and viewer; and the views of the terms that it colours.

#include <gtest/gtest.h>

#include "lighting/phLightingModel.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace {

// The surface point looks straight at the distant viewer; the light is 5 units away, 3 up and
// 4 towards the viewer, so L = (0, 0.6, 0.8), N.L = 0.8, R = (0, -0.6, 0.8), R.V = 0.8 and, with
// H = (0, 0.6, 1.8) / sqrt(3.6), N.H squared is exactly 0.9.
const Vector3 kP{0.0, 0.0, -10.0};
const Vector3 kN{0.0, 0.0, 1.0};
const Vector3 kLightAt{0.0, 3.0, -6.0};

// Values that single precision holds exactly, so that the hand values need no rounding.
phMaterial material() {
    // Fields not set here keep phMaterial's defaults. The expected values count on UseFresnel
    // being off unless a test turns it on.
    phMaterial m;
    m.EmissiveColor = {0.25, 0.5, 0.0};
    m.AmbientColor = {0.25, 0.5, 0.75};
    m.DiffuseColor = {0.5, 0.25, 1.0};
    m.SpecularColor = {0.5, 0.5, 0.5};
    // With exponent 2 the highlight is a plain square: 0.8 * 0.8 = 0.64 from the reflected ray,
    // 0.9 from the halfway vector.
    m.SpecularExponent = 2.0f;
    return m;
}

phLight light() {
    // Attenuation, spot and directional fields are left at phLight's defaults. The attenuation
    // case relies on the constant factor being 1 there, since it sets only the linear and
    // quadratic ones.
    phLight l;
    l.IsEnabled = true;
    l.Position = kLightAt;
    l.AmbientColor = {0.5, 0.5, 0.5};
    l.DiffuseColor = {1.0, 0.5, 0.25};
    l.SpecularColor = {0.5, 1.0, 0.5};
    return l;
}

// Only the term named is switched on.
phGlobalLighting only(bool emissive, bool ambient, bool diffuse, bool specular) {
    phGlobalLighting g;
    // Set in every arrangement, but it reaches the sum only when EnableAmbient is on.
    g.GlobalAmbientColor = {0.25, 0.25, 0.25};
    // Matches the single light that Arrangement::evaluate passes.
    g.NumLights = 1;
    g.EnableEmissive = emissive;
    g.EnableAmbient = ambient;
    g.EnableDiffuse = diffuse;
    g.EnableSpecular = specular;
    return g;
}

// The tolerance leaves room for inputs such as 0.04f that single precision cannot hold exactly.
// Tests that care about the rounding itself compare with EXPECT_EQ instead.
void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

// Starts with every term off, so a test sees only what it switches on. Each instance builds its
// own copies, and changes made by one case cannot leak into the next.
struct Arrangement {
    Vector3 P = kP;
    Vector3 N = kN;
    phMaterial m = material();
    phGlobalLighting g = only(false, false, false, false);
    phLight l = light();

    // The one light is handed over as an array of length 1, so a case that raises NumLights must
    // not go through here expecting more lights.
    phLightingResult evaluate() const { return phEvaluateLighting(P, N, m, g, &l, 1); }
};

struct SumCase {
    const char* what;
    // Changes a fresh Arrangement in place before it is evaluated.
    std::function<void(Arrangement&)> set;
    Vector3 sum;
};

}  // namespace

// Diffuse is Md * Ld * N.L per channel: 0.5 * 1 * 0.8 = 0.4, 0.25 * 0.5 * 0.8 = 0.1, 1 * 0.25 *
// 0.8 = 0.2. Specular is Ms * Ls * highlight: 0.5 * 0.5 * 0.64 = 0.16 in red and blue, 0.5 * 1 *
// 0.64 = 0.32 in green. Later cases scale these same numbers.
TEST(LightingModel, EachTermAndFactorAddsWhatTheFormulaGives) {
    const double halfway = 0.9;  // (N.H)^2
    const SumCase cases[] = {
        {"emissive alone", [](Arrangement& a) { a.g.EnableEmissive = true; }, {0.25, 0.5, 0.0}},
        // Global ambient 0.25 times Ma, plus the light's ambient 0.5 times Ma.
        {"ambient: global and the light's",
         [](Arrangement& a) { a.g.EnableAmbient = true; },
         {0.1875, 0.375, 0.5625}},
        {"diffuse, N.L = 0.8", [](Arrangement& a) { a.g.EnableDiffuse = true; }, {0.4, 0.1, 0.2}},
        {"specular from the reflected ray, (R.V)^2 = 0.64",
         [](Arrangement& a) { a.g.EnableSpecular = true; },
         {0.16, 0.32, 0.16}},
        {"specular from the halfway vector",
         [](Arrangement& a) {
             a.g.EnableSpecular = true;
             a.g.UseHalfwayVector = true;
         },
         {0.25 * halfway, 0.5 * halfway, 0.25 * halfway}},
        {"exponent 0 takes the highlight as 1",
         [](Arrangement& a) {
             a.g.EnableSpecular = true;
             // Anything to the power 0 is 1, which leaves Ms * Ls = (0.25, 0.5, 0.25).
             a.m.SpecularExponent = 0.0f;
         },
         {0.25, 0.5, 0.25}},
        {"light behind the surface: neither diffuse nor specular",
         [](Arrangement& a) {
             a.g.EnableDiffuse = a.g.EnableSpecular = true;
             // Exponent 0 would give a full highlight of 1 whatever the cosine, so a zero sum
             // shows that the specular term depends on N.L being positive, not merely on a small
             // highlight.
             a.m.SpecularExponent = 0.0f;
             a.N = {0.0, 0.0, -1.0};
         },
         {0.0, 0.0, 0.0}},
        // d = 5: 1 / (1 + 0.5 * 5 + 0.04 * 25) = 1 / 4.5.
        {"attenuation scales the light's terms",
         [](Arrangement& a) {
             a.g.EnableDiffuse = true;
             a.l.IsAttenuated = true;
             a.l.LinearAttenuation = 0.5f;
             a.l.QuadraticAttenuation = 0.04f;
         },
         {0.4 / 4.5, 0.1 / 4.5, 0.2 / 4.5}},
        {"a directional light is never attenuated",
         [](Arrangement& a) {
             a.g.EnableDiffuse = true;
             a.l.IsDirectional = true;
             // For a directional light Position is the direction towards it, not a place: (0, 3,
             // 4) / 5 is again (0, 0.6, 0.8). Subtracting P from it would give another L and
             // another diffuse value.
             a.l.Position = {0.0, 3.0, 4.0};
             a.l.IsAttenuated = true;
             // If it were applied, this factor would cut the diffuse red from 0.4 to 0.1.
             a.l.ConstantAttenuation = 4.0f;
         },
         {0.4, 0.1, 0.2}},
        // Straight down, the cone's axis meets L at c = 0.6.
        {"inside a spot's cone: c^exponent",
         [](Arrangement& a) {
             a.g.EnableDiffuse = true;
             a.l.IsSpotLight = true;
             // The spot cosine is taken between this axis and the ray from light to surface, -L =
             // (0, -0.6, -0.8), giving 0.6. That passes the 0.5 cutoff, and 0.6 squared is 0.36.
             a.l.SpotDirection = {0.0, -1.0, 0.0};
             a.l.SpotCosCutoff = 0.5f;
             a.l.SpotExponent = 2.0f;
         },
         {0.4 * 0.36, 0.1 * 0.36, 0.2 * 0.36}},
        {"outside a spot's cone: nothing of the light",
         [](Arrangement& a) {
             a.g.EnableDiffuse = a.g.EnableAmbient = true;
             // With the global ambient gone, any remaining colour could come only from the light,
             // so this also checks that the cone cuts off the light's ambient term.
             a.g.GlobalAmbientColor = {0.0, 0.0, 0.0};
             a.l.IsSpotLight = true;
             a.l.SpotDirection = {0.0, -1.0, 0.0};
             // The cosine is still 0.6, now below the cutoff.
             a.l.SpotCosCutoff = 0.7f;
         },
         {0.0, 0.0, 0.0}},
        {"a switched-off light adds nothing",
         [](Arrangement& a) {
             a.g.EnableDiffuse = true;
             a.l.IsEnabled = false;
         },
         {0.0, 0.0, 0.0}},
        {"lights from NumLights on are not used",
         [](Arrangement& a) {
             a.g.EnableDiffuse = true;
             // The array passed still holds one enabled light; NumLights alone must keep it out.
             a.g.NumLights = 0;
         },
         {0.0, 0.0, 0.0}},
    };
    for (const SumCase& c : cases) {
        Arrangement a;
        c.set(a);
        const phLightingResult result = a.evaluate();
        expectNear(result.sum, c.sum, c.what);
        // Every expected sum in the table lies between 0 and 1, so clamping leaves it as it is.
        expectNear(result.colour, c.sum, c.what);
    }
}

// L at 120 degrees from V, N halfway between: L.H = 0.5, so Schlick adds (1 - Ms) / 32, and
// the reflected ray is V itself.
TEST(LightingModel, FresnelFactorRaisesTheSpecularColourTowardsWhiteAtGrazingLight) {
    Arrangement a;
    a.g.EnableSpecular = true;
    const double root3 = std::sqrt(3.0);
    // N.L = 3/4 - 1/4 = 0.5, so R = 2 * 0.5 * N - L = (0, 0, 1), which is V.
    a.N = {0.0, root3 / 2, 0.5};
    // Built as P plus a unit vector times 2, so L comes out as that unit vector. The distance does
    // not matter while attenuation is off.
    a.l.Position = kP + 2.0 * Vector3(0.0, root3 / 2, -0.5);
    a.m.UseFresnel = true;
    phLightingResult result = a.evaluate();
    // (1 - L.H)^5 = 0.5^5 = 1/32, so F = 0.5 + 0.5 * 0.03125 = 0.515625.
    const double F = 0.5 + 0.5 / 32;
    expectNear(result.lights[0].F, {F, F, F}, "F");
    // R.V = 1 makes the highlight 1, so the sum below is just F times the light's specular colour.
    EXPECT_NEAR(result.lights[0].k, 1.0, 1e-6);
    expectNear(result.sum, {0.5 * F, F, 0.5 * F}, "with Fresnel");

    a.m.UseFresnel = false;
    result = a.evaluate();
    expectNear(result.lights[0].F, {0.5, 0.5, 0.5}, "F without Fresnel");
    expectNear(result.sum, {0.25, 0.5, 0.25}, "without Fresnel");
}

TEST(LightingModel, TheVectorsOfALightAreKeptWhetherItIsUsedOrNot) {
    Arrangement a;
    a.l.IsEnabled = false;
    const phLightTerms& t = a.evaluate().lights[0];
    EXPECT_FALSE(t.used);
    expectNear(t.L, {0.0, 0.6, 0.8}, "L");
    expectNear(t.R, {0.0, -0.6, 0.8}, "R");
    expectNear(t.H, unit({0.0, 0.6, 1.8}), "H");
    EXPECT_NEAR(t.NdotL, 0.8, 1e-6);
    // k is the specular cosine before the exponent: here R.V, because the halfway vector is not
    // selected. N.H would be about 0.949.
    EXPECT_NEAR(t.k, 0.8, 1e-6);
    EXPECT_NEAR(t.highlight, 0.64, 1e-6);
    // The geometry above is still filled in, but an unused light must contribute zero.
    expectNear(t.contribution, {}, "contribution");
}

TEST(LightingModel, ALocalViewerLooksFromTheEye) {
    Arrangement a;
    // The eye is at the origin, and P is 5 units from it, so V = -P / 5. The distant viewer gives
    // (0, 0, 1) wherever P lies.
    a.P = {3.0, 0.0, -4.0};
    a.g.LocalViewer = true;
    expectNear(a.evaluate().V, {-0.6, 0.0, 0.8}, "local viewer");
    a.g.LocalViewer = false;
    expectNear(a.evaluate().V, {0.0, 0.0, 1.0}, "distant viewer");
}

TEST(LightingModel, ColourIsTheSumClampedToOne) {
    Arrangement a;
    a.g = only(true, true, true, true);
    // The sums are 0.9 + 0.1875 + 0.4 + 0.16 = 1.6475 in red, 0.795 in green and 2.9225 in blue.
    // Green stays below 1 and must pass through the clamp unchanged.
    a.m.EmissiveColor = {0.9, 0.0, 2.0};
    const phLightingResult result = a.evaluate();
    EXPECT_GT(result.sum.x, 1.0);
    EXPECT_GT(result.sum.z, 2.0);
    expectNear(result.colour, {1.0, result.sum.y, 1.0}, "clamped");
}

TEST(LightingModel, RecordsAreTakenAsTheShadersReceiveThemInSinglePrecision) {
    Arrangement a;
    a.g.EnableDiffuse = true;
    a.m.DiffuseColor = {0.1, 0.1, 0.1};
    a.l.DiffuseColor = {1.0, 1.0, 1.0};
    // Read back instead of written as 0.8, so that rounding in the vector arithmetic cannot
    // disturb the exact comparisons below.
    const double receivedNdotL = a.evaluate().lights[0].NdotL;
    EXPECT_EQ(a.evaluate().sum.x, static_cast<double>(0.1f) * receivedNdotL);
    // 0.1f differs from 0.1 by about 1.5e-9, far less than expectNear's tolerance, so only exact
    // comparison can tell the two apart.
    EXPECT_NE(a.evaluate().sum.x, 0.1 * receivedNdotL);
}

TEST(LightingModel, MoreLightsThanTheArrayHoldsAreNotLookedAt) {
    phLight lights[phMaxLights + 2];
    for (phLight& l : lights) {
        l = light();
    }
    phGlobalLighting g = only(false, false, true, false);
    // Both NumLights and the count passed exceed the limit, so neither of them can be what stops
    // the loop.
    g.NumLights = phMaxLights + 2;
    const phLightingResult result =
        phEvaluateLighting(kP, kN, material(), g, lights, phMaxLights + 2);
    EXPECT_EQ(result.lightCount, phMaxLights);
    // The sum is not clamped, so every extra light counted would add another 0.4 to red.
    expectNear(result.sum, phMaxLights * Vector3(0.4, 0.1, 0.2), "eight lights");
}

TEST(LightingModelViews, EachViewColoursItsValueOfTheChosenLight) {
    Arrangement a;
    a.g = only(false, false, true, true);
    a.l.IsSpotLight = true;
    a.l.SpotDirection = {0.0, -1.0, 0.0};
    a.l.SpotCosCutoff = 0.5f;
    a.l.SpotExponent = 2.0f;
    a.l.IsAttenuated = true;
    a.l.ConstantAttenuation = 2.0f;
    // N.L becomes 1.4 * sqrt(0.5), about 0.99, and R becomes (0, 0.8, 0.6), so k is 0.6. The views
    // then show values that mostly differ from one another.
    a.N = unit({0.0, 1.0, 1.0});
    const phLightingResult result = a.evaluate();
    const phLightTerms& t = result.lights[0];
    const struct {
        phView view;
        Vector3 colour;
    } cases[] = {
        {phView::LitColour, result.colour},
        {phView::Normal, {0.5, 0.5 + 0.5 * std::sqrt(0.5), 0.5 + 0.5 * std::sqrt(0.5)}},
        {phView::NdotL, {1.4 * std::sqrt(0.5), 1.4 * std::sqrt(0.5), 1.4 * std::sqrt(0.5)}},
        {phView::SpecularCosine, {t.k, t.k, t.k}},
        {phView::Spot, {0.36, 0.36, 0.36}},
        {phView::Attenuation, {0.5, 0.5, 0.5}},
        {phView::LightAlone, t.contribution},
        {phView::Fresnel, {0.5, 0.5, 0.5}},
    };
    for (const auto& c : cases) {
        expectNear(phViewColour(c.view, result, 0), c.colour, phViewOf(c.view).name);
    }
    // Some expected colours above are taken from the result itself. These checks make sure that
    // those comparisons did not simply match black with black.
    EXPECT_GT(t.k, 0.0);
    EXPECT_GT(t.contribution.x, 0.0);
}

TEST(LightingModelViews, ValuesOutsideZeroToOneAreClampedAndAMissingLightIsBlack) {
    Arrangement a;
    a.N = {0.0, 0.0, -1.0};  // N.L = -0.8
    a.l.IsAttenuated = true;
    a.l.ConstantAttenuation = 0.25f;  // att = 4
    const phLightingResult result = a.evaluate();
    expectNear(phViewColour(phView::NdotL, result, 0), {}, "negative N.L");
    expectNear(phViewColour(phView::Attenuation, result, 0), {1.0, 1.0, 1.0}, "att 4");
    // The z of -1 maps to 0.5 - 0.5 = 0, while the zero components show as mid grey.
    expectNear(phViewColour(phView::Normal, result, 0), {0.5, 0.5, 0.0}, "normal away");
    for (const phViewInfo& info : phViews) {
        // These two views do not depend on a chosen light. The others are asked for index 1, one
        // past the only light.
        if (info.view != phView::LitColour && info.view != phView::Normal) {
            expectNear(phViewColour(info.view, result, 1), {}, info.name);
        }
    }
}

TEST(LightingModelViews, NamesFindTheirViewAndEveryViewButTheLitColourHasABlock) {
    std::set<std::string> names, blocks;
    for (int i = 0; i < phViewCount; ++i) {
        const phViewInfo& info = phViews[i];
        // The table must stay in the order of the enum; a view inserted in only one of them fails
        // here.
        EXPECT_EQ(static_cast<int>(info.view), i) << info.name;
        // Comparing addresses shows that the lookup returns this very entry, so a second entry
        // with the same name would fail.
        EXPECT_EQ(phFindView(info.name), &info);
        EXPECT_EQ(&phViewOf(info.view), &info);
        EXPECT_EQ(info.block == nullptr, info.view == phView::LitColour) << info.name;
        names.insert(info.name);
        if (info.block != nullptr) {
            blocks.insert(info.block);
        }
    }
    // Sets drop duplicates, so full sizes prove that the names, and likewise the blocks, are all
    // distinct.
    EXPECT_EQ(names.size(), static_cast<size_t>(phViewCount));
    EXPECT_EQ(blocks.size(), static_cast<size_t>(phViewCount - 1));
    // An unknown name must give null rather than some default view, and a trailing space is not
    // trimmed.
    for (const char* unknown : {"", "Lit", "lit ", "ndot", "light4"}) {
        EXPECT_EQ(phFindView(unknown), nullptr) << unknown;
    }
}
