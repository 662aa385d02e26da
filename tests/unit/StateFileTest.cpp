// The state file's text: every state written reads back to the same record, bit for bit; a
// field left out keeps the base's value; unknown fields are warned of by line and name; and
// every bad value refuses the whole text with its line and the field's name; a text that the
// reader takes up, whatever its values, is a state file that a save may replace.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "camera/Camera.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "math/Angles.h"
#include "runstate/RunState.h"
#include "state/StateFile.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The same limits go to the writer and to the reader in these tests, so a range or a list of view
// names that changes there changes on both sides of a round trip. The fault messages further down
// spell the limits out as text and have to be changed by hand.
const StateLimits& kLimits = demoStateLimits();

// A state whose every value differs from its neighbours', so a field read into the wrong place
// shows.
DemoState distinctState() {
    DemoState s;
    s.fill = true;
    s.cullBackFaces = false;
    s.switches.useGouraud = false;
    s.switches.emissive = false;
    s.switches.ambient = true;
    s.switches.diffuse = false;
    s.switches.specular = true;
    s.switches.localViewer = true;
    s.switches.halfway = true;
    s.switches.fresnel = true;
    s.elevation = 0.3;
    s.azimuth = -1.25;
    s.zoom = 2;
    s.meshRes = 17;
    s.animRunning = false;
    s.animSpeed = 0.0023;
    s.animPhase = 0.625;
    s.globalAmbient = Vector3(0.11, 0.12, 0.13);
    s.spotMarker = true;
    // The step d keeps the lights apart while every colour stays within 0 to 1: light index 2 gets
    // ambient (0.12, 0.22, 0.32), and the largest channel, at index 3, is 0.93. The position's z
    // runs through 1/3, 1/4, 1/5 and 1/6, of which only 1/4 is exact in binary, so a writer that
    // cut digits would be caught.
    for (int i = 0; i < kNumLights; ++i) {
        LightSetting& light = s.lights[i];
        const double d = 0.01 * i;
        s.switches.lightsOn[i] = i % 2 == 0;
        light.ambient = Vector3(0.1 + d, 0.2 + d, 0.3 + d);
        light.diffuse = Vector3(0.4 + d, 0.5 + d, 0.6 + d);
        light.specular = Vector3(0.7 + d, 0.8 + d, 0.9 + d);
        light.position = Vector3(-5.5 + i, 7.25, 1.0 / (i + 3));
        light.spotDirection = Vector3(0.0, -1.0, -0.5);
        // Only the spot light gets a cone and an exponent. The other lights have no such fields in
        // the file, so a value other than 0 there would have no line to come back from.
        light.spotCosCutoff = i == kSpotLight ? 0.95f : 0.0f;
        light.spotExponent = i == kSpotLight ? 3.5f : 0.0f;
        light.attenuated = i % 2 == 1;
        // The constant factor is at least 1, because the reader refuses a light whose three
        // factors are all 0. At index 3 the factors come to 4, 0.375 and 0.03, which
        // TextNamesEveryFieldWithItsRange looks for in the text.
        light.constantAttenuation = 1.0f + i;
        light.linearAttenuation = 0.125f * i;
        light.quadraticAttenuation = 0.01f * i;
    }
    for (int m = 0; m < kNumMaterials; ++m) {
        MaterialSetting& material = s.materials[m];
        const double d = 0.001 * m;
        material.emissive = Vector3(d, 0.0, 0.0);
        material.ambient = Vector3(0.21 + d, 0.22, 0.23);
        material.diffuse = Vector3(0.41 + d, 0.42, 0.43);
        material.specular = Vector3(0.61 + d, 0.62, 0.63);
        material.exponent = 10.0f + 20.0f * m;
    }
    // The file writes the view by name and its light counted from 1: index 5 becomes "attenuation"
    // and light index 1 becomes view_light = 2. Both have to be set before the switches are copied
    // into the right side below, or that side would differ from the scene.
    s.switches.view = 5;
    s.switches.viewLight = 1;
    s.arrows = true;
    s.cone = false;
    s.probe = true;
    s.probeX = 321;
    s.probeY = 123;
    s.split = true;
    s.divider = 0.375;
    s.selectedSide = kStateRight;
    s.difference = 7;
    // Filled by position, so reordering the members of SideSwitches changes what these values
    // mean. The flags alternate, and the four light flags are the reverse of the scene's, so
    // switches taken from the wrong side or the wrong neighbour show up.
    s.sides[kStateLeft] = {
        true, false, true, false, true, false, true, false, {false, true, false, true}, 2, 2};
    // The selected side's switches are the scene's.
    s.sides[kStateRight] = s.switches;
    s.panel = true;
    s.windowWidth = 1024;
    s.windowHeight = 333;
    return s;
}

// The base is the distinct state, not a default one, so a field that the text leaves out must come
// back with a value that is easy to tell from a default. This base also has the split on with its
// right side selected, so the scene's switches and that side's go together.
StateReading read(const std::string& text) {
    return parseState(text, distinctState(), kLimits);
}

}  // namespace

TEST(StateFile, EveryStateReadsBackBitForBit) {
    const DemoState base = distinctState();
    std::vector<std::pair<std::string, DemoState>> cases;
    cases.push_back({"distinct", base});
    // From here on the values sit on the ends of their ranges, which catches a check that leaves
    // out a bound it should take in. The record called other, a copy of this one, then moves most
    // of the same fields to the opposite ends.
    DemoState edges = base;
    edges.elevation = kMaxViewElevation;
    edges.azimuth = -kPi;
    edges.zoom = ZoomSteps::kFarthest;
    edges.meshRes = kMaxMeshRes;
    // The speed has no upper limit but must be above 0, so the cases use the smallest normal
    // double here and the largest double further down.
    edges.animSpeed = DBL_MIN;
    // The phase runs from 0 to below 1, and this is the largest double under 1. Text rounded to
    // fewer digits would read back as 1 and be refused.
    edges.animPhase = std::nextafter(1.0, 0.0);
    // Negative zero is not less than 0.0, so a check against a lower bound of 0 lets it through.
    // It has to survive the trip like any other channel.
    edges.globalAmbient = Vector3(0.0, 1.0, -0.0);
    edges.lights[kSpotLight].spotCosCutoff = 1.0f;
    edges.lights[kSpotLight].spotExponent = 1000.0f;
    edges.lights[0].position = Vector3(-100.0, 100.0, 1e-300);
    edges.materials[1].exponent = 0.0f;
    // The right side is selected: its switches are the scene's.
    edges.sides[kStateRight].view = static_cast<int>(kLimits.viewNames.size()) - 1;
    edges.sides[kStateRight].viewLight = 0;
    // Copies the selected right side into the scene, so it has to follow the edits of that side.
    // Without it the scene would keep view 5 while the side's table says 7, and as the reader lets
    // the selected side win, the comparison would fail.
    sceneFromSplitSide(edges);
    edges.probeX = kLimits.maxProbePixel;
    edges.probeY = 0;
    edges.divider = 0.0;
    edges.difference = kLimits.maxDifference;
    edges.windowWidth = 1;
    edges.windowHeight = kLimits.maxWindowSide;
    // Quotes and backslashes escaped, the longest path a file holds.
    edges.model = "../a b/\"q\\x\".obj" + std::string(kMaxStatePathBytes - 16, 'm');
    // The start of the path is 16 bytes once the C++ escapes are resolved, so the filling brings
    // it to the limit exactly. The limit counts the path's own bytes; the backslashes that the
    // file adds before quotes and backslashes do not count.
    ASSERT_EQ(edges.model.size(), kMaxStatePathBytes);
    cases.push_back({"limits", edges});
    DemoState other = edges;
    other.elevation = -kMaxViewElevation;
    other.azimuth = kPi;
    other.zoom = ZoomSteps::kNearest;
    other.meshRes = kMinMeshRes;
    other.animSpeed = DBL_MAX;
    other.animPhase = 0.0;
    // Results of the X key: products of square roots, which have no short decimal.
    other.lights[kSpotLight].spotDirection = Vector3(std::sqrt(0.5), -std::sqrt(2.0), 1e-9);
    other.sides[kStateRight].view = 0;
    other.sides[kStateRight].viewLight = kNumLights - 1;
    sceneFromSplitSide(other);
    // With the probe off, its pixel still has to be kept. The two coordinates also swap ends
    // compared with the edges record, so a reader that exchanged x and y would be noticed in both.
    other.probe = false;
    other.probeX = 0;
    other.probeY = kLimits.maxProbePixel;
    other.divider = 1.0;
    other.difference = 0;
    other.windowWidth = kLimits.maxWindowSide;
    other.windowHeight = 1;
    // Letters beyond ASCII, written as the escapes of their code points.
    other.model =
        "m\xc3\xb6"
        "del/\xe2\x82\xac\xf0\x9f\x98\x80.obj";
    cases.push_back({"other limits", other});
    // The split's left side selected: its switches are the scene's.
    DemoState left = base;
    left.selectedSide = kStateLeft;
    // The sum is 0.30000000000000004 as a double, not 0.3. It needs 17 significant digits to read
    // back to the same bits, so a divider written with fewer would fail.
    left.divider = 0.1 + 0.2;
    left.panel = false;
    sceneFromSplitSide(left);
    cases.push_back({"split, left side selected", left});
    // Off, the split keeps the divider, the side and the amplification it had, and its sides
    // are those the split's key would make of the scene.
    DemoState single = base;
    // The sides have to be rebuilt after this, from the scene's switches. Otherwise the left side
    // would keep the alternating flags of the distinct state, which a text with the split off does
    // not give back.
    single.split = false;
    splitSidesFromScene(single);
    cases.push_back({"no split", single});
    for (const auto& [name, state] : cases) {
        const std::string text = stateText(state, kLimits);
        // The base is a default record here, not the state that was written. A field that the
        // writer forgot then comes back with its default and fails the comparison, where the
        // written state as base would hide the gap.
        const StateReading reading = parseState(text, DemoState{}, kLimits);
        ASSERT_TRUE(reading.ok) << name << ": " << reading.fault << "\n" << text;
        // The message after << is evaluated only when the check fails, so warnings[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(reading.warnings.empty()) << name << ": " << reading.warnings[0];
        EXPECT_TRUE(reading.state == state) << name << "\n" << text;
        // Compared as records, the switches show one that the file leaves out, which the
        // comparison of the file's fields cannot.
        EXPECT_TRUE(reading.state.switches == state.switches) << name;
        for (const int side : {kStateLeft, kStateRight}) {
            EXPECT_TRUE(reading.state.sides[side] == state.sides[side]) << name << " " << side;
        }
        // Writing the record again must give the same text. This finds a value that compares equal
        // after reading but would be spelled differently in the next save.
        EXPECT_EQ(stateText(reading.state, kLimits), text) << name;
    }
}

TEST(StateFile, ModelPathThatCannotBeReadBackIsWrittenAsNone) {
    // In order: a control character, a byte that never occurs in UTF-8, a lead byte without its
    // continuation, an overlong encoding of a slash, and a path one byte too long. The writer has
    // to drop the path and still produce a text that the reader accepts, so that one bad path does
    // not cost the rest of the state.
    for (const std::string& path :
         {std::string("a\tb.obj"), std::string("bad\xff.obj"), std::string("cut\xc3"),
          std::string("long\xe0\x80\xaf.obj"), std::string(kMaxStatePathBytes + 1, 'a')}) {
        DemoState state = distinctState();
        state.model = path;
        const StateReading reading = parseState(stateText(state, kLimits), DemoState{}, kLimits);
        ASSERT_TRUE(reading.ok) << reading.fault;
        EXPECT_EQ(reading.state.model, "") << path;
    }
}

TEST(StateFile, SinglePrecisionValuesReadBackToTheSameBits) {
    // The cone, the exponents and the attenuation factors are floats: their shortest text,
    // read as a double and rounded, must give the float again.
    std::mt19937 random(18);
    // The generator has a fixed seed, so a failure can be repeated. Values from 0 to 1, and the
    // same times 1000 for exponents and factors, stay inside the ranges the reader allows, even if
    // rounding yields the upper end itself.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    DemoState state = distinctState();
    for (int i = 0; i < 2000; ++i) {
        // A reference into the one record that all rounds share, so each round changes three
        // floats and the others keep what earlier rounds gave them. The constant factors stay at 1
        // or more, so a linear factor of 0 cannot make a light's three factors all 0.
        float& cutoff = state.lights[kSpotLight].spotCosCutoff;
        cutoff = unit(random);
        state.materials[i % kNumMaterials].exponent = 1000.0f * unit(random);
        state.lights[i % kNumLights].linearAttenuation = 1000.0f * unit(random);
        const StateReading reading = parseState(stateText(state, kLimits), {}, kLimits);
        ASSERT_TRUE(reading.ok) << reading.fault;
        ASSERT_TRUE(reading.state == state) << "cutoff " << cutoff;
    }
}

TEST(StateFile, FieldLeftOutKeepsTheBaseValue) {
    const DemoState base = distinctState();
    // An empty text is a valid state that changes nothing, and neither a comment nor the version
    // line counts as a change.
    EXPECT_TRUE(read("").state == base);
    EXPECT_TRUE(read("# only a comment\nversion = 1\n").state == base);

    // Whole numbers stand where the field is a number with a point, as in [1, 0, 0.5] or exponent
    // = 7, and are taken. The reverse does not hold: a resolution of 4.0 is refused in the table
    // of bad values.
    const StateReading reading = read(
        "[switches]\nfill = false\n[light3]\ndiffuse = [1, 0, 0.5]\n"
        "[materials.ripple]\nexponent = 7\n[animation]\nphase = 0\n");
    ASSERT_TRUE(reading.ok) << reading.fault;
    DemoState expected = base;
    // The file keeps fill in the [switches] table, but the record keeps it outside the switches
    // that a side of the split has. That is why no side changes here, although the base is split.
    expected.fill = false;
    // Light tables count from 1 and the array from 0, so light3 is index 2.
    expected.lights[2].diffuse = Vector3(1.0, 0.0, 0.5);
    expected.materials[1].exponent = 7.0f;
    expected.animPhase = 0.0;
    EXPECT_TRUE(reading.state == expected);
    // Dotted keys and inline tables are the same fields.
    const StateReading dotted = read(
        "switches.fill = false\nlight3 = {diffuse = [1, 0, 0.5]}\n"
        "materials.ripple.exponent = 7.0\nanimation.phase = 0.0\n");
    ASSERT_TRUE(dotted.ok) << dotted.fault;
    EXPECT_TRUE(dotted.state == expected);
}

TEST(StateFile, TextWithoutTheNewerTablesReadsAsBefore) {
    // A file of the same version that holds only the switches, view, mesh, animation, lights
    // and materials: every other field keeps the base's value.
    const DemoState written = distinctState();
    const std::string text = stateText(written, kLimits);
    // Cuts the text just after the newline that ends the older tables. This relies on the writer
    // putting [inspection] and every newer table after them. If the header were not found, npos +
    // 1 would wrap to 0, the older text would be empty, and the comparison at the end would fail.
    const std::string older = text.substr(0, text.find("\n[inspection]\n") + 1);
    ASSERT_EQ(older.find("[split"), std::string::npos);
    const DemoState base;
    const StateReading reading = parseState(older, base, kLimits);
    ASSERT_TRUE(reading.ok) << reading.fault;
    EXPECT_TRUE(reading.warnings.empty());
    // Starts from the written state and sets each field of the newer tables back to the base's
    // value. A field added to those tables needs a line here as well, or the expectation would
    // hold the written value while the reader gives the base's.
    DemoState expected = written;
    expected.switches.view = base.switches.view;
    expected.switches.viewLight = base.switches.viewLight;
    expected.arrows = base.arrows;
    expected.cone = base.cone;
    expected.probe = base.probe;
    expected.probeX = base.probeX;
    expected.probeY = base.probeY;
    expected.split = base.split;
    expected.divider = base.divider;
    expected.selectedSide = base.selectedSide;
    expected.difference = base.difference;
    expected.panel = base.panel;
    expected.windowWidth = base.windowWidth;
    expected.windowHeight = base.windowHeight;
    // Comes last because it makes both sides from the scene's switches, with the view and its
    // light among them. Called before those two are reset, it would put view 5 into the sides.
    splitSidesFromScene(expected);
    EXPECT_TRUE(reading.state == expected) << stateText(reading.state, kLimits);
}

TEST(StateFile, SplitSideLeftOutTakesTheScenesSwitchesAndTheSelectedSideIsTheScene) {
    DemoState single;
    single.switches.specular = false;  // a field the texts leave out
    // The right side selected, its switches the scene's.
    const DemoState split = distinctState();
    // Each case applies its text to a base and its function to a copy of the same base, and the
    // two results must agree. The base is held by reference, so single and split have to outlive
    // the table.
    const struct {
        std::string name;
        const DemoState& base;
        std::string text;
        std::function<void(DemoState&)> expect;
    } cases[] = {
        {"split off: the sides are those of the split's key", single,
         "[switches]\ndiffuse = false\n",
         [](DemoState& s) {
             s.switches.diffuse = false;
             splitSidesFromScene(s);
         }},
        {"split on: Gouraud on the left and Phong on the right, the left side in the scene",
         single, "[switches]\ngouraud = false\ndiffuse = false\n[split]\non = true\n",
         [](DemoState& s) {
             s.switches.diffuse = false;
             s.split = true;
             splitSidesFromScene(s);
             // The left side is the selected one and always starts as Gouraud, so the scene ends
             // with Gouraud on although the text turned it off under [switches]. Only the right
             // side keeps Phong.
             s.switches.useGouraud = true;
         }},
        {"the right side selected, with a switch of its own", single,
         "[light2]\nenabled = false\n[split]\non = true\nselected = 'right'\n"
         "[split.right]\nambient = false\nview = 'normal'\n",
         [](DemoState& s) {
             s.switches.lightsOn[1] = false;
             s.split = true;
             s.selectedSide = kStateRight;
             // The order matters: first both sides are made from the scene, so both get light 2
             // off, then the right side takes its own switches, and at last the scene takes over
             // the right side. View 1 is the index of 'normal'.
             splitSidesFromScene(s);
             s.sides[kStateRight].ambient = false;
             s.sides[kStateRight].view = 1;
             sceneFromSplitSide(s);
         }},
        {"the selected side's table wins over the scene's switches", single,
         "[switches]\nemissive = true\n[inspection]\nview = 'spot'\n"
         "[split]\non = true\n[split.left]\nemissive = false\nview_light = 1\n",
         [](DemoState& s) {
             s.split = true;
             // The index of 'spot'. Set before the sides are made, it reaches both of them, while
             // emissive and the view's light are changed on the left side alone.
             s.switches.view = 4;
             splitSidesFromScene(s);
             s.sides[kStateLeft].emissive = false;
             s.sides[kStateLeft].viewLight = 0;
             sceneFromSplitSide(s);
         }},
        {"over a split: the scene's switches are the selected side's", split,
         "[switches]\ngouraud = true\n[light1]\nenabled = false\n",
         [](DemoState& s) {
             s.switches.useGouraud = true;
             s.switches.lightsOn[0] = false;
             // The text changes the scene, and in a split the scene is the selected right side, so
             // the same two switches change there. The left side keeps its own.
             s.sides[kStateRight].useGouraud = true;
             s.sides[kStateRight].lightsOn[0] = false;
         }},
        {"over a split: the other side selected brings its switches into the scene", split,
         "[split]\nselected = 'left'\n[switches]\nfresnel = false\n",
         [](DemoState& s) {
             s.selectedSide = kStateLeft;
             // The switch lands on the right side, the one selected in the base, although the text
             // names [split] first. Only afterwards does the scene take the left side's switches,
             // so the order of the tables in the text plays no part.
             s.sides[kStateRight].fresnel = false;
             sceneFromSplitSide(s);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StateReading reading = parseState(c.text, c.base, kLimits);
        ASSERT_TRUE(reading.ok) << reading.fault;
        DemoState expected = c.base;
        c.expect(expected);
        EXPECT_TRUE(reading.state == expected) << stateText(reading.state, kLimits);
        // Whatever the text, the selected side of a split is the scene.
        if (reading.state.split) {
            // Taking the selected side into the scene once more must change nothing, which is the
            // rule that the rest of the program can rely on after reading a split.
            DemoState scene = reading.state;
            sceneFromSplitSide(scene);
            EXPECT_TRUE(scene == reading.state);
        }
    }
}

TEST(StateFile, UnknownFieldIsNamedInAWarningAndTheRestApplies) {
    const StateReading reading = read(
        "colour = 'red'\n[switches]\nfil = true\nfill = false\n[light5]\nenabled = true\n"
        "[materials.floor]\nexponent = 3\n[light1]\nspot.exponent = 2\n[light4]\nexponent = 2\n"
        "[split.middle]\non = true\n[inspection]\nprobe_x = 3\n");
    ASSERT_TRUE(reading.ok) << reading.fault;
    EXPECT_FALSE(reading.state.fill);
    EXPECT_EQ(reading.state.lights[kSpotLight].spotExponent, 2.0f);
    const std::vector<std::string> expected = {
        "line 1: unknown field 'colour' is ignored",
        "line 5: unknown field 'light5' is ignored",
        "line 10: unknown field 'light1.spot' is ignored",
        "line 7: unknown field 'materials.floor' is ignored",
        "line 3: unknown field 'switches.fil' is ignored",
        "line 13: unknown field 'split.middle' is ignored",
        "line 16: unknown field 'inspection.probe_x' is ignored",
    };
    std::vector<std::string> warnings = reading.warnings;
    // Compared without regard to order, since the warnings need not follow the lines of the text.
    // A multiset still counts, so a warning given twice fails.
    EXPECT_EQ(std::multiset<std::string>(warnings.begin(), warnings.end()),
              std::multiset<std::string>(expected.begin(), expected.end()));

    std::string many;
    // Of 25 unknown fields the first 10 get a warning each and one closing line counts the other
    // 15, which makes 11. The cap keeps a wrong file from flooding the user.
    for (int i = 0; i < 25; ++i) {
        many += "unknown" + std::to_string(i) + " = 1\n";
    }
    const StateReading flood = read(many);
    ASSERT_TRUE(flood.ok);
    ASSERT_EQ(flood.warnings.size(), 11u);
    EXPECT_EQ(flood.warnings.back(), "15 more unknown fields are ignored");
}

TEST(StateFile, BadValueRefusesTheWholeTextWithItsLineAndField) {
    // An empty fault marks a text that the parser itself refuses, whose wording is not fixed here.
    // That separates two large numbers: 9223372036854775807 still fits 64 bits and fails the range
    // of the field, while 99999999999999999999 does not fit and fails in the parser. In the
    // messages, list elements count from 0, unlike lights.
    const struct {
        std::string text;
        std::string fault;
    } cases[] = {
        // Wrong types.
        {"[view]\nelevation = 'high'\n",
         "line 2: view.elevation: a number is needed, not a string"},
        {"[switches]\nfill = 1\n",
         "line 2: switches.fill: true or false is needed, not a whole number"},
        {"[mesh]\nresolution = 4.0\n",
         "line 2: mesh.resolution: a whole number is needed, not a number with a point"},
        {"[light1]\ndiffuse = 0.5\n",
         "line 2: light1.diffuse: a list of three numbers is needed, not a number with a point"},
        {"[light1]\ndiffuse = [0.5, 0.5]\n",
         "line 2: light1.diffuse: a list of three numbers is needed, not a list of 2"},
        {"[light1]\ndiffuse = [0.5, '0.5', 0.5]\n",
         "line 2: light1.diffuse[1]: a number is needed, not a string"},
        {"[light1]\ndiffuse = [0.5, [0.5], 0.5]\n",
         "line 2: light1.diffuse[1]: a number is needed, not a list"},
        {"switches = 3\n", "line 1: switches: a table is needed, not a whole number"},
        {"[materials]\nripple = true\n",
         "line 2: materials.ripple: a table is needed, not true or false"},
        {"[view]\nazimuth = 1979-05-27\n",
         "line 2: view.azimuth: a number is needed, not a date or a time"},
        // Not finite.
        {"[view]\nazimuth = nan\n", "line 2: view.azimuth: nan is not a finite number"},
        {"[view]\nazimuth = inf\n", "line 2: view.azimuth: inf is not a finite number"},
        {"[light2]\nposition = [0, -inf, 0]\n",
         "line 2: light2.position[1]: -inf is not a finite number"},
        // Out of range, negative sizes among them.
        {"[light1]\ndiffuse = [0.5, 1.5, 0.5]\n",
         "line 2: light1.diffuse[1]: 1.5 is outside 0 to 1"},
        {"\n\n[mesh]\nresolution = 81\n", "line 4: mesh.resolution: 81 is outside 3 to 80"},
        {"[mesh]\nresolution = -5\n", "line 2: mesh.resolution: -5 is outside 3 to 80"},
        {"[mesh]\nresolution = 9223372036854775807\n",
         "line 2: mesh.resolution: 9223372036854775807 is outside 3 to 80"},
        {"[view]\nzoom = 5\n", "line 2: view.zoom: 5 is outside -4 to 4"},
        {"[view]\nelevation = 1.6\n",
         "line 2: view.elevation: 1.6 is outside -1.5207963267948965 to 1.5207963267948965"},
        {"[view]\nazimuth = -3.2\n",
         "line 2: view.azimuth: -3.2 is outside -3.141592653589793 to 3.141592653589793"},
        {"[animation]\nphase = 1.0\n", "line 2: animation.phase: 1 is outside 0 to below 1"},
        {"[animation]\nspeed = 0\n", "line 2: animation.speed: 0 is outside a positive number"},
        {"[animation]\nspeed = -0.001\n",
         "line 2: animation.speed: -0.001 is outside a positive number"},
        {"[light4]\ncos_cutoff = 1.01\n", "line 2: light4.cos_cutoff: 1.01 is outside 0 to 1"},
        {"[light4]\nexponent = -1\n", "line 2: light4.exponent: -1 is outside 0 to 1000"},
        {"[light4]\ndirection = [0, 0, 0]\n",
         "line 2: light4.direction: a direction cannot be 0, 0, 0"},
        {"[light2]\nattenuation = [0, 0, 0]\n",
         "line 2: light2.attenuation: the three factors cannot all be 0"},
        {"[light2]\nattenuation = [1, -0.5, 0]\n",
         "line 2: light2.attenuation[1]: -0.5 is outside 0 to 1000"},
        {"[light2]\nposition = [0, 101, 0]\n",
         "line 2: light2.position[1]: 101 is outside -100 to 100"},
        {"[materials.bars]\nexponent = 1e6\n",
         "line 2: materials.bars.exponent: 1e+06 is outside 0 to 1000"},
        // The inspection tools, the window and the split view.
        {"[inspection]\nview = 'shiny'\n",
         "line 2: inspection.view: 'shiny' is not one of lit, normal, ndotl, specular-cosine, "
         "spot, attenuation, light, fresnel"},
        {"[inspection]\nview = 3\n",
         "line 2: inspection.view: a name is needed, not a whole number"},
        {"[inspection]\nview_light = 5\n", "line 2: inspection.view_light: 5 is outside 1 to 4"},
        {"[inspection]\nview_light = 0\n", "line 2: inspection.view_light: 0 is outside 1 to 4"},
        {"[inspection]\nview_light = 2.0\n",
         "line 2: inspection.view_light: a whole number is needed, not a number with a point"},
        {"[inspection]\nprobe_pixel = [10, -1]\n",
         "line 2: inspection.probe_pixel[1]: -1 is outside 0 to 65535"},
        {"[inspection]\nprobe_pixel = [10.5, 1]\n",
         "line 2: inspection.probe_pixel[0]: a whole number is needed, not a number with a "
         "point"},
        {"[inspection]\nprobe_pixel = [10]\n",
         "line 2: inspection.probe_pixel: a list of two whole numbers is needed, not a list of 1"},
        {"[inspection]\narrows = 'on'\n",
         "line 2: inspection.arrows: true or false is needed, not a string"},
        {"[window]\nsize = [0, 600]\n", "line 2: window.size[0]: 0 is outside 1 to 16384"},
        {"[window]\nsize = [800, 16385]\n", "line 2: window.size[1]: 16385 is outside 1 to 16384"},
        {"[window]\nsize = [-800, 600]\n", "line 2: window.size[0]: -800 is outside 1 to 16384"},
        {"[window]\nsize = '800x600'\n",
         "line 2: window.size: a list of two whole numbers is needed, not a string"},
        {"[split]\ndivider = 1.5\n", "line 2: split.divider: 1.5 is outside 0 to 1"},
        {"[split]\ndivider = nan\n", "line 2: split.divider: nan is not a finite number"},
        {"[split]\nselected = 'middle'\n",
         "line 2: split.selected: 'middle' is not one of left, right"},
        {"[split]\ndifference = 256\n", "line 2: split.difference: 256 is outside 0 to 255"},
        {"[split]\ndifference = -1\n", "line 2: split.difference: -1 is outside 0 to 255"},
        {"[split.left]\nview_light = 9\n", "line 2: split.left.view_light: 9 is outside 1 to 4"},
        {"[split.right]\nlight2 = 1\n",
         "line 2: split.right.light2: true or false is needed, not a whole number"},
        {"[split.right]\nview = 'Lit'\n",
         "line 2: split.right.view: 'Lit' is not one of lit, normal, ndotl, specular-cosine, "
         "spot, attenuation, light, fresnel"},
        {"[split]\nleft = 3\n", "line 2: split.left: a table is needed, not a whole number"},
        {"[model]\nfile = 3\n",
         "line 2: model.file: a path in quotes is needed, not a whole number"},
        {"[model]\nfile = \"a\\u0001b.obj\"\n",
         "line 2: model.file: a path of at most 4096 bytes, \"\" for none and without control "
         "characters is needed"},
        {"[model]\nfile = \"" + std::string(kMaxStatePathBytes + 1, 'a') + "\"\n",
         "line 2: model.file: a path of at most 4096 bytes, \"\" for none and without control "
         "characters is needed"},
        // The version.
        {"version = 2\n", "line 1: version: 2 is not a version this program reads (it reads 1)"},
        {"version = '1'\n",
         "line 1: version: a string is not a version this program reads (it reads 1)"},
        // Not TOML at all.
        {"[switches]\nfill = yes\n", ""},
        {"[switches]\nfill = true\nfill = false\n", ""},
        {"[mesh]\nresolution = 99999999999999999999\n", ""},
        {"[animation]\nspeed = 1e400\n", ""},
        {"\xff\xfe[switches]\n", ""},
        {std::string("a = 1\0b = 2\n", 12), ""},
    };
    for (const auto& c : cases) {
        const StateReading reading = read(c.text);
        EXPECT_FALSE(reading.ok) << c.text;
        if (!c.fault.empty()) {
            EXPECT_EQ(reading.fault, c.fault) << c.text;
        } else {
            // The parser's own reason, after the line it found the fault on.
            EXPECT_EQ(reading.fault.rfind("line ", 0), 0u) << c.text << ": " << reading.fault;
        }
    }
}

TEST(StateFile, HostileTextIsRefusedWithoutDescendingIntoIt) {
    // Apart from the first, each text stays well below 65536 bytes, so the size limit does not
    // refuse it in place of the rule that is meant: 10000 times "{a=" is about 30000 bytes.
    // Nesting this deep could exhaust the stack of a parser that calls itself for each level.
    const struct {
        std::string name;
        std::string text;
        std::string fault;
    } cases[] = {
        {"larger than a state file", std::string(kMaxStateFileBytes + 1, '#'),
         "the text is larger than 65536 bytes"},
        {"a key nested by its dots", "x" + std::string(20000, '.') + "\n", ""},
        {"dotted keys",
         [] {
             // 5000 dots in a key that is otherwise correct TOML, so only the limit of 64 dots on
             // a line can refuse it, and with a message of its own.
             std::string text;
             for (int i = 0; i < 5000; ++i) {
                 text += "a.";
             }
             return text + "a = 1\n";
         }(),
         "line 1: more than 64 dots on one line"},
        {"nested lists", "x = " + std::string(30000, '['), ""},
        {"nested tables",
         [] {
             std::string text = "x = ";
             for (int i = 0; i < 10000; ++i) {
                 text += "{a=";
             }
             return text;
         }(),
         ""},
        {"a table header of lists", std::string(30000, '['), ""},
        // A letter that the parser's whitespace test cannot place (it is sound only for some).
        {"a letter beyond ASCII between values", "[switches]\nfill = false \xd2\x91\n",
         "line 2: characters other than ASCII are allowed in comments only"},
        {"a letter beyond ASCII after a quote", "[switches]\nx = '#' \xc3\xa9\n",
         "line 2: characters other than ASCII are allowed in comments only"},
    };
    for (const auto& c : cases) {
        const StateReading reading = read(c.text);
        EXPECT_FALSE(reading.ok) << c.name;
        if (!c.fault.empty()) {
            EXPECT_EQ(reading.fault, c.fault) << c.name;
        } else {
            EXPECT_EQ(reading.fault.rfind("line 1: ", 0), 0u) << c.name << ": " << reading.fault;
        }
    }
}

TEST(StateFile, CommentMayHoldAnyLetter) {
    // The same kind of bytes is refused outside comments in the test above. Here they stand in a
    // comment line and in a comment behind a value, and the value before it still has to be read.
    const StateReading reading = read(
        "# F\xc3\xbcr die Folie 3 \xe2\x80\x93 Phong\n[switches]\n"
        "fill = false  # gef\xc3\xbcllt\n");
    ASSERT_TRUE(reading.ok) << reading.fault;
    EXPECT_FALSE(reading.state.fill);
}

TEST(StateFile, TextNamesEveryFieldWithItsRange) {
    const std::string text = stateText(distinctState(), kLimits);
    // Most pieces end in a space, because a comment with the range follows the value on its line.
    // The space also makes the match exact: "resolution = 17 " would not be found in a line that
    // says 170.
    for (const char* line :
         {"version = 1\n", "[switches]\nfill = true ", "[light4]\n",
          "[materials.floor_and_ring]\n", "resolution = 17 ", "# M and m; 3 to 80\n",
          "cos_cutoff = 0.95 ", "attenuation = [4.0, 0.375, 0.03]",
          "[inspection]\nview = \"attenuation\" ", "view_light = 2 ", "probe_pixel = [321, 123] ",
          "[window]\npanel = true ", "size = [1024, 333] ", "selected = \"right\" ",
          "[split.left]\ngouraud = true ", "[split.right]\ngouraud = false "}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // The point lights have no spot.
    EXPECT_EQ(text.find("direction"), text.rfind("direction"));
}

TEST(StateFile, KindIsToldByTheTextThatTheReaderTakesUp) {
    const std::string shader = shippedShaderFile();
    // What counts is whether the text looks like a state, not whether it can be read: a misspelled
    // true or a string with a letter beyond ASCII is refused by the reader and still counts.
    // Prose, code, a NUL byte or too large a size do not. The PNG case gives its length of 16, as
    // its NUL bytes would otherwise end the string early.
    const struct {
        std::string name;
        std::string text;
        bool isState;
    } cases[] = {
        {"a saved state", stateText(distinctState(), kLimits), true},
        {"a state written by hand", "[switches]\nfill = true\n", true},
        // A wrong value is still a state file, which a save may mend.
        {"a state with a value out of range", "[view]\nelevation = 'up'\n", true},
        {"an empty text", "", true},
        {"the shader file", shader, false},
        {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        // A learner's typo or another editor's encoding: a state that a save may mend.
        {"a TOML syntax error", "[switches]\nfill = tru\n", true},
        {"a byte of another encoding in a comment", "# caf\xe9\n[switches]\nfill = true\n", true},
        {"an array over several lines", "[light1]\nposition = [\n  1.0,\n  2.0, 3.0 ]\n", true},
        {"text the reader refuses before parsing", "fill = \"f\xc3\xbcr\"\n", true},
        {"notes in prose", "Remember: the spot light looks best at 30 degrees.\n", false},
        {"a line of code among fields", "[switches]\nfill = true\nvoid main() {}\n", false},
        {"a NUL byte among fields",
         std::string("[switches]\nfill = true\n") + std::string(1, '\0'), false},
        {"larger than a state file", std::string(kMaxStateFileBytes + 1, '#'), false},
    };
    // An empty text counts as a state, so a shader file that could not be loaded would make its
    // case fail for a misleading reason. This stops the test first.
    ASSERT_FALSE(shader.empty());
    for (const auto& c : cases) {
        EXPECT_EQ(isStateFileText(c.text), c.isState) << c.name;
    }
}
