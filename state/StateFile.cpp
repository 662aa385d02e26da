/*
 * Turns the demo's state record into commented TOML text and back, driven by one table of fields.
 * stateFields builds that table; each entry carries a key, a kind, a range and a function that
 * finds the value in whichever record it is given, so writing, reading and comparing walk the same
 * list. Reading checks the size, the characters, the syntax, the version and the names before it
 * touches a value, and then fills a copy of the base record, so a refused text hands back no
 * half-read state. The scene's fields are read before those of the split sides, which start from
 * the scene's switches.
 */
#include "state/StateFile.h"

#include "console_text/ConsoleText.h"
#include "math/Angles.h"

// The library's internal checks stop the program on some inputs that its parser goes on to
// refuse with an error of its own; that error is the one wanted.
#define TOML_ASSERT(expr) static_cast<void>(0)
// Both macros have to stand before the include below, because the library looks at them while its
// header is being compiled.
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <utility>

// The order is that of the record's materials array, and the names become table names such as
// "materials.ripple". After a renaming, the tables of files already saved count as unknown: they
// are skipped with a warning and those materials keep their base values.
const char* const kStateMaterialNames[kStateMaterials] = {"floor_and_ring", "ripple", "bars",
                                                          "ellipsoid"};

namespace {

// Dotted keys nest tables as deep as they have dots, and the parser's tables are freed
// recursively: a line with a few thousand dots would use up the stack. A state file has a few.
constexpr int kMaxDotsPerLine = 64;
// Beyond this many unknown fields one more warning says how many were left out.
constexpr size_t kMaxWarnings = 10;

// The kind decides which pointer of a slot is used and how a value is read, compared and written.
// A new kind needs a case in readField, in stateText and in operator==, where a kind without a
// case would count as equal.
enum class Kind {
    Flag,
    Whole,
    LightNumber,  // a light from 1 to 4 in the text, its index 0 to 3 in the record
    Choice,       // one of a list of names in the text, its index in the record
    Pair,         // two whole numbers
    Real,
    // Held as a float in the record; the range is still checked as a double.
    Single,
    Colour,
    Point,
    // Three numbers like a point, but 0, 0, 0 is refused because it points nowhere.
    Direction,
    // Three float factors that share one range and cannot all be 0.
    Attenuation
};

// Where a field's value lives in the record; the kind says which pointer is set.
struct Slot {
    // The pointers lead into the record that was passed to the field's function, so a slot must
    // not outlive that record.
    bool* flag = nullptr;
    // Serves whole numbers, light numbers and choices alike; the last two hold an index counted
    // from 0.
    int* whole = nullptr;
    int* wholes[2] = {nullptr, nullptr};
    double* real = nullptr;
    float* single = nullptr;
    // Serves colours, points and directions.
    Vector3* triple = nullptr;
    float* singles[3] = {nullptr, nullptr, nullptr};
};

// One line of the state file. The members' order matters, because FieldList::add fills them by
// position.
struct Field {
    std::string table;  // "" for the top level; may be dotted ("materials.ripple")
    std::string key;
    Kind kind;
    // The limits are in the numbers of the text, so a light number's range starts at 1 although
    // its index starts at 0. Flags and choices carry 0 and 0, which nothing checks.
    double min;
    double max;
    // False makes the range half open: the animation's phase may be 0 but not 1.
    bool maxIncluded;
    std::string note;  // the comment written after the value
    // Takes the record as an argument instead of holding a pointer, so one table can serve several
    // records, as operator== does with its two copies.
    std::function<Slot(DemoState&)> at;
    std::vector<std::string> choices;  // the names of a choice
    bool side = false;                 // a split view's side: read after the scene's fields

    // The dotted name used in messages and for spotting unknown keys: "materials.ripple" and
    // "exponent" give "materials.ripple.exponent".
    std::string name() const { return table.empty() ? key : table + "." + key; }
};

// The shortest text that reads back to the same value, double or float.
template <typename Real>
std::string number(Real value) {
    // Room to spare: the shortest form of a double takes at most 24 characters.
    char text[64];
#ifdef __EMSCRIPTEN__
    // The web build's C++ library has no floating-point to_chars: the fewest digits that read
    // back to the same value.
    for (int digits = 1; digits <= 17; ++digits) {
        // 17 significant digits are enough to tell any two doubles apart, so the loop needs no
        // more.
        snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        // The text is compared in the value's own type. The float nearest 0.1 stops at one digit,
        // since "0.1" read back and narrowed gives the same float; compared as doubles it would
        // need many more digits.
        if (static_cast<Real>(strtod(text, nullptr)) == value) {
            break;
        }
    }
    std::string written(text);
#else
    // Without a format or a precision, to_chars picks the shortest text that reads back exactly,
    // and it ignores the locale, so the decimal mark stays a point.
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero; the end comes from the returned pointer.
    std::string written(text, result.ptr);
#endif
    // TOML reads a number without a point or an exponent as an integer.
    if (written.find_first_of(".e") == std::string::npos) {
        // 1 becomes "1.0", while "1e+20" has an exponent and stays as it is.
        written += ".0";
    }
    return written;
}

// A limit or a refused value as a message shows it: no ".0" on a whole number.
std::string limitText(double value) {
    std::string text = number(value);
    // The size test keeps the subtraction from wrapping round on a short text. 100 arrives as
    // "100.0" and leaves as "100"; 0.5 is left alone.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

// Used both in the refusal message and in the comment beside the value, so the file states the
// same limits that reading enforces.
std::string rangeText(const Field& field) {
    // DBL_MIN as the lower limit marks a field with no bounds but its sign; printing the two
    // extreme doubles would tell a reader nothing.
    if (field.kind == Kind::Real && field.min == DBL_MIN) {
        return "a positive number";
    }
    // A choice has no numeric range, so its names are listed: "one of left, right".
    if (field.kind == Kind::Choice) {
        std::string names;
        for (const std::string& choice : field.choices) {
            names += (names.empty() ? "" : ", ") + choice;
        }
        return "one of " + names;
    }
    // An excluded upper limit shows in the words: the phase's range reads "0 to below 1".
    return limitText(field.min) + (field.maxIncluded ? " to " : " to below ") +
           limitText(field.max);
}

// Builds the table with one method per type of value. Each method wraps a function that returns a
// plain typed pointer in one that returns a slot with the pointer for that kind set, so the calls
// in stateFields stay short and cannot pair a kind with the wrong pointer type.
class FieldList {
public:
    std::vector<Field> fields;

    void flag(const std::string& table, const std::string& key, const std::string& note,
              std::function<bool*(DemoState&)> at) {
        add(table, key, Kind::Flag, 0, 0, note, [at](DemoState& s) {
            Slot slot;
            slot.flag = at(s);
            return slot;
        });
    }
    void whole(const std::string& table, const std::string& key, int min, int max,
               const std::string& note, std::function<int*(DemoState&)> at) {
        add(table, key, Kind::Whole, min, max, note, [at](DemoState& s) {
            Slot slot;
            slot.whole = at(s);
            return slot;
        });
    }
    void lightNumber(const std::string& table, const std::string& key, const std::string& note,
                     std::function<int*(DemoState&)> at) {
        // The range is that of the text, 1 to the number of lights; readField and stateText shift
        // by one between it and the index.
        add(table, key, Kind::LightNumber, 1, kStateLights, note, [at](DemoState& s) {
            Slot slot;
            slot.whole = at(s);
            return slot;
        });
    }
    void choice(const std::string& table, const std::string& key,
                const std::vector<std::string>& choices, const std::string& note,
                std::function<int*(DemoState&)> at) {
        add(table, key, Kind::Choice, 0, 0, note, [at](DemoState& s) {
            Slot slot;
            slot.whole = at(s);
            return slot;
        });
        // add has just pushed this field, so it is the last one; the names must be filled in
        // before anything else is added.
        fields.back().choices = choices;
    }
    // Both numbers share the one range.
    void pair(const std::string& table, const std::string& key, int min, int max,
              const std::string& note, std::function<std::pair<int*, int*>(DemoState&)> at) {
        add(table, key, Kind::Pair, min, max, note, [at](DemoState& s) {
            Slot slot;
            const std::pair<int*, int*> both = at(s);
            slot.wholes[0] = both.first;
            slot.wholes[1] = both.second;
            return slot;
        });
    }
    void real(const std::string& table, const std::string& key, double min, double max,
              bool maxIncluded, const std::string& note, std::function<double*(DemoState&)> at) {
        add(table, key, Kind::Real, min, max, note, [at](DemoState& s) {
            Slot slot;
            slot.real = at(s);
            return slot;
        });
        // add sets the upper limit as included, and this is the one method that lets its caller
        // change that.
        fields.back().maxIncluded = maxIncluded;
    }
    void single(const std::string& table, const std::string& key, double min, double max,
                const std::string& note, std::function<float*(DemoState&)> at) {
        add(table, key, Kind::Single, min, max, note, [at](DemoState& s) {
            Slot slot;
            slot.single = at(s);
            return slot;
        });
    }
    // The caller passes the kind, because colours, points and directions share the same pointer
    // and differ in their checks.
    void triple(const std::string& table, const std::string& key, Kind kind, double min,
                double max, const std::string& note, std::function<Vector3*(DemoState&)> at) {
        add(table, key, kind, min, max, note, [at](DemoState& s) {
            Slot slot;
            slot.triple = at(s);
            return slot;
        });
    }
    void attenuation(const std::string& table, int light) {
        // The light's index is captured by value: the function runs long after the loop that
        // passed it has ended.
        add(table, "attenuation", Kind::Attenuation, 0, 1000,
            "constant, linear, quadratic; not all 0", [light](DemoState& s) {
                LightSetting& setting = s.lights[light];
                Slot slot;
                slot.singles[0] = &setting.constantAttenuation;
                slot.singles[1] = &setting.linearAttenuation;
                slot.singles[2] = &setting.quadraticAttenuation;
                return slot;
            });
    }

private:
    void add(const std::string& table, const std::string& key, Kind kind, double min, double max,
             const std::string& note, std::function<Slot(DemoState&)> at) {
        // The values are given by position, in the order of Field's members. The upper limit
        // counts as included and the field as the scene's until a caller says otherwise.
        fields.push_back({table, key, kind, min, max, true, note, std::move(at), {}, false});
    }
};

// The on/off switches that a split view's side has of its own: the field's key in the side's
// table, the scene's switch and the side's.
struct SideFlag {
    // Used as the key in both sides' tables, so it has to be unique within the list and differ
    // from the light and view keys added beside it.
    const char* key;
    const char* note;
    // Pointers to members name a switch without a record, so one entry works for the scene and for
    // either side.
    bool DemoState::*scene;
    bool SideSetting::*side;
};
// Read by stateFields, which gives the switches their keys, and by copySideSwitches, which moves
// them; an entry added here is covered by both. Switches that are missing here, such as fill and
// cull_back_faces, are shared by the two sides. The lights, the view and its light are handled
// apart, since they are not plain pairs of bool members.
const SideFlag kSideFlags[] = {
    {"gouraud", "lighting per vertex; false lights each fragment", &DemoState::gouraud,
     &SideSetting::gouraud},
    {"emissive", "", &DemoState::emissive, &SideSetting::emissive},
    {"ambient", "", &DemoState::ambient, &SideSetting::ambient},
    {"diffuse", "", &DemoState::diffuse, &SideSetting::diffuse},
    {"specular", "", &DemoState::specular, &SideSetting::specular},
    {"local_viewer", "", &DemoState::localViewer, &SideSetting::localViewer},
    {"halfway", "", &DemoState::halfway, &SideSetting::halfway},
    {"fresnel", "", &DemoState::fresnel, &SideSetting::fresnel},
};

// Every field of the file, in the order it is written.
std::vector<Field> stateFields(const StateLimits& limits) {
    // The fields of one table must be added in a row. stateText starts a new header whenever the
    // table's name changes, and TOML refuses a table that is defined twice.
    FieldList list;
    const std::string sw = "switches";
    list.flag(sw, "fill", "W: filled polygons; false draws the wireframe",
              [](DemoState& s) { return &s.fill; });
    list.flag(sw, "cull_back_faces", "C", [](DemoState& s) { return &s.cullBackFaces; });
    list.flag(sw, "gouraud", "P: lighting per vertex; false lights each fragment",
              [](DemoState& s) { return &s.gouraud; });
    list.flag(sw, "emissive", "E", [](DemoState& s) { return &s.emissive; });
    list.flag(sw, "ambient", "A", [](DemoState& s) { return &s.ambient; });
    list.flag(sw, "diffuse", "D", [](DemoState& s) { return &s.diffuse; });
    list.flag(sw, "specular", "S", [](DemoState& s) { return &s.specular; });
    list.flag(sw, "local_viewer", "V", [](DemoState& s) { return &s.localViewer; });
    list.flag(sw, "halfway", "H and h: the halfway vector",
              [](DemoState& s) { return &s.halfway; });
    list.flag(sw, "fresnel", "F: Schlick-Fresnel on the ripple surface",
              [](DemoState& s) { return &s.fresnel; });

    // The limit is mirrored, so the range is the same above and below the horizontal.
    list.real("view", "elevation", -limits.maxElevation, limits.maxElevation, true,
              "radians; Up and Down", [](DemoState& s) { return &s.elevation; });
    list.real("view", "azimuth", -kPi, kPi, true, "radians; Left and Right",
              [](DemoState& s) { return &s.azimuth; });
    list.whole("view", "zoom", limits.minZoom, limits.maxZoom,
               "mouse wheel notches towards the scene", [](DemoState& s) { return &s.zoom; });

    list.whole("mesh", "resolution", limits.minMeshRes, limits.maxMeshRes, "M and m",
               [](DemoState& s) { return &s.meshRes; });

    list.flag("animation", "running", "R", [](DemoState& s) { return &s.animRunning; });
    // DBL_MIN shuts out zero and negative speeds, and rangeText turns it into "a positive number".
    list.real("animation", "speed", DBL_MIN, DBL_MAX, true, "of the orbit per frame; X and x",
              [](DemoState& s) { return &s.animSpeed; });
    list.real("animation", "phase", 0.0, 1.0, false, "where the ellipsoid is on its orbit",
              [](DemoState& s) { return &s.animPhase; });

    list.triple("lighting", "global_ambient", Kind::Colour, 0, 1, "red, green, blue",
                [](DemoState& s) { return &s.globalAmbient; });

    for (int i = 0; i < kStateLights; ++i) {
        // Tables count the lights from 1 and the record from 0: light1 is lights[0]. The lambdas
        // below copy i, because they are called after the loop is over.
        const std::string table = "light" + std::to_string(i + 1);
        list.flag(table, "enabled", "key " + std::to_string(i + 1),
                  [i](DemoState& s) { return &s.lights[i].enabled; });
        list.triple(table, "ambient", Kind::Colour, 0, 1, "",
                    [i](DemoState& s) { return &s.lights[i].ambient; });
        list.triple(table, "diffuse", Kind::Colour, 0, 1, "",
                    [i](DemoState& s) { return &s.lights[i].diffuse; });
        list.triple(table, "specular", Kind::Colour, 0, 1, "",
                    [i](DemoState& s) { return &s.lights[i].specular; });
        list.triple(table, "position", Kind::Point, -100, 100, "x, y, z in the world",
                    [i](DemoState& s) { return &s.lights[i].position; });
        // The cone's fields exist in this one light's table. The same keys under another light are
        // unknown names, ignored with a warning.
        if (i == kStateSpotLight) {
            list.triple(table, "direction", Kind::Direction, -100, 100,
                        "where the spot points, in the world",
                        [i](DemoState& s) { return &s.lights[i].spotDirection; });
            list.single(table, "cos_cutoff", 0, 1, "cosine of the cone's half-angle",
                        [i](DemoState& s) { return &s.lights[i].spotCosCutoff; });
            list.single(table, "exponent", 0, 1000, "how fast the spot fades off its axis",
                        [i](DemoState& s) { return &s.lights[i].spotExponent; });
            // This lambda captures no index, because the marker's switch belongs to the record as
            // a whole and not to a light.
            list.flag(table, "marker", "the spot's marker is drawn",
                      [](DemoState& s) { return &s.spotMarker; });
        }
        list.flag(table, "attenuated", "", [i](DemoState& s) { return &s.lights[i].attenuated; });
        list.attenuation(table, i);
    }

    for (int m = 0; m < kStateMaterials; ++m) {
        // The dot makes a nested table: TOML reads [materials.bars] as bars inside materials, and
        // find and knownTables split the name the same way.
        const std::string table = std::string("materials.") + kStateMaterialNames[m];
        list.triple(table, "emissive", Kind::Colour, 0, 1, "",
                    [m](DemoState& s) { return &s.materials[m].emissive; });
        list.triple(table, "ambient", Kind::Colour, 0, 1, "",
                    [m](DemoState& s) { return &s.materials[m].ambient; });
        list.triple(table, "diffuse", Kind::Colour, 0, 1, "",
                    [m](DemoState& s) { return &s.materials[m].diffuse; });
        list.triple(table, "specular", Kind::Colour, 0, 1, "",
                    [m](DemoState& s) { return &s.materials[m].specular; });
        list.single(table, "exponent", 0, 1000, "shininess",
                    [m](DemoState& s) { return &s.materials[m].exponent; });
    }

    const std::string inspection = "inspection";
    // The record holds a position in limits.viewNames while the file holds the name, so reordering
    // the views leaves saved files valid but changes what a stored index means.
    list.choice(inspection, "view", limits.viewNames, "what the shaders output",
                [](DemoState& s) { return &s.view; });
    list.lightNumber(inspection, "view_light", "the light of the views of one light",
                     [](DemoState& s) { return &s.viewLight; });
    list.flag(inspection, "arrows", "N, V and each light's L and H or R at the probed pixel",
              [](DemoState& s) { return &s.arrows; });
    list.flag(inspection, "cone", "the spot light's cone down to the floor",
              [](DemoState& s) { return &s.cone; });
    list.flag(inspection, "probe", "the lighting model's values at the probed pixel",
              [](DemoState& s) { return &s.probe; });
    list.pair(inspection, "probe_pixel", 0, limits.maxProbePixel,
              "x, y in the framebuffer, from the top left",
              [](DemoState& s) { return std::make_pair(&s.probeX, &s.probeY); });

    list.flag("window", "panel", "F1: the control panel is shown",
              [](DemoState& s) { return &s.panel; });
    // The lower limit of 1 refuses a window without width or height.
    list.pair("window", "size", 1, limits.maxWindowSide, "width, height in screen units",
              [](DemoState& s) { return std::make_pair(&s.windowWidth, &s.windowHeight); });

    list.flag("split", "on", "B: the window split in two, each side lit with its own switches",
              [](DemoState& s) { return &s.split; });
    list.real("split", "divider", 0, 1, true, "where the sides meet, a fraction of the width",
              [](DemoState& s) { return &s.divider; });
    // The position in this list is used as the index into the record's sides, so the order of the
    // names has to match kStateLeft and kStateRight.
    list.choice("split", "selected", {"left", "right"},
                "the side that the keys and the panel change; its switches are the scene's",
                [](DemoState& s) { return &s.selectedSide; });
    list.whole("split", "difference", 0, limits.maxDifference,
               "|left - right| of the sides' pictures, so many times; 0 is off",
               [](DemoState& s) { return &s.difference; });
    // The fields up to here are the scene's; everything added after this count belongs to a side.
    const size_t sceneFields = list.fields.size();
    for (const int side : {kStateLeft, kStateRight}) {
        const std::string table = side == kStateLeft ? "split.left" : "split.right";
        for (const SideFlag& flag : kSideFlags) {
            // The loop's entry is copied into the lambda along with the side, so the function
            // depends on nothing local to this call.
            list.flag(table, flag.key, flag.note,
                      [side, flag](DemoState& s) { return &(s.sides[side].*flag.side); });
        }
        for (int i = 0; i < kStateLights; ++i) {
            list.flag(table, "light" + std::to_string(i + 1), "",
                      [side, i](DemoState& s) { return &s.sides[side].lightsOn[i]; });
        }
        list.choice(table, "view", limits.viewNames, "",
                    [side](DemoState& s) { return &s.sides[side].view; });
        list.lightNumber(table, "view_light", "",
                         [side](DemoState& s) { return &s.sides[side].viewLight; });
    }
    // Marked in one go, since add leaves the mark false. parseText uses it to read these fields in
    // a second pass.
    for (size_t i = sceneFields; i < list.fields.size(); ++i) {
        list.fields[i].side = true;
    }
    return list.fields;
}

// Worded to follow "is needed, not" in the messages.
std::string typeName(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "a list";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "a whole number";
        case toml::node_type::floating_point:
            return "a number with a point";
        case toml::node_type::boolean:
            return "true or false";
        default:
            // What is left of TOML's types once the others are taken: dates, times and the two
            // together.
            return "a date or a time";
    }
}

std::string atLine(const toml::node& node) {
    return "line " + std::to_string(node.source().begin.line) + ": ";
}

// Reads a number (whole or with a point) that is finite and within the field's range.
bool readNumber(const toml::node& node, const Field& field, const std::string& name, double& value,
                std::string& fault) {
    // Either spelling of a number is accepted, so "speed = 1" works for a real field. Callers that
    // insist on a whole number test the node's type themselves.
    if (const auto* whole = node.as_integer()) {
        value = static_cast<double>(whole->get());
    } else if (const auto* real = node.as_floating_point()) {
        value = real->get();
    } else {
        fault = atLine(node) + name + ": a number is needed, not " + typeName(node);
        return false;
    }
    // TOML has literals for infinity and for not-a-number. The latter would pass the range test
    // below, since each comparison with it is false.
    if (!std::isfinite(value)) {
        fault = atLine(node) + name + ": " + limitText(value) + " is not a finite number";
        return false;
    }
    // The last part matters for a half-open range: a phase of 1.0 is not above the maximum, yet it
    // is refused.
    if (value < field.min || value > field.max || (!field.maxIncluded && value == field.max)) {
        // A whole number is shown as written, not as the nearest double.
        const std::string shown =
            node.is_integer() ? std::to_string(node.as_integer()->get()) : limitText(value);
        fault = atLine(node) + name + ": " + shown + " is outside " + rangeText(field);
        return false;
    }
    return true;
}

// A list of `count` numbers, whole ones only when `whole` is set.
bool readList(const toml::node& node, const Field& field, size_t count, bool whole, double* values,
              std::string& fault) {
    // values must have room for count numbers. After a refusal it may be partly filled, so callers
    // copy it into the record after success.
    const std::string name = field.name();
    const auto* list = node.as_array();
    if (list == nullptr || list->size() != count) {
        fault = atLine(node) + name + ": a list of " + (count == 2 ? "two " : "three ") +
                (whole ? "whole numbers" : "numbers") + " is needed, not " +
                (list == nullptr ? typeName(node) : "a list of " + std::to_string(list->size()));
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const toml::node& item = *list->get(i);
        // Messages point at the element, counted from 0: "window.size[1]" is the height.
        const std::string itemName = name + "[" + std::to_string(i) + "]";
        // readNumber would take 640.0 for a whole number, so the type is tested first.
        if (whole && !item.is_integer()) {
            fault = atLine(item) + itemName + ": a whole number is needed, not " + typeName(item);
            return false;
        }
        if (!readNumber(item, field, itemName, values[i], fault)) {
            return false;
        }
    }
    return true;
}

// Reads one field's value into the record; false with the fault when the value is refused.
bool readField(const toml::node& node, const Field& field, DemoState& state, std::string& fault) {
    const std::string name = field.name();
    // The pointers lead into state, so the assignments below change it directly.
    const Slot slot = field.at(state);
    double value = 0.0;
    double values[3] = {0.0, 0.0, 0.0};
    switch (field.kind) {
        case Kind::Flag:
            if (const auto* flag = node.as_boolean()) {
                *slot.flag = flag->get();
                return true;
            }
            fault = atLine(node) + name + ": true or false is needed, not " + typeName(node);
            return false;
        case Kind::Whole:
        case Kind::LightNumber:
            // Tested before readNumber, which would accept 2.0 as well.
            if (node.as_integer() == nullptr) {
                fault = atLine(node) + name + ": a whole number is needed, not " + typeName(node);
                return false;
            }
            // The range is checked in the text's numbering, before the shift: light 1 is stored as
            // 0 and light 4 as 3, while a 0 in the text is refused instead of becoming -1. The
            // limits come from ints, so the cast cannot overflow.
            if (!readNumber(node, field, name, value, fault)) {
                return false;
            }
            *slot.whole = static_cast<int>(value) - (field.kind == Kind::LightNumber ? 1 : 0);
            return true;
        case Kind::Choice: {
            const auto* text = node.as_string();
            if (text == nullptr) {
                fault = atLine(node) + name + ": a name is needed, not " + typeName(node);
                return false;
            }
            // The match is exact, capitals included; the position found is the index that the
            // record stores.
            const auto found = std::find(field.choices.begin(), field.choices.end(), text->get());
            if (found == field.choices.end()) {
                fault = atLine(node) + name + ": '" + text->get() + "' is not " + rangeText(field);
                return false;
            }
            *slot.whole = static_cast<int>(found - field.choices.begin());
            return true;
        }
        case Kind::Pair:
            // Both numbers are checked before either is stored.
            if (!readList(node, field, 2, true, values, fault)) {
                return false;
            }
            *slot.wholes[0] = static_cast<int>(values[0]);
            *slot.wholes[1] = static_cast<int>(values[1]);
            return true;
        case Kind::Real:
            if (!readNumber(node, field, name, value, fault)) {
                return false;
            }
            *slot.real = value;
            return true;
        case Kind::Single:
            if (!readNumber(node, field, name, value, fault)) {
                return false;
            }
            *slot.single = static_cast<float>(value);
            return true;
        case Kind::Colour:
        case Kind::Point:
        case Kind::Direction:
            if (!readList(node, field, 3, false, values, fault)) {
                return false;
            }
            // The range lets zero through for each part, so the case of three zeros needs a test
            // of its own. It is made before the record is touched.
            if (field.kind == Kind::Direction && values[0] == 0.0 && values[1] == 0.0 &&
                values[2] == 0.0) {
                fault = atLine(node) + name + ": a direction cannot be 0, 0, 0";
                return false;
            }
            *slot.triple = Vector3(values[0], values[1], values[2]);
            return true;
        case Kind::Attenuation:
            if (!readList(node, field, 3, false, values, fault)) {
                return false;
            }
            // Stored first and tested afterwards, because the test has to see the floats: 1e-60 is
            // not zero as a double but becomes zero when narrowed. A refusal therefore leaves the
            // factors changed in state, which parseText then drops.
            for (int i = 0; i < 3; ++i) {
                *slot.singles[i] = static_cast<float>(values[i]);
            }
            // All three at 0 would divide the light by zero.
            if (*slot.singles[0] == 0.0f && *slot.singles[1] == 0.0f && *slot.singles[2] == 0.0f) {
                fault = atLine(node) + name + ": the three factors cannot all be 0";
                return false;
            }
            return true;
    }
    // Each case above returns, so this is reached only by a kind without a case.
    return false;
}

// Looks a field up by walking its dotted table name. Null means that the text leaves the field
// out, and the record keeps its value.
const toml::node* find(const toml::table& root, const std::string& table, const std::string& key) {
    const toml::table* current = &root;
    size_t start = 0;
    // For "materials.ripple" the first round takes "materials" and moves start to 10; the second
    // takes "ripple" and moves it to 17, past the name's 16 characters, which ends the loop. An
    // empty name skips the loop and looks the key up at the top level.
    while (!table.empty() && start <= table.size()) {
        // With no further dot, find gives npos, which is cut to the name's length so that the last
        // part runs to the end.
        const size_t dot = std::min(table.find('.', start), table.size());
        const toml::node* next = current->get(table.substr(start, dot - start));
        // A known table name that holds something else has already been refused by checkNames, so
        // here this comes down to a missing table.
        if (next == nullptr || !next->is_table()) {
            return nullptr;
        }
        current = next->as_table();
        start = dot + 1;
    }
    return current->get(key);
}

// The tables that the fields name, and every table on their way ("materials").
std::set<std::string> knownTables(const std::vector<Field>& fields) {
    std::set<std::string> tables;
    for (const Field& field : fields) {
        if (field.table.empty()) {
            continue;
        }
        // Adds each prefix that ends before a dot: "split.left" adds "split" here and itself
        // below. The set absorbs the repeats from the other fields.
        for (size_t dot = field.table.find('.'); dot != std::string::npos;
             dot = field.table.find('.', dot + 1)) {
            tables.insert(field.table.substr(0, dot));
        }
        tables.insert(field.table);
    }
    return tables;
}

// Checks that each known table is a table, and warns of every name the program does not know.
bool checkNames(const toml::table& table, const std::string& prefix,
                const std::set<std::string>& fieldNames, const std::set<std::string>& tables,
                std::vector<std::string>& unknown, std::string& fault) {
    for (const auto& [key, node] : table) {
        const std::string name =
            prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str());
        // A field's own value is not looked into, even when it is a table; readField refuses it by
        // its type.
        if (fieldNames.count(name) != 0) {
            continue;
        }
        if (tables.count(name) != 0) {
            if (!node.is_table()) {
                fault = atLine(node) + name + ": a table is needed, not " + typeName(node);
                return false;
            }
            // The recursion enters known tables only, so its depth is bounded by the field table
            // and not by the text.
            if (!checkNames(*node.as_table(), name, fieldNames, tables, unknown, fault)) {
                return false;
            }
            continue;
        }
        // An unknown table is reported once, as a whole, and its contents are not listed.
        unknown.push_back(atLine(node) + "unknown field '" + name + "' is ignored");
    }
    return true;
}

// Refuses, before the parser sees them, texts that a state file never holds and that the
// parser handles badly: a line with more dots than a state file ever has, and characters
// outside ASCII anywhere but in a comment (the parser's tests of such characters between values
// are not sound for all of them). A '#' after a quote may be inside a string, so a character
// after it counts as outside a comment. Empty when the text may be parsed.
std::string prescanFault(const std::string& text) {
    // A single pass that knows no more TOML than quotes and '#', with its flags starting afresh on
    // each line.
    int line = 1;
    int dots = 0;
    bool comment = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
            dots = 0;
            comment = quoted = false;
        } else if (c == '.' && ++dots > kMaxDotsPerLine) {
            // Dots in comments and strings count too. The 64th dot on a line passes and the 65th
            // is refused.
            return "line " + std::to_string(line) + ": more than " +
                   std::to_string(kMaxDotsPerLine) + " dots on one line";
        } else if (c == '"' || c == '\'') {
            // A quote inside a comment opens nothing, so an apostrophe in a comment is harmless.
            quoted = quoted || !comment;
        } else if (c == '#') {
            // After a quote, closed or not, a '#' on the same line no longer starts a comment, so
            // an accented letter in a comment behind a quoted name is refused. The test errs on
            // the strict side.
            comment = comment || !quoted;
        } else if (static_cast<unsigned char>(c) >= 0x80 && !comment) {
            // The cast in the condition is needed where char is signed and such bytes are
            // negative. A byte order mark at the start of the text is refused here as well.
            return "line " + std::to_string(line) +
                   ": characters other than ASCII are allowed in comments only";
        }
    }
    return "";
}

// Declared ahead because parseState, which stands outside the unnamed namespace, calls it before
// its definition. The unnamed namespaces of one source file are the same one, so both name the
// same function.
StateReading parseText(const std::string& text, const DemoState& base, const StateLimits& limits);

}  // namespace

namespace {

// Copies the switches that a side has of its own from the scene to the side, or back.
void copySideSwitches(DemoState& state, SideSetting& side, bool toSide) {
    // Generic, so that the same lambda copies the bool switches and the int view fields; the
    // direction is chosen once, here.
    const auto copy = [toSide](auto& scene, auto& own) {
        if (toSide) {
            own = scene;
        } else {
            scene = own;
        }
    };
    for (const SideFlag& flag : kSideFlags) {
        copy(state.*flag.scene, side.*flag.side);
    }
    for (int i = 0; i < kStateLights; ++i) {
        copy(state.lights[i].enabled, side.lightsOn[i]);
    }
    copy(state.view, side.view);
    copy(state.viewLight, side.viewLight);
}

}  // namespace

// Both sides take over the scene's switches and then differ in one thing, so a new split has
// something to compare.
void splitSidesFromScene(DemoState& state) {
    for (const int side : {kStateLeft, kStateRight}) {
        copySideSwitches(state, state.sides[side], true);
        // Must follow the copy, which would overwrite it: the left side is lit per vertex and the
        // right per fragment, whatever the scene had.
        state.sides[side].gouraud = side == kStateLeft;
    }
}

// Overwrites the scene's switches, lights and view with those of the selected side. selectedSide
// is used as an index unchecked, so it must name one of the two sides.
void sceneFromSplitSide(DemoState& state) {
    copySideSwitches(state, state.sides[state.selectedSide], false);
}

bool operator==(const DemoState& a, const DemoState& b) {
    // The fields' functions need a record they could change, so they work on copies.
    DemoState left = a;
    DemoState right = b;
    // Default limits will do: they shape ranges and names, not the places that the functions point
    // to. A member of the record without a field is not compared, so two records that differ only
    // there count as equal.
    for (const Field& field : stateFields(StateLimits{})) {
        const Slot l = field.at(left);
        const Slot r = field.at(right);
        bool same = true;
        switch (field.kind) {
            case Kind::Flag:
                same = *l.flag == *r.flag;
                break;
            case Kind::Whole:
            case Kind::LightNumber:
            case Kind::Choice:
                same = *l.whole == *r.whole;
                break;
            case Kind::Pair:
                same = *l.wholes[0] == *r.wholes[0] && *l.wholes[1] == *r.wholes[1];
                break;
            case Kind::Real:
                same = *l.real == *r.real;
                break;
            case Kind::Single:
                same = *l.single == *r.single;
                break;
            case Kind::Colour:
            case Kind::Point:
            case Kind::Direction:
                // Exact comparison, without a tolerance; it suits a text form that reads back to
                // the same value.
                same = l.triple->x == r.triple->x && l.triple->y == r.triple->y &&
                       l.triple->z == r.triple->z;
                break;
            case Kind::Attenuation:
                for (int i = 0; i < 3; ++i) {
                    same = same && *l.singles[i] == *r.singles[i];
                }
                break;
        }
        if (!same) {
            return false;
        }
    }
    return true;
}

StateReading parseState(const std::string& text, const DemoState& base,
                        const StateLimits& limits) {
    // A name or the parser's description may quote control characters from the text: shown
    // escaped, a message stays on one line.
    StateReading reading = parseText(text, base, limits);
    // Done here, in one place, so that each way out of parseText is covered.
    reading.fault = escapedForConsole(reading.fault);
    for (std::string& warning : reading.warnings) {
        warning = escapedForConsole(warning);
    }
    return reading;
}

namespace {

StateReading parseText(const std::string& text, const DemoState& base, const StateLimits& limits) {
    StateReading reading;
    // Comes first, so that an oversized text costs neither a scan nor a parse. A text of exactly
    // the limit is accepted.
    if (text.size() > kMaxStateFileBytes) {
        reading.fault = "the text is larger than " + std::to_string(kMaxStateFileBytes) + " bytes";
        return reading;
    }
    // Must run before the parser: it is there for texts that the parser should not be given.
    reading.fault = prescanFault(text);
    if (!reading.fault.empty()) {
        return reading;
    }
    // Declared outside the try block because the steps after it go on using the table.
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error& error) {
        reading.fault = "line " + std::to_string(error.source().begin.line) + ": " +
                        std::string(error.description());
        return reading;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like any other refusal instead of ending the program.
        reading.fault = "the text needs more memory than there is";
        return reading;
    }

    // Checked before names and values, so a file of another version gets this message and not
    // complaints about its fields. A text without a version is read as the current one.
    if (const toml::node* version = root.get("version")) {
        const auto* number = version->as_integer();
        if (number == nullptr || number->get() != kStateVersion) {
            reading.fault =
                atLine(*version) + "version: " +
                (number == nullptr ? typeName(*version) : std::to_string(number->get())) +
                " is not a version this program reads (it reads " + std::to_string(kStateVersion) +
                ")";
            return reading;
        }
    }

    const std::vector<Field> fields = stateFields(limits);
    // The version is not in the field table and is added by hand, or it would be reported as
    // unknown.
    std::set<std::string> fieldNames = {"version"};
    for (const Field& field : fields) {
        fieldNames.insert(field.name());
    }
    std::vector<std::string> unknown;
    // Has to come before the values are read: for a known table that is, say, a number, find
    // returns null and its fields would be passed over in silence.
    if (!checkNames(root, "", fieldNames, knownTables(fields), unknown, reading.fault)) {
        return reading;
    }

    // The work is done on a copy, and base supplies the value of each field that the text leaves
    // out.
    DemoState state = base;
    // The scene's fields first: the sides' fields that the text leaves out follow them.
    for (const bool side : {false, true}) {
        // Runs after the scene's fields and before the sides' own. If base has no split and the
        // text sets switches.diffuse to false, both sides start with diffuse off, and a diffuse
        // key under split.left then changes the left side alone.
        if (side && !base.split) {
            // Without a split the sides are what its key would make of the scene.
            splitSidesFromScene(state);
        } else if (side) {
            // The scene's switches, as the text sets them, are those of the side selected.
            copySideSwitches(state, state.sides[base.selectedSide], true);
        }
        // Goes by the table's order, not the text's, so with several bad values the fault reported
        // is the first in that order, the scene's fields before the sides'.
        for (const Field& field : fields) {
            const toml::node* node = find(root, field.table, field.key);
            if (field.side == side && node != nullptr &&
                !readField(*node, field, state, reading.fault)) {
                return reading;
            }
        }
    }
    // Keeps the rule that during a split the scene's switches are those of the selected side. If
    // the text has switches.diffuse = false but split.left.diffuse = true, with the left side
    // selected, the scene ends up with diffuse on.
    if (state.split) {
        sceneFromSplitSide(state);
    }
    // Set last, after each possible refusal, so ok means that the whole text was accepted.
    reading.ok = true;
    reading.state = state;
    // With 12 unknown names, ten are listed and the line added below says that 2 more are ignored.
    for (size_t i = 0; i < unknown.size() && i < kMaxWarnings; ++i) {
        reading.warnings.push_back(unknown[i]);
    }
    if (unknown.size() > kMaxWarnings) {
        reading.warnings.push_back(std::to_string(unknown.size() - kMaxWarnings) +
                                   " more unknown fields are ignored");
    }
    return reading;
}

}  // namespace

std::string stateText(const DemoState& state, const StateLimits& limits) {
    // The version stands above the first table header, because in TOML a key below a header
    // belongs to that table.
    std::string text =
        "# Phong Demo state: what the keys, the mouse and the control panel change.\n"
        "# Load it with --state FILE or the panel's Load. A field left out keeps its start\n"
        "# value; a value out of its range refuses the whole file.\n"
        "version = " +
        std::to_string(kStateVersion) + "\n";
    // The fields' functions take a record they could change, so a copy stands in for the const
    // one.
    DemoState copy = state;
    std::string table = "";
    for (const Field& field : stateFields(limits)) {
        // A header is written when the table's name changes, which relies on stateFields keeping
        // the fields of a table together.
        if (field.table != table) {
            table = field.table;
            text += "\n[" + table + "]\n";
        }
        const Slot slot = field.at(copy);
        std::string line = field.key + " = ";
        switch (field.kind) {
            case Kind::Flag:
                line += *slot.flag ? "true" : "false";
                break;
            case Kind::Whole:
                line += std::to_string(*slot.whole);
                break;
            case Kind::LightNumber:
                // Undoes the shift made on reading: index 0 is written as light 1.
                line += std::to_string(*slot.whole + 1);
                break;
            case Kind::Choice:
                // A name the record cannot hold is written empty, which no reading accepts.
                line += "\"" +
                        (*slot.whole >= 0 && *slot.whole < static_cast<int>(field.choices.size())
                             ? field.choices[*slot.whole]
                             : std::string()) +
                        "\"";
                break;
            case Kind::Pair:
                line += "[" + std::to_string(*slot.wholes[0]) + ", " +
                        std::to_string(*slot.wholes[1]) + "]";
                break;
            case Kind::Real:
                line += number(*slot.real);
                break;
            case Kind::Single:
                // The value goes in as a float, so 0.1f is written "0.1" and not with the long
                // tail that it has as a double.
                line += number(*slot.single);
                break;
            case Kind::Colour:
            case Kind::Point:
            case Kind::Direction:
                line += "[" + number(slot.triple->x) + ", " + number(slot.triple->y) + ", " +
                        number(slot.triple->z) + "]";
                break;
            case Kind::Attenuation:
                line += "[" + number(*slot.singles[0]) + ", " + number(*slot.singles[1]) + ", " +
                        number(*slot.singles[2]) + "]";
                break;
        }
        std::string comment = field.note;
        // A flag has no range worth telling; for other kinds the limits follow the note, as in "M
        // and m; " and then the range.
        if (field.kind != Kind::Flag) {
            comment += (comment.empty() ? "" : "; ") + rangeText(field);
        }
        if (!comment.empty()) {
            // Lines the comments up after column 34, with at least one space before them. "fill =
            // true" has 11 characters and is padded to 34, while a line of 40 grows to 41 and its
            // comment starts further right.
            line.resize(std::max<size_t>(line.size() + 1, 34), ' ');
            line += "# " + comment;
        }
        text += line + "\n";
    }
    return text;
}
