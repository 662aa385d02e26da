/*
 * Describes a DemoState as a list of fields, where an entry joins a table and key of the state
 * file to a function that returns pointers into whichever DemoState it is given. stateFields
 * builds the list through FieldList; the switches that a scene and both split sides share come
 * from one list, switchFields, so one entry there yields a scene field and a field for each side.
 * rangeText puts a field's limits into words, and operator== walks the same list to compare two
 * states. splitSidesFromScene and sceneFromSplitSide copy switches between the scene's record and
 * the sides' records, which are stored separately.
 */
#include "state/StateFields.h"

#include "math/Angles.h"
#include "state/StateFile.h"

#include <cfloat>
#include <utility>

namespace state_fields {

namespace {

// A switch of a SideSwitches record as the file holds it: the scene's field (its table, key and
// note) and the key and note of the field in each split side's table. Each side's table lists
// the switches in this order.
struct SwitchField {
    // For light 1 the scene's names are table light1 and key enabled, while a side's table has the
    // key light1, as in split.left. The scene spreads the switches over several tables and a side
    // keeps them in one, so the side's keys must differ from each other on their own.
    std::string sceneTable;
    std::string sceneKey;
    std::string sceneNote;
    std::string sideKey;
    std::string sideNote;
    Kind kind;  // a flag, the view's choice or the view's light
    // Takes a SideSwitches rather than a DemoState, so the same function serves the scene's record
    // and either side's. The Slot points into the record passed in and is good only while that
    // record lives.
    std::function<Slot(SideSwitches&)> at;
};

// Built once, on the first call, and then shared; the reference stays good until the program ends.
// To add a switch, add an entry here: the side tables pick it up by themselves, the scene's part
// only if stateFields calls sceneSwitches with the entry's sceneTable.
const std::vector<SwitchField>& switchFields() {
    static const std::vector<SwitchField> list = [] {
        using FlagMember = bool SideSwitches::*;
        using WholeMember = int SideSwitches::*;
        // Turns a pointer to member into a function that finds that member in any record. The
        // member pointer is captured by value because the returned function outlives this call.
        const auto flag = [](FlagMember member) {
            return [member](SideSwitches& s) {
                Slot slot;
                slot.flag = &(s.*member);
                return slot;
            };
        };
        const auto whole = [](WholeMember member) {
            return [member](SideSwitches& s) {
                Slot slot;
                slot.whole = &(s.*member);
                return slot;
            };
        };
        const std::string sw = "switches";
        std::vector<SwitchField> fields = {
            {sw, "gouraud", "P: lighting per vertex; false lights each fragment", "gouraud",
             "lighting per vertex; false lights each fragment", Kind::Flag,
             flag(&SideSwitches::useGouraud)},
            {sw, "emissive", "E", "emissive", "", Kind::Flag, flag(&SideSwitches::emissive)},
            {sw, "ambient", "A", "ambient", "", Kind::Flag, flag(&SideSwitches::ambient)},
            {sw, "diffuse", "D", "diffuse", "", Kind::Flag, flag(&SideSwitches::diffuse)},
            {sw, "specular", "S", "specular", "", Kind::Flag, flag(&SideSwitches::specular)},
            {sw, "local_viewer", "V", "local_viewer", "", Kind::Flag,
             flag(&SideSwitches::localViewer)},
            {sw, "halfway", "H and h: the halfway vector", "halfway", "", Kind::Flag,
             flag(&SideSwitches::halfway)},
            {sw, "fresnel", "F: Schlick-Fresnel on the ripple surface", "fresnel", "", Kind::Flag,
             flag(&SideSwitches::fresnel)},
        };
        // Light i counts from 0 in lightsOn but from 1 in the names: i = 0 gives the scene field
        // light1.enabled with the note "key 1", and the side key light1.
        for (int i = 0; i < kNumLights; ++i) {
            const std::string light = std::to_string(i + 1);
            fields.push_back({"light" + light, "enabled", "key " + light, "light" + light, "",
                              Kind::Flag, [i](SideSwitches& s) {
                                  Slot slot;
                                  slot.flag = &s.lightsOn[i];
                                  return slot;
                              }});
        }
        // The names of the views are not known here; sceneSwitches and sideSwitches receive them
        // as viewNames and switchField attaches them.
        fields.push_back({"inspection", "view", "what the shaders output", "view", "",
                          Kind::Choice, whole(&SideSwitches::view)});
        fields.push_back({"inspection", "view_light", "the light of the views of one light",
                          "view_light", "", Kind::LightNumber, whole(&SideSwitches::viewLight)});
        return fields;
    }();
    return list;
}

// Collects the fields in call order. Each adding method fixes the kind and wraps the caller's
// accessor so that it fills the one Slot member belonging to that kind; code that reads a Slot
// must therefore go by the field's kind to know which pointer was set.
class FieldList {
public:
    std::vector<Field> fields;

    // The limits 0 and 0 are placeholders, as a flag has no range. The accessor is captured by
    // value, since the field is kept after this call returns.
    void flag(const std::string& table, const std::string& key, const std::string& note,
              std::function<bool*(DemoState&)> at) {
        add(table, key, Kind::Flag, 0, 0, note, [at](DemoState& s) {
            Slot slot;
            slot.flag = at(s);
            return slot;
        });
    }
    // The limits are stored as doubles, which hold every 32-bit int exactly, so whole numbers and
    // reals can share the same two members.
    void whole(const std::string& table, const std::string& key, int min, int max,
               const std::string& note, std::function<int*(DemoState&)> at) {
        add(table, key, Kind::Whole, min, max, note, [at](DemoState& s) {
            Slot slot;
            slot.whole = at(s);
            return slot;
        });
    }
    // Lights are numbered from 1 to kNumLights in these fields, unlike the indexes into lights and
    // lightsOn, which start at 0.
    void lightNumber(const std::string& table, const std::string& key, const std::string& note,
                     std::function<int*(DemoState&)> at) {
        add(table, key, Kind::LightNumber, 1, kNumLights, note, [at](DemoState& s) {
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
        // Set after add because add leaves the choices empty; back() is the field just appended,
        // so nothing may be appended in between.
        fields.back().choices = choices;
    }
    // Both numbers share one range. A probe pixel's x and y, for example, each get 0 to
    // maxProbePixel, whatever the shape of the framebuffer.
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
        // add marks the maximum as allowed, so an open upper end has to be put in afterwards, on
        // the field just appended.
        fields.back().maxIncluded = maxIncluded;
    }
    // Same as real but for float members: the Slot has a separate pointer for each type, so a
    // float must not be registered through real.
    void single(const std::string& table, const std::string& key, double min, double max,
                const std::string& note, std::function<float*(DemoState&)> at) {
        add(table, key, Kind::Single, min, max, note, [at](DemoState& s) {
            Slot slot;
            slot.single = at(s);
            return slot;
        });
    }
    // The kind is the caller's choice among Colour, Point and Direction; all three use the same
    // Vector3 pointer and differ only in the kind and limits they carry.
    void triple(const std::string& table, const std::string& key, Kind kind, double min,
                double max, const std::string& note, std::function<Vector3*(DemoState&)> at) {
        add(table, key, kind, min, max, note, [at](DemoState& s) {
            Slot slot;
            slot.triple = at(s);
            return slot;
        });
    }
    // Takes the light's index instead of an accessor because the three factors are separate floats
    // in LightSetting. Their order in singles, constant then linear then quadratic, is the order
    // the note promises.
    void attenuation(const std::string& table, int light) {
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

    // The switches whose scene field is in `table`, at the scene's record.
    void sceneSwitches(const std::string& table, const std::vector<std::string>& viewNames) {
        // Entries of other tables are skipped: "switches" yields the eight from gouraud to
        // fresnel, "light2" only that light's enabled, and "inspection" view and view_light.
        for (const SwitchField& field : switchFields()) {
            if (field.sceneTable == table) {
                // The accessor's return type is spelled out as a reference. Without it the lambda
                // would return a copy of the record, and the Slot's pointers would not reach the
                // state.
                switchField(table, field.sceneKey, field.sceneNote, field, viewNames,
                            [](DemoState& s) -> SideSwitches& { return s.switches; });
            }
        }
    }
    // Every switch in the table of a split view's side, at that side's record.
    void sideSwitches(const std::string& table, int side,
                      const std::vector<std::string>& viewNames) {
        for (const SwitchField& field : switchFields()) {
            // side is an index into DemoState::sides and is captured by value, so the left and
            // right fields stay apart although they come from the same entry.
            switchField(table, field.sideKey, field.sideNote, field, viewNames,
                        [side](DemoState& s) -> SideSwitches& { return s.sides[side]; });
        }
    }

    // The maximum counts bytes of the path, not characters, and an empty path means none;
    // rangeText words both.
    void path(const std::string& table, const std::string& key, const std::string& note,
              std::function<std::string*(DemoState&)> at) {
        add(table, key, Kind::Path, 0, kMaxStatePathBytes, note, [at](DemoState& s) {
            Slot slot;
            slot.text = at(s);
            return slot;
        });
    }

private:
    // Joins two steps: record picks the scene's or a side's SideSwitches out of the state, and the
    // entry's own function picks the member within it. For split.right.specular that is
    // sides[kStateRight], then its specular.
    void switchField(const std::string& table, const std::string& key, const std::string& note,
                     const SwitchField& field, const std::vector<std::string>& viewNames,
                     std::function<SideSwitches&(DemoState&)> record) {
        // Copies both functions into the lambda, so the finished field does not refer to this
        // call's parameters.
        const auto at = [record, of = field.at](DemoState& s) { return of(record(s)); };
        if (field.kind == Kind::Flag) {
            flag(table, key, note, [at](DemoState& s) { return at(s).flag; });
        } else if (field.kind == Kind::Choice) {
            choice(table, key, viewNames, note, [at](DemoState& s) { return at(s).whole; });
        } else {
            // Whatever is neither a flag nor a choice ends up here, so a SwitchField of a further
            // kind needs its own branch above.
            lightNumber(table, key, note, [at](DemoState& s) { return at(s).whole; });
        }
    }

    void add(const std::string& table, const std::string& key, Kind kind, double min, double max,
             const std::string& note, std::function<Slot(DemoState&)> at) {
        // The values follow the order of Field's members. The true is maxIncluded, the empty
        // braces are the choices and the last false is side; real, choice and stateFields
        // overwrite these where a field differs.
        fields.push_back({table, key, kind, min, max, true, note, std::move(at), {}, false});
    }
};

}  // namespace

// Drops a trailing ".0" so that limits read as plain numbers: "1000.0" becomes "1000", while "0.5"
// is left alone. The size check keeps at least one character in front of what is cut.
std::string limitText(double value) {
    std::string text = number(value);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

// Special kinds come first, because their stored limits would read wrongly as a plain range. A
// choice, for instance, carries 0 and 0 and gets its names instead: "one of left, right".
std::string rangeText(const Field& field) {
    // DBL_MIN, the smallest positive normal double, serves as the mark for "above zero". The exact
    // comparison works because the limit is stored just as stateFields passed it, as for the
    // animation speed.
    if (field.kind == Kind::Real && field.min == DBL_MIN) {
        return "a positive number";
    }
    if (field.kind == Kind::Path) {
        return "a path of at most " + limitText(field.max) + " bytes, \"\" for none";
    }
    if (field.kind == Kind::Choice) {
        std::string names;
        for (const std::string& choice : field.choices) {
            names += (names.empty() ? "" : ", ") + choice;
        }
        return "one of " + names;
    }
    // An attenuation field reads "0 to 1000", and the animation phase, whose maximum is excluded,
    // "0 to below 1".
    return limitText(field.min) + (field.maxIncluded ? " to " : " to below ") +
           limitText(field.max);
}

// Builds a new list on every call, since ranges and view names depend on the limits. Fields of one
// table are added next to each other, with the tables of the split's sides last; keep a new field
// with the rest of its table.
std::vector<Field> stateFields(const StateLimits& limits) {
    FieldList list;
    const std::string sw = "switches";
    list.flag(sw, "fill", "W: filled polygons; false draws the wireframe",
              [](DemoState& s) { return &s.fill; });
    list.flag(sw, "cull_back_faces", "C", [](DemoState& s) { return &s.cullBackFaces; });
    list.flag(sw, "wireframe_over_fill", "O: the wireframe drawn over the filled polygons",
              [](DemoState& s) { return &s.wireOverFill; });
    // Adds the shared switches to the table begun above, after the three flags that exist only for
    // the scene and have no counterpart in a side.
    list.sceneSwitches(sw, limits.viewNames);

    list.real("view", "elevation", -limits.maxElevation, limits.maxElevation, true,
              "radians; Up and Down", [](DemoState& s) { return &s.elevation; });
    list.real("view", "azimuth", -kPi, kPi, true, "radians; Left and Right",
              [](DemoState& s) { return &s.azimuth; });
    list.whole("view", "zoom", limits.minZoom, limits.maxZoom,
               "mouse wheel notches towards the scene", [](DemoState& s) { return &s.zoom; });

    list.whole("mesh", "resolution", limits.minMeshRes, limits.maxMeshRes, "M and m",
               [](DemoState& s) { return &s.meshRes; });

    list.flag("animation", "running", "R", [](DemoState& s) { return &s.animRunning; });
    // The lower limit excludes zero and negative speeds, and rangeText relies on this exact value
    // for its wording.
    list.real("animation", "speed", DBL_MIN, DBL_MAX, true, "of the orbit per frame; X and x",
              [](DemoState& s) { return &s.animSpeed; });
    // The phase runs from 0 up to but not including 1.
    list.real("animation", "phase", 0.0, 1.0, false, "where the ellipsoid is on its orbit",
              [](DemoState& s) { return &s.animPhase; });

    list.triple("lighting", "global_ambient", Kind::Colour, 0, 1, "red, green, blue",
                [](DemoState& s) { return &s.globalAmbient; });

    // The accessors capture i by value, because they are called long after the loop has ended.
    for (int i = 0; i < kNumLights; ++i) {
        const std::string table = "light" + std::to_string(i + 1);
        list.sceneSwitches(table, limits.viewNames);
        list.triple(table, "ambient", Kind::Colour, 0, 1, "",
                    [i](DemoState& s) { return &s.lights[i].ambient; });
        list.triple(table, "diffuse", Kind::Colour, 0, 1, "",
                    [i](DemoState& s) { return &s.lights[i].diffuse; });
        list.triple(table, "specular", Kind::Colour, 0, 1, "",
                    [i](DemoState& s) { return &s.lights[i].specular; });
        list.triple(table, "position", Kind::Point, -100, 100, "x, y, z in the world",
                    [i](DemoState& s) { return &s.lights[i].position; });
        // Only the spot light's table gets these fields. The spot members of the other lights have
        // no field, so operator== does not see them either. The marker flag is a single member of
        // DemoState, not one per light.
        if (i == kSpotLight) {
            list.triple(table, "direction", Kind::Direction, -100, 100,
                        "where the spot points, in the world",
                        [i](DemoState& s) { return &s.lights[i].spotDirection; });
            list.single(table, "cos_cutoff", 0, 1, "cosine of the cone's half-angle",
                        [i](DemoState& s) { return &s.lights[i].spotCosCutoff; });
            list.single(table, "exponent", 0, 1000, "how fast the spot fades off its axis",
                        [i](DemoState& s) { return &s.lights[i].spotExponent; });
            list.flag(table, "marker", "the spot's marker is drawn",
                      [](DemoState& s) { return &s.spotMarker; });
        }
        list.flag(table, "attenuated", "", [i](DemoState& s) { return &s.lights[i].attenuated; });
        list.attenuation(table, i);
    }

    for (int m = 0; m < kNumMaterials; ++m) {
        // The name becomes part of the table's name, as in materials.ripple, so changing an entry
        // of kStateMaterialNames changes the file's format.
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
    // Brings in view and view_light, whose values belong to SideSwitches; the fields added after
    // it are the scene's alone.
    list.sceneSwitches(inspection, limits.viewNames);
    list.flag(inspection, "arrows", "N, V and each light's L and H or R at the probed pixel",
              [](DemoState& s) { return &s.arrows; });
    list.flag(inspection, "cone", "the spot light's cone down to the floor",
              [](DemoState& s) { return &s.cone; });
    list.flag(inspection, "probe", "the lighting model's values at the probed pixel",
              [](DemoState& s) { return &s.probe; });
    list.pair(inspection, "probe_pixel", 0, limits.maxProbePixel,
              "x, y in the framebuffer, from the top left",
              [](DemoState& s) { return std::make_pair(&s.probeX, &s.probeY); });
    list.flag(inspection, "plot", "the plot window of the line from plot_from to plot_to",
              [](DemoState& s) { return &s.plot; });
    list.pair(inspection, "plot_from", 0, limits.maxProbePixel,
              "the line's first end: x, y in the framebuffer, from the top left",
              [](DemoState& s) { return std::make_pair(&s.plotFromX, &s.plotFromY); });
    list.pair(inspection, "plot_to", 0, limits.maxProbePixel, "its other end",
              [](DemoState& s) { return std::make_pair(&s.plotToX, &s.plotToY); });
    list.lightNumber(inspection, "plot_light", "the light whose values the plot window shows",
                     [](DemoState& s) { return &s.plotLight; });

    list.flag("window", "panel", "F1: the control panel is shown",
              [](DemoState& s) { return &s.panel; });
    list.pair("window", "size", 1, limits.maxWindowSide, "width, height in screen units",
              [](DemoState& s) { return std::make_pair(&s.windowWidth, &s.windowHeight); });

    list.path("model", "file",
              "the OBJ file shown in place of the animated group, from this file's folder",
              [](DemoState& s) { return &s.model; });

    list.flag("split", "on", "B: the window split in two, each side lit with its own switches",
              [](DemoState& s) { return &s.split; });
    list.real("split", "divider", 0, 1, true, "where the sides meet, a fraction of the width",
              [](DemoState& s) { return &s.divider; });
    // sceneFromSplitSide uses the same int as an index into sides, so the order of these names has
    // to agree with kStateLeft and kStateRight.
    list.choice("split", "selected", {"left", "right"},
                "the side that the keys and the panel change; its switches are the scene's",
                [](DemoState& s) { return &s.selectedSide; });
    list.whole("split", "difference", 0, limits.maxDifference,
               "|left - right| of the sides' pictures, so many times; 0 is off",
               [](DemoState& s) { return &s.difference; });
    // Remembers where the sides' fields begin. Everything appended from here on is marked as a
    // side's field below, so a scene field must be added before this line.
    const size_t sceneFields = list.fields.size();
    for (const int side : {kStateLeft, kStateRight}) {
        const std::string table = side == kStateLeft ? "split.left" : "split.right";
        list.sideSwitches(table, side, limits.viewNames);
    }
    for (size_t i = sceneFields; i < list.fields.size(); ++i) {
        list.fields[i].side = true;
    }
    return list.fields;
}

}  // namespace state_fields

using namespace state_fields;

// Entry m names materials[m], so the order must stay that of the materials' indexes.
const char* const kStateMaterialNames[kNumMaterials] = {"floor_and_ring", "ripple", "bars",
                                                        "ellipsoid"};

// Starts a split: both sides get all of the scene's switches, then only the lighting per vertex is
// forced, true on the left and false on the right. The scene's own record stays as it was; with
// gouraud false there and the left side selected, the two disagree until sceneFromSplitSide is
// called.
void splitSidesFromScene(DemoState& state) {
    for (const int side : {kStateLeft, kStateRight}) {
        state.sides[side] = state.switches;
        state.sides[side].useGouraud = side == kStateLeft;
    }
}

// Overwrites the scene's switches with the selected side's, whether or not the split is on.
// selectedSide must be a valid index into sides, as it is not checked here.
void sceneFromSplitSide(DemoState& state) {
    state.switches = state.sides[state.selectedSide];
}

// Two states are equal when every listed field is, so a member of DemoState without a field plays
// no part. The sides' switches count even while the split is off. Numbers are compared exactly,
// without a tolerance: a NaN makes a state differ even from itself.
bool operator==(const DemoState& a, const DemoState& b) {
    // The accessors need a state they could change, so they work on copies. The copies must
    // outlive the Slots, which point into them.
    DemoState left = a;
    DemoState right = b;
    // Default limits are enough here: they affect only ranges and names, not which fields exist or
    // where they point.
    for (const Field& field : stateFields(StateLimits{})) {
        const Slot l = field.at(left);
        const Slot r = field.at(right);
        // Starts as true and there is no default case, so a new Kind without a case here would
        // count as equal whatever its values.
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
                same = l.triple->x == r.triple->x && l.triple->y == r.triple->y &&
                       l.triple->z == r.triple->z;
                break;
            case Kind::Attenuation:
                for (int i = 0; i < 3; ++i) {
                    // Carries the earlier result along, so a difference in the first factor is not
                    // lost when the later ones match.
                    same = same && *l.singles[i] == *r.singles[i];
                }
                break;
            case Kind::Path:
                same = *l.text == *r.text;
                break;
        }
        if (!same) {
            return false;
        }
    }
    return true;
}
