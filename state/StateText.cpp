#include "state/StateFile.h"

#include "state/StateFields.h"

#include <algorithm>

using namespace state_fields;

std::string stateText(const DemoState& state, const StateLimits& limits) {
    std::string text =
        "# Phong Demo state: what the keys, the mouse and the control panel change.\n"
        "# Load it with --state FILE or the panel's Load. A field left out keeps its start\n"
        "# value; a value out of its range refuses the whole file.\n"
        "version = " +
        std::to_string(kStateVersion) + "\n";
    DemoState copy = state;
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
        }
        std::string comment = field.note;
        if (field.kind != Kind::Flag) {
            comment += (comment.empty() ? "" : "; ") + rangeText(field);
        }
        if (!comment.empty()) {
            line.resize(std::max<size_t>(line.size() + 1, 34), ' ');
            line += "# " + comment;
        }
        text += line + "\n";
    }
    return text;
}
