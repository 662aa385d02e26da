#include "state/StateFile.h"

#include "console_text/ConsoleText.h"
#include "state/StateFields.h"

// The library's internal checks stop the program on some inputs that its parser goes on to
// refuse with an error of its own; that error is the one wanted.
#define TOML_ASSERT(expr) static_cast<void>(0)
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <new>
#include <set>
#include <utility>

using namespace state_fields;

namespace {

constexpr int kMaxDotsPerLine = 64;
// Beyond this many unknown fields one more warning says how many were left out.
constexpr size_t kMaxWarnings = 10;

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
            return "a date or a time";
    }
}

std::string atLine(const toml::node& node) {
    return "line " + std::to_string(node.source().begin.line) + ": ";
}

// Reads a number (whole or with a point) that is finite and within the field's range.
bool readNumber(const toml::node& node, const Field& field, const std::string& name, double& value,
                std::string& fault) {
    if (const auto* whole = node.as_integer()) {
        value = static_cast<double>(whole->get());
    } else if (const auto* real = node.as_floating_point()) {
        value = real->get();
    } else {
        fault = atLine(node) + name + ": a number is needed, not " + typeName(node);
        return false;
    }
    if (!std::isfinite(value)) {
        fault = atLine(node) + name + ": " + limitText(value) + " is not a finite number";
        return false;
    }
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
        const std::string itemName = name + "[" + std::to_string(i) + "]";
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
            if (node.as_integer() == nullptr) {
                fault = atLine(node) + name + ": a whole number is needed, not " + typeName(node);
                return false;
            }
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
            const auto found = std::find(field.choices.begin(), field.choices.end(), text->get());
            if (found == field.choices.end()) {
                fault = atLine(node) + name + ": '" + text->get() + "' is not " + rangeText(field);
                return false;
            }
            *slot.whole = static_cast<int>(found - field.choices.begin());
            return true;
        }
        case Kind::Pair:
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
            for (int i = 0; i < 3; ++i) {
                *slot.singles[i] = static_cast<float>(values[i]);
            }
            // All three at 0 would divide the light by zero.
            if (*slot.singles[0] == 0.0f && *slot.singles[1] == 0.0f && *slot.singles[2] == 0.0f) {
                fault = atLine(node) + name + ": the three factors cannot all be 0";
                return false;
            }
            return true;
        case Kind::Path: {
            const auto* text = node.as_string();
            if (text == nullptr) {
                fault =
                    atLine(node) + name + ": a path in quotes is needed, not " + typeName(node);
                return false;
            }
            const std::string& path = text->get();
            const bool control = std::any_of(path.begin(), path.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
            });
            if (path.size() > field.max || control) {
                fault = atLine(node) + name + ": " + rangeText(field) +
                        " and without control characters is needed";
                return false;
            }
            *slot.text = path;
            return true;
        }
    }
    return false;
}

const toml::node* find(const toml::table& root, const std::string& table, const std::string& key) {
    const toml::table* current = &root;
    size_t start = 0;
    while (!table.empty() && start <= table.size()) {
        const size_t dot = std::min(table.find('.', start), table.size());
        const toml::node* next = current->get(table.substr(start, dot - start));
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
        if (fieldNames.count(name) != 0) {
            continue;
        }
        if (tables.count(name) != 0) {
            if (!node.is_table()) {
                fault = atLine(node) + name + ": a table is needed, not " + typeName(node);
                return false;
            }
            if (!checkNames(*node.as_table(), name, fieldNames, tables, unknown, fault)) {
                return false;
            }
            continue;
        }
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
            return "line " + std::to_string(line) + ": more than " +
                   std::to_string(kMaxDotsPerLine) + " dots on one line";
        } else if (c == '"' || c == '\'') {
            quoted = quoted || !comment;
        } else if (c == '#') {
            comment = comment || !quoted;
        } else if (static_cast<unsigned char>(c) >= 0x80 && !comment) {
            return "line " + std::to_string(line) +
                   ": characters other than ASCII are allowed in comments only";
        }
    }
    return "";
}

StateReading parseText(const std::string& text, const DemoState& base, const StateLimits& limits,
                       const std::string& otherTable) {
    StateReading reading;
    if (text.size() > kMaxStateFileBytes) {
        reading.fault = "the text is larger than " + std::to_string(kMaxStateFileBytes) + " bytes";
        return reading;
    }
    reading.fault = prescanFault(text);
    if (!reading.fault.empty()) {
        return reading;
    }
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error& error) {
        reading.fault = "line " + std::to_string(error.source().begin.line) + ": " +
                        std::string(error.description());
        return reading;
    } catch (const std::bad_alloc&) {
        reading.fault = "the text needs more memory than there is";
        return reading;
    }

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
    std::set<std::string> fieldNames = {"version"};
    if (!otherTable.empty()) {
        fieldNames.insert(otherTable);
    }
    for (const Field& field : fields) {
        fieldNames.insert(field.name());
    }
    std::vector<std::string> unknown;
    if (!checkNames(root, "", fieldNames, knownTables(fields), unknown, reading.fault)) {
        return reading;
    }

    DemoState state = base;
    // The scene's fields first: the sides' fields that the text leaves out follow them.
    for (const bool side : {false, true}) {
        if (side && !base.split) {
            // Without a split the sides are what its key would make of the scene.
            splitSidesFromScene(state);
        } else if (side) {
            // The scene's switches, as the text sets them, are those of the side selected.
            state.sides[base.selectedSide] = state.switches;
        }
        for (const Field& field : fields) {
            const toml::node* node = find(root, field.table, field.key);
            if (field.side == side && node != nullptr &&
                !readField(*node, field, state, reading.fault)) {
                return reading;
            }
        }
    }
    if (state.split) {
        sceneFromSplitSide(state);
    }
    reading.ok = true;
    reading.state = state;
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

namespace {

// Whether a line reads as a line of a state file, right or wrong: blank, a comment, a table's
// header, a field ("name = ..." with a name of letters, digits, dots, quotes, '_' or '-') or
// the rest of an array written over several lines.
bool readsAsStateLine(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) {
        return true;
    }
    const char first = line[start];
    if (std::string("#[]0123456789+-.,\"'").find(first) != std::string::npos) {
        return true;
    }
    size_t end = start;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) != 0 ||
                                 std::string("._-\"'").find(line[end]) != std::string::npos)) {
        ++end;
    }
    const size_t equals = line.find_first_not_of(" \t", end);
    return end > start && equals != std::string::npos && line[equals] == '=';
}

// A state file that a learner's typo or another editor's encoding keeps from being read is
// still a state file, which a save may mend: text of a state file's size without a NUL byte,
// every line of which reads as a state file's line.
bool readsAsDamagedState(const std::string& text) {
    if (text.size() > kMaxStateFileBytes || text.find('\0') != std::string::npos) {
        return false;
    }
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (!readsAsStateLine(text.substr(begin, end - begin))) {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

}  // namespace

bool isStateFileText(const std::string& text) {
    if (text.size() > kMaxStateFileBytes || !prescanFault(text).empty()) {
        return readsAsDamagedState(text);
    }
    try {
        const toml::table parsed = toml::parse(text);
        static_cast<void>(parsed);
    } catch (const toml::parse_error&) {
        return readsAsDamagedState(text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

StateReading parseState(const std::string& text, const DemoState& base, const StateLimits& limits,
                        const std::string& otherTable) {
    // A name or the parser's description may quote control characters from the text: shown
    // escaped, a message stays on one line.
    StateReading reading = parseText(text, base, limits, otherTable);
    reading.fault = escapedForConsole(reading.fault);
    for (std::string& warning : reading.warnings) {
        warning = escapedForConsole(warning);
    }
    return reading;
}
