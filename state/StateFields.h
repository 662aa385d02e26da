#pragma once
// The state file's field table, shared by its writing (StateFile.cpp) and its reading
// (StateToml.cpp): every field in the order it is written, with its table, key, kind, range,
// comment and place in the record.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

struct DemoState;
struct StateLimits;
class Vector3;

namespace state_fields {

enum class Kind {
    Flag,
    Whole,
    LightNumber,  // a light from 1 to 4 in the text, its index 0 to 3 in the record
    Choice,       // one of a list of names in the text, its index in the record
    Pair,         // two whole numbers
    Real,
    Single,
    Colour,
    Point,
    Direction,
    Attenuation,
    Path  // a file's path, as text; "" for none
};

// Where a field's value lives in the record; the kind says which pointer is set.
struct Slot {
    bool* flag = nullptr;
    int* whole = nullptr;
    int* wholes[2] = {nullptr, nullptr};
    double* real = nullptr;
    float* single = nullptr;
    Vector3* triple = nullptr;
    float* singles[3] = {nullptr, nullptr, nullptr};
    std::string* text = nullptr;
};

struct Field {
    std::string table;  // "" for the top level; may be dotted ("materials.ripple")
    std::string key;
    Kind kind;
    double min;
    double max;
    bool maxIncluded;
    std::string note;  // the comment written after the value
    std::function<Slot(DemoState&)> at;
    std::vector<std::string> choices;  // the names of a choice
    bool side = false;                 // a split view's side: read after the scene's fields

    std::string name() const { return table.empty() ? key : table + "." + key; }
};

// The shortest text that reads back to the same value, double or float.
template <typename Real>
std::string number(Real value) {
    char text[64];
#ifdef __EMSCRIPTEN__
    // The web build's C++ library has no floating-point to_chars: the fewest digits that read
    // back to the same value.
    for (int digits = 1; digits <= 17; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (static_cast<Real>(strtod(text, nullptr)) == value) {
            break;
        }
    }
    std::string written(text);
#else
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string written(text, result.ptr);
#endif
    // TOML reads a number without a point or an exponent as an integer.
    if (written.find_first_of(".e") == std::string::npos) {
        written += ".0";
    }
    return written;
}

// A limit or a refused value as a message shows it: no ".0" on a whole number.
std::string limitText(double value);
// The range of the field's values as a message and the file's comment show it.
std::string rangeText(const Field& field);

// Every field of the file, in the order it is written.
std::vector<Field> stateFields(const StateLimits& limits);

}  // namespace state_fields
