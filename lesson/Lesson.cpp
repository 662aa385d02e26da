#include "lesson/Lesson.h"

#include "console_text/ConsoleText.h"

// As in the state file's reader: the parser's own error is the one wanted.
#define TOML_ASSERT(expr) static_cast<void>(0)
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

namespace {

std::string atLine(const toml::node& node) {
    return "line " + std::to_string(node.source().begin.line) + ": ";
}

// A state reader's fault without its "line N: " and the line itself; 0 when it names none.
int splitLine(std::string& fault) {
    if (fault.rfind("line ", 0) != 0) {
        return 0;
    }
    const size_t colon = fault.find(": ");
    if (colon == std::string::npos) {
        return 0;
    }
    const int line = std::atoi(fault.c_str() + 5);
    fault = fault.substr(colon + 2);
    return line;
}

// The line of a field of an action's state, as a state reader's message names it
// ("light2.position[1]"), or of the state's table when it cannot be found.
std::string atField(const toml::table& state, const std::string& field) {
    const toml::node_view<const toml::node> found = state.at_path(field);
    return atLine(found ? *found.node() : static_cast<const toml::node&>(state));
}

// An action's state is written back as TOML text and read as a state file. The library's own
// formatter measures an array by the logarithm of each number, which is undefined for a
// fraction, an infinity or NaN: the text is written here instead, every value as the state
// file's reader takes it (ASCII only, each other character as the escape of its code point).
void writeString(std::ostream& out, const std::string& text) {
    out << '"';
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out << '\\' << text[i++];
            continue;
        }
        if (byte >= 0x20 && byte < 0x7F) {
            out << text[i++];
            continue;
        }
        // The parser has checked that the text is UTF-8: only the code point is taken here.
        const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        char escape[16];
        std::snprintf(escape, sizeof escape, code > 0xFFFF ? "\\U%08X" : "\\u%04X",
                      static_cast<unsigned>(code));
        out << escape;
        i += length;
    }
    out << '"';
}

// A key as written by hand: bare where TOML allows it, else in quotes.
void writeKey(std::ostream& out, std::string_view key) {
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    if (bare) {
        out << key;
    } else {
        writeString(out, std::string(key));
    }
}

void writeValue(std::ostream& out, const toml::node& node) {
    if (const toml::array* array = node.as_array()) {
        out << '[';
        for (size_t i = 0; i < array->size(); ++i) {
            out << (i == 0 ? "" : ", ");
            writeValue(out, *array->get(i));
        }
        out << ']';
    } else if (const toml::table* table = node.as_table()) {
        out << '{';
        bool first = true;
        for (const auto& [key, value] : *table) {
            out << (first ? " " : ", ");
            first = false;
            writeKey(out, key.str());
            out << " = ";
            writeValue(out, value);
        }
        out << " }";
    } else if (const auto* text = node.as_string()) {
        writeString(out, text->get());
    } else if (const auto* number = node.as_floating_point()) {
        // The fewest digits that give the same double back (at most seventeen do), without an
        // exponent where the number is written as readily without one.
        const double value = number->get();
        char digits[400];
        const auto fewest = [&](const char* format, int most) {
            for (int precision = 0; precision <= most; ++precision) {
                std::snprintf(digits, sizeof digits, format, precision, value);
                if (std::strtod(digits, nullptr) == value || !std::isfinite(value)) {
                    return;
                }
            }
        };
        fewest("%.*g", 17);
        if (std::strchr(digits, 'e') != nullptr && std::fabs(value) >= 1e-5 &&
            std::fabs(value) < 1e16) {
            fewest("%.*f", 30);
        }
        const std::string written = digits;
        out << written << (written.find_first_of(".eni") == std::string::npos ? ".0" : "");
    } else if (const auto* whole = node.as_integer()) {
        out << whole->get();
    } else if (const auto* truth = node.as_boolean()) {
        out << (truth->get() ? "true" : "false");
    } else if (const auto* date = node.as_date()) {
        out << date->get();
    } else if (const auto* time = node.as_time()) {
        out << time->get();
    } else if (const auto* moment = node.as_date_time()) {
        out << moment->get();
    }
}

// The table's own values first, then each table in it under its whole path.
void writeTable(std::ostream& out, const toml::table& table, const std::string& path) {
    for (const auto& [key, value] : table) {
        if (!value.is_table()) {
            writeKey(out, key.str());
            out << " = ";
            writeValue(out, value);
            out << '\n';
        }
    }
    for (const auto& [key, value] : table) {
        if (const toml::table* inner = value.as_table()) {
            std::ostringstream name;
            writeKey(name, key.str());
            const std::string innerPath = path.empty() ? name.str() : path + "." + name.str();
            out << '[' << innerPath << "]\n";
            writeTable(out, *inner, innerPath);
        }
    }
}

// A text of the lesson: a string, not empty, not longer than `longest`, with no control
// character but the line feed (and none at all in a single line).
bool readText(const toml::table& lesson, const std::string& prefix, const char* key,
              size_t longest, bool singleLine, std::string& text, std::string& fault) {
    const std::string name = prefix + "." + key;
    const toml::node* node = lesson.get(key);
    if (node == nullptr) {
        fault = atLine(lesson) + name + " is missing";
        return false;
    }
    const auto* value = node->as_string();
    if (value == nullptr) {
        fault = atLine(*node) + name + ": a text in quotes is needed";
        return false;
    }
    text = value->get();
    if (text.empty() || text.size() > longest) {
        fault = atLine(*node) + name + ": a text of 1 to " + std::to_string(longest) +
                " bytes is needed, not " + std::to_string(text.size());
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && (c != '\n' || singleLine)) || byte == 0x7F) {
            fault = atLine(*node) + name +
                    (singleLine ? ": one line without control characters"
                                : ": no control characters but line feeds") +
                    " is needed";
            return false;
        }
    }
    return true;
}

// The line of lesson.plot: four whole numbers x1, y1, x2, y2, each end a pixel inside the
// lesson's window (its state's window.size).
bool readPlot(const toml::table& lesson, const DemoState& state, LessonPlot& plot,
              std::string& fault) {
    const toml::node* node = lesson.get("plot");
    if (node == nullptr) {
        return true;
    }
    const std::string name = std::string(kLessonTable) + ".plot";
    const toml::array* list = node->as_array();
    if (list == nullptr || list->size() != 4) {
        fault = atLine(*node) + name + ": a list of four whole numbers x1, y1, x2, y2 is needed" +
                (list == nullptr ? "" : ", not a list of " + std::to_string(list->size()));
        return false;
    }
    int* const ends[4] = {&plot.fromX, &plot.fromY, &plot.toX, &plot.toY};
    for (size_t i = 0; i < 4; ++i) {
        const toml::node& item = *list->get(i);
        const std::string itemName = name + "[" + std::to_string(i) + "]";
        if (!item.is_integer()) {
            fault = atLine(item) + itemName + ": a whole number of pixels is needed";
            return false;
        }
        const int64_t value = item.as_integer()->get();
        const int side = i % 2 == 0 ? state.windowWidth : state.windowHeight;
        if (value < 0 || value >= side) {
            fault = atLine(item) + itemName + ": " + std::to_string(value) + " is outside 0 to " +
                    std::to_string(side - 1) + ", the window's " +
                    (i % 2 == 0 ? "width" : "height");
            return false;
        }
        *ends[i] = static_cast<int>(value);
    }
    plot.shown = true;
    return true;
}

// Warns of each key of the table that is not one of `known`.
void warnUnknown(const toml::table& table, const std::string& prefix,
                 std::initializer_list<const char*> known, std::vector<std::string>& warnings) {
    for (const auto& [key, node] : table) {
        bool found = false;
        for (const char* name : known) {
            found = found || key.str() == name;
        }
        if (!found) {
            warnings.push_back(atLine(node) + "unknown field '" + prefix + "." +
                               std::string(key.str()) + "' is ignored");
        }
    }
}

bool readAction(const toml::node& node, size_t index, const LessonLimits& limits,
                LessonAction& action, std::vector<std::string>& warnings, std::string& fault) {
    const std::string name = std::string(kLessonTable) + ".action[" + std::to_string(index) + "]";
    const toml::table* table = node.as_table();
    if (table == nullptr) {
        fault = atLine(node) + name + ": a table is needed";
        return false;
    }
    if (!readText(*table, name, "label", kMaxLessonTitle, true, action.label, fault)) {
        return false;
    }
    if (const toml::node* keys = table->get("keys")) {
        if (!keys->is_string()) {
            fault = atLine(*keys) + name + ".keys: key commands in quotes are needed";
            return false;
        }
        action.keys = keys->as_string()->get();
        if (limits.checkKeys != nullptr && !limits.checkKeys(name + ".keys", action.keys, fault)) {
            fault = atLine(*keys) + fault;
            return false;
        }
    }
    if (const toml::node* state = table->get("state")) {
        if (!state->is_table()) {
            fault = atLine(*state) + name + ".state: a table is needed";
            return false;
        }
        std::ostringstream text;
        writeTable(text, *state->as_table(), "");
        action.stateText = text.str();
        StateReading reading = parseState(action.stateText, DemoState{}, limits.state);
        if (!reading.ok) {
            // The state's fault names a line of the table as written out again: the line of the
            // field in the file is the one to show, as far as it can be found.
            std::string inner = reading.fault;
            splitLine(inner);
            const std::string field = inner.substr(0, inner.find(": "));
            fault = atField(*state->as_table(), field) + name + ".state." + inner;
            return false;
        }
        for (std::string warning : reading.warnings) {
            splitLine(warning);
            const size_t quote = warning.find('\'');
            const std::string field =
                quote == std::string::npos
                    ? ""
                    : warning.substr(quote + 1, warning.find('\'', quote + 1) - quote - 1);
            warnings.push_back(atField(*state->as_table(), field) + name + ".state: " + warning);
        }
    }
    if (action.keys.empty() && action.stateText.empty()) {
        fault = atLine(node) + name + ": keys or a state to put in place are needed";
        return false;
    }
    warnUnknown(*table, name, {"label", "keys", "state"}, warnings);
    return true;
}

LessonReading parseText(const std::string& text, const LessonLimits& limits) {
    LessonReading reading;
    // The state's reader refuses what is too large, not TOML or not a state, before the parser
    // below sees it.
    StateReading state = parseState(text, DemoState{}, limits.state, kLessonTable);
    if (!state.ok) {
        reading.fault = state.fault;
        return reading;
    }
    reading.warnings = state.warnings;
    // The state's reader has parsed the same text: only memory can fail the parser now.
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const std::exception&) {
        reading.fault = "the text needs more memory than there is";
        return reading;
    }
    const toml::node* node = root.get(kLessonTable);
    if (node == nullptr) {
        reading.fault = "line 1: the table [" + std::string(kLessonTable) +
                        "] with the lesson's title and text is missing";
        return reading;
    }
    const toml::table* table = node->as_table();
    if (table == nullptr) {
        reading.fault = atLine(*node) + kLessonTable + ": a table is needed";
        return reading;
    }
    Lesson& lesson = reading.lesson;
    const std::string name = kLessonTable;
    if (!readText(*table, name, "title", kMaxLessonTitle, true, lesson.title, reading.fault) ||
        !readText(*table, name, "look", kMaxLessonText, false, lesson.look, reading.fault) ||
        !readText(*table, name, "why", kMaxLessonText, false, lesson.why, reading.fault) ||
        !readText(*table, name, "try", kMaxLessonText, false, lesson.tryThis, reading.fault)) {
        return reading;
    }
    if (!readPlot(*table, state.state, lesson.plot, reading.fault)) {
        return reading;
    }
    if (const toml::node* actions = table->get("action")) {
        const toml::array* list = actions->as_array();
        if (list == nullptr || list->size() > kMaxLessonActions) {
            reading.fault = atLine(*actions) + kLessonTable + ".action: a list of at most " +
                            std::to_string(kMaxLessonActions) + " actions ([[" + kLessonTable +
                            ".action]] tables) is needed";
            return reading;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            LessonAction action;
            if (!readAction(*list->get(i), i + 1, limits, action, reading.warnings,
                            reading.fault)) {
                return reading;
            }
            lesson.actions.push_back(action);
        }
    }
    warnUnknown(*table, kLessonTable, {"title", "look", "why", "try", "plot", "action"},
                reading.warnings);
    reading.stateText = text;
    reading.ok = true;
    return reading;
}

}  // namespace

void putLessonPlot(const Lesson& lesson, DemoState& state) {
    if (!lesson.plot.shown) {
        return;
    }
    state.plot = true;
    state.plotFromX = lesson.plot.fromX;
    state.plotFromY = lesson.plot.fromY;
    state.plotToX = lesson.plot.toX;
    state.plotToY = lesson.plot.toY;
}

LessonReading parseLesson(const std::string& text, const LessonLimits& limits) {
    LessonReading reading = parseText(text, limits);
    reading.fault = escapedForConsole(reading.fault);
    for (std::string& warning : reading.warnings) {
        warning = escapedForConsole(warning);
    }
    return reading;
}
