/*
 * Turns a state record into commented TOML text by walking the field list from stateFields, the
 * same list that parseState reads with. Each field supplies its table, its key, its kind and a
 * slot pointing into the record, and the kind decides how the slot's value is written. Model paths
 * go through quotedPath, because the reader refuses characters outside ASCII anywhere but in
 * comments.
 */
#include "state/StateFile.h"

#include "state/StateFields.h"

#include <algorithm>
#include <cstdio>

using namespace state_fields;

namespace {

// The path as a TOML string that reads back to the same bytes, in ASCII as the reader wants it:
// quotes and backslashes escaped, other characters as \u escapes of their code points. A path
// that is not UTF-8 or holds a control character cannot be read back: it is written as "".
std::string quotedPath(const std::string& path) {
    std::string text = "\"";
    if (path.size() > kMaxStatePathBytes) {
        return "\"\"";
    }
    for (size_t i = 0; i < path.size();) {
        const unsigned char first = static_cast<unsigned char>(path[i]);
        if (first < 0x20 || first == 0x7f) {
            return "\"\"";
        }
        if (first < 0x80) {
            text += first == '"' || first == '\\' ? std::string("\\") + char(first)
                                                  : std::string(1, char(first));
            ++i;
            continue;
        }
        // The lead byte gives the sequence's length: 0xc3 gives 2, while a stray continuation byte
        // such as 0x80 gives 0 and is refused. The check against the path's size below keeps the
        // inner loop from reading past its end.
        const int length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 0;
        if (length == 0 || first > 0xf4 || i + length > path.size()) {
            return "\"\"";
        }
        unsigned long code = first & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(path[i + k]);
            if ((next & 0xc0) != 0x80) {
                return "\"\"";
            }
            code = (code << 6) | (next & 0x3f);
        }
        // The smallest code point that needs each length, indexed by length. An overlong form is
        // refused: 0xc0 0xaf decodes to 0x2f, below 0x80. Surrogates are refused too, since a TOML
        // escape cannot name them.
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return "\"\"";
        }
        char escape[16];
        snprintf(escape, sizeof escape, code > 0xffff ? "\\U%08lX" : "\\u%04lX", code);
        text += escape;
        i += length;
    }
    return text + "\"";
}

}  // namespace

std::string stateText(const DemoState& state, const StateLimits& limits) {
    std::string text =
        "# Phong Demo state: what the keys, the mouse and the control panel change.\n"
        "# Load it with --state FILE or the panel's Load. A field left out keeps its start\n"
        "# value; a value out of its range refuses the whole file.\n"
        "version = " +
        std::to_string(kStateVersion) + "\n";
    // A slot holds pointers that the reader also writes through, so it needs a record that is not
    // const.
    DemoState copy = state;
    // Top-level fields must come first in the list, and the fields of one table must be adjacent:
    // a header is written at each change of table, and TOML refuses a table defined twice.
    std::string table = "";
    for (const Field& field : stateFields(limits)) {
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
                // The file counts lights from 1 and the record from 0; readField subtracts the 1
                // again.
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
            case Kind::Path:
                line += quotedPath(*slot.text);
                break;
        }
        std::string comment = field.note;
        if (field.kind != Kind::Flag) {
            comment += (comment.empty() ? "" : "; ") + rangeText(field);
        }
        if (!comment.empty()) {
            // Aligns the comments at column 34, with at least one space before them: a line of 20
            // characters is padded to 34, one of 40 to 41.
            line.resize(std::max<size_t>(line.size() + 1, 34), ' ');
            line += "# " + comment;
        }
        text += line + "\n";
    }
    return text;
}
