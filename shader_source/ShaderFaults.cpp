/*
 * Gathers what goes wrong while shaders are built in one file-wide list, and turns such faults
 * into the text of the error view. Build steps append to the list, names of program and shader can
 * be filled in afterwards from an index on, and taking the list empties it for the next build.
 * Between taking and showing, findWord gives a fault a line and a column in the shader file.
 * errorViewText then writes one fault out in full, with its source line and a caret, and the
 * others as one line apiece.
 */
#include "shader_source/ShaderFaults.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Kept in the order of recording, which errorViewText relies on to choose the main fault and to
// tell which faults follow from a file that was not read.
std::vector<ShaderFault> faultList;

// A line of the file can be of any length; the view shows this much of it.
constexpr size_t kShownLineBytes = 240;

// The cast matters where char is signed: isalnum is undefined for negative values other than EOF,
// which bytes above 0x7F would give.
bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The words carry no closing punctuation, since errorViewText goes on with the place in brackets
// and a colon.
const char* kindWords(ShaderFaultKind kind) {
    switch (kind) {
        case ShaderFaultKind::MissingFile:
            return "There is no shader file";
        case ShaderFaultKind::File:
            return "The shader file cannot be read";
        case ShaderFaultKind::Reader:
            return "The shader file's blocks are not well formed";
        case ShaderFaultKind::Block:
            return "A shader cannot be put together from the file's blocks";
        case ShaderFaultKind::Compile:
            return "A shader does not compile";
        case ShaderFaultKind::Link:
            return "A program does not link";
        case ShaderFaultKind::Layout:
            return "A uniform block does not match what the lighting records write";
        case ShaderFaultKind::Interface:
            return "A shader program lacks what every draw sets";
    }
    return "";
}

// Control characters would break the view's lines; a tab keeps its width as a blank.
std::string printable(std::string_view text) {
    // One byte gives one byte, so columns still fit the shown text, as sourceWithCaret needs. A
    // text of 300 bytes is cut to 240 and gets the four bytes of " ...", 244 in all.
    std::string shown;
    for (const char c : text.substr(0, std::min(text.size(), kShownLineBytes))) {
        const unsigned char byte = static_cast<unsigned char>(c);
        shown += c == '\t' ? ' ' : (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    if (text.size() > kShownLineBytes) {
        shown += " ...";
    }
    return shown;
}

std::string absolutePath(const std::string& fileName, const ErrorViewPlaces& places) {
    // An empty name stays empty, by which placeText sees that there is no file to tell of; without
    // a known working folder a relative name is shown as it is.
    if (fileName.empty() || fileName.front() == '/' || places.workingFolder.empty()) {
        return fileName;
    }
    std::string folder = places.workingFolder;
    if (folder.back() != '/') {
        folder += '/';
    }
    // A leading "./" is dropped: "./a.glsl" in "/tmp/run" becomes "/tmp/run/a.glsl".
    return folder + (fileName.rfind("./", 0) == 0 ? fileName.substr(2) : fileName);
}

// "the vertex shader of the Gouraud program", "the Phong program", or nothing.
std::string whereInPrograms(const ShaderFault& fault) {
    if (fault.program.empty()) {
        return fault.shader.empty() ? "" : "the " + fault.shader;
    }
    const std::string program = "the " + fault.program + " program";
    return fault.shader.empty() ? program : "the " + fault.shader + " of " + program;
}

// "/path/Lumora.glsl, line 190, column 12, in code block calcPhongLighting"
std::string placeText(const ShaderFault& fault, const ErrorViewPlaces& places) {
    std::string text = printable(absolutePath(fault.fileName, places));
    if (fault.line > 0) {
        text += (text.empty() ? "line " : ", line ") + std::to_string(fault.line);
        if (fault.column > 0) {
            text += ", column " + std::to_string(fault.column);
        }
    }
    if (!fault.block.empty()) {
        text += (text.empty() ? "code block " : ", in code block ") + printable(fault.block);
    }
    return text;
}

// The source line with its number, and a caret under the column below it.
std::string sourceWithCaret(const ShaderFault& fault) {
    if (fault.line == 0) {
        return "";
    }
    const std::string number = std::to_string(fault.line);
    std::string text = "  " + number + " | " + printable(fault.sourceLine) + "\n";
    if (fault.column > 0) {
        const size_t shownColumn =
            std::min<uint64_t>(fault.column - 1, printable(fault.sourceLine).size());
        text +=
            "  " + std::string(number.size(), ' ') + " | " + std::string(shownColumn, ' ') + "^\n";
    }
    return text;
}

std::string missingFileText(const ShaderFault& fault, const ErrorViewPlaces& places) {
    std::string text = "There is no " + printable(fault.fileName) + " in the working folder " +
                       printable(places.workingFolder) + ".\n";
    text +=
        "The program reads its shaders from the folder it is started in, and reads no "
        "other file in its place.\n";
    // The caller has looked into the program's folder beforehand; here the answer just chooses
    // which command to suggest.
    if (places.programFolderHasFile) {
        text += "The program's own folder holds one: start it there,\n  cd " +
                printable(places.programFolder) + " && ./" + printable(places.programName) + "\n";
    } else {
        text += "Start it from the folder that holds " + printable(fault.fileName) +
                " (the build folder has a link to shaders/" + printable(fault.fileName) +
                "), e.g.\n  cd BUILD-FOLDER && ./" + printable(places.programName) + "\n";
    }
    return text;
}

std::string furtherLine(const ShaderFault& fault, const ErrorViewPlaces& places) {
    std::string line = fault.consequence ? "Consequence: " : "";
    const std::string where = whereInPrograms(fault);
    if (!where.empty()) {
        std::string capital = where;
        // A non-empty place starts with "the", so replacing the first letter changes its case
        // alone: "The Phong program: " by itself, "Consequence: the Phong program: " after the
        // prefix.
        capital[0] = fault.consequence ? 't' : 'T';
        line += capital + ": ";
    }
    line += printable(fault.text);
    const std::string place = placeText(fault, places);
    // A file name without a line would tell the reader nothing new here, so the place is added
    // just for a known line.
    if (fault.line > 0 && !place.empty()) {
        line += " (" + place + ")";
    }
    return line;
}

}  // namespace

void recordShaderFault(ShaderFault fault) {
    faultList.push_back(std::move(fault));
}

std::vector<ShaderFault> takeShaderFaults() {
    std::vector<ShaderFault> taken;
    // The swap leaves the shared list empty and hands out a separate one, so a caller can record
    // faults again while it walks the result, as reloadShaders does.
    taken.swap(faultList);
    return taken;
}

// Taken before a build step, the count serves as the start index for nameShaderFaults; it no
// longer fits once takeShaderFaults has emptied the list.
size_t shaderFaultCount() {
    return faultList.size();
}

// Fills gaps and leaves names already set alone. With a count of 2 before a step that records two
// faults, from = 2 names those at indexes 2 and 3; a start past the end changes nothing.
void nameShaderFaults(size_t from, std::string_view program, std::string_view shader) {
    for (size_t i = from; i < faultList.size(); ++i) {
        if (faultList[i].program.empty()) {
            faultList[i].program = std::string(program);
        }
        if (faultList[i].shader.empty()) {
            faultList[i].shader = std::string(shader);
        }
    }
}

// Returns the first whole-word hit, in the order of the blocks given, so the caller's order
// decides between several places. An empty word is never found.
WordPlace findWord(std::string_view word, const std::vector<BlockText>& blocks) {
    WordPlace place;
    if (word.empty()) {
        return place;
    }
    for (const BlockText& block : blocks) {
        uint64_t line = block.firstLine;
        std::string_view rest = block.text;
        while (!rest.empty()) {
            const size_t lineFeed = rest.find('\n');
            const std::string_view text = rest.substr(0, lineFeed);
            // A hit inside a longer name is passed over and the search goes on one byte later: for
            // "light" in "lightPos light" the hit at 0 is refused and the one at 9 gives column
            // 10.
            for (size_t at = text.find(word); at != std::string_view::npos;
                 at = text.find(word, at + 1)) {
                const size_t end = at + word.size();
                // The bounds are tested before the neighbours are read, since a view has no
                // terminator to read at its end.
                if ((at == 0 || !isNameCharacter(text[at - 1])) &&
                    (end == text.size() || !isNameCharacter(text[end]))) {
                    place.found = true;
                    place.line = line;
                    place.column = at + 1;
                    place.sourceLine = std::string(text);
                    place.block = std::string(block.name);
                    return place;
                }
            }
            // A last line without a line feed uses up the rest, which ends the loop.
            rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
            ++line;
        }
    }
    return place;
}

uint64_t fileColumn(std::string_view sourceLine, uint64_t driverColumn) {
    if (driverColumn == 0) {
        return 0;
    }
    uint64_t counted = 0;  // columns of the preprocessed line up to here
    size_t at = 0;
    while (at < sourceLine.size()) {
        // A run of blanks and comments counts as one column, where the run begins.
        const size_t runStart = at;
        // Blanks and comments that touch form one run. At the end of the line compare still
        // accepts the position and matches nothing, so the loop stops there.
        for (;;) {
            if (at < sourceLine.size() && (sourceLine[at] == ' ' || sourceLine[at] == '\t')) {
                ++at;
            } else if (sourceLine.compare(at, 2, "/*") == 0) {
                const size_t close = sourceLine.find("*/", at + 2);
                // A comment left open on this line covers the rest of it.
                at = close == std::string_view::npos ? sourceLine.size() : close + 2;
            } else if (sourceLine.compare(at, 2, "//") == 0) {
                at = sourceLine.size();
            } else {
                break;
            }
        }
        if (at > runStart) {
            if (++counted == driverColumn) {
                return runStart + 1;
            }
            continue;
        }
        if (++counted == driverColumn) {
            return at + 1;
        }
        ++at;
    }
    // A column beyond what the line holds gives the place just after its end: column 9 of "a;"
    // becomes 3.
    return sourceLine.size() + 1;
}

// Finds a name between a backquote and the next apostrophe, as in `foo'. The result points into
// message and must not outlive its text; it is empty when either mark is missing.
std::string_view quotedName(std::string_view message) {
    const size_t open = message.find('`');
    if (open == std::string_view::npos) {
        return {};
    }
    const size_t close = message.find('\'', open + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    return message.substr(open + 1, close - open - 1);
}

std::string ErrorViewText::whole() const {
    std::string text = headline + "\n\n" + firstFault;
    if (!further.empty()) {
        text += "\nFurther messages (" + std::to_string(further.size()) + "):\n";
        for (const std::string& line : further) {
            text += "  " + line + "\n";
        }
    }
    return text;
}

ErrorViewText errorViewText(const std::vector<ShaderFault>& recorded, PictureShaders picture,
                            const std::string& builtProgram, const ErrorViewPlaces& places) {
    ErrorViewText view;
    // The headline depends on the picture alone, so it is set even when there are no faults to
    // list.
    switch (picture) {
        case PictureShaders::LastGood:
            view.headline =
                "This version of the shader file is not in use: the picture is drawn with the "
                "shaders of the last good load.";
            break;
        case PictureShaders::Partly:
            view.headline = "Only the " + builtProgram +
                            " program could be built; while the other is selected (P), "
                            "nothing is drawn.";
            break;
        case PictureShaders::None:
            view.headline = "No shaders could be built: the scene is drawn with none.";
            break;
        case PictureShaders::Faulty:
            view.headline =
                "The shaders of this file are in use as they are, with the faults below: the "
                "picture may be wrong or black.";
            break;
    }
    // Without the file, or with its blocks not read, the blocks that the shaders name are not
    // there: those faults go with the file's.
    std::vector<ShaderFault> faults = recorded;
    bool fileFailed = false;
    // One pass is enough because order counts: a block fault becomes a consequence when a file
    // fault stands before it, and keeps its mark otherwise. The marks go on the copy, not on the
    // caller's list.
    for (ShaderFault& fault : faults) {
        if (fault.kind == ShaderFaultKind::MissingFile || fault.kind == ShaderFaultKind::File ||
            fault.kind == ShaderFaultKind::Reader) {
            fileFailed = true;
        } else if (fault.kind == ShaderFaultKind::Block && fileFailed) {
            fault.consequence = true;
        }
    }
    if (faults.empty()) {
        return view;
    }
    const auto first = std::find_if(faults.begin(), faults.end(),
                                    [](const ShaderFault& fault) { return !fault.consequence; });
    // When all faults are consequences, the first one is shown in full, so that the view still has
    // a main fault.
    const size_t firstIndex = first == faults.end() ? 0 : first - faults.begin();
    const ShaderFault& fault = faults[firstIndex];

    // This text names the file and the folder itself, so no place or source line follows it.
    if (fault.kind == ShaderFaultKind::MissingFile) {
        view.firstFault = missingFileText(fault, places);
    } else {
        std::string heading = kindWords(fault.kind);
        const std::string where = whereInPrograms(fault);
        if (!where.empty()) {
            heading += " (" + where + ")";
        }
        view.firstFault = heading + ":\n  " + printable(fault.text) + "\n";
        const std::string place = placeText(fault, places);
        if (!place.empty()) {
            view.firstFault += place + "\n";
        }
        view.firstFault += sourceWithCaret(fault);
    }
    // The others keep their recorded order, including consequences that came before the main
    // fault.
    for (size_t i = 0; i < faults.size(); ++i) {
        if (i != firstIndex) {
            view.further.push_back(furtherLine(faults[i], places));
        }
    }
    return view;
}
