#include "model/ObjText.h"

#include "model/ModelLimits.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

TextLines::TextLines(std::string_view whole) : text_(whole), end_(true) {}

TextLines::TextLines(Fill fill) : fill_(std::move(fill)) {}

bool TextLines::next(std::string_view& line) {
    while (true) {
        const size_t left = text_.size() - at_;
        if (left == 0 && end_) {
            // The buffer is not needed once the text has been read.
            if (fill_) {
                std::string().swap(buffer_);
                text_ = std::string_view();
                at_ = 0;
            }
            return false;
        }
        const char* begin = text_.data() + at_;
        const void* newline = left == 0 ? nullptr : std::memchr(begin, '\n', left);
        const size_t lineFeed =
            newline == nullptr ? left : size_t(static_cast<const char*>(newline) - begin);
        const void* carriage = lineFeed == 0 ? nullptr : std::memchr(begin, '\r', lineFeed);
        const size_t length =
            carriage == nullptr ? lineFeed : size_t(static_cast<const char*>(carriage) - begin);
        // A line ends at its first "\n" or "\r"; a "\r" at the end of the buffer may be the
        // first half of "\r\n", and a line without an end may go on in the next piece.
        const bool whole = length < left && (begin[length] == '\n' || length + 1 < left || end_);
        if (whole || (end_ && left > 0)) {
            ++number_;
            line = std::string_view(begin, length);
            at_ += length;
            if (at_ < text_.size()) {
                at_ +=
                    text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n' ? 2 : 1;
            }
            return true;
        }
        more();
    }
}

void TextLines::more() {
    // What is left of the buffer moves to its start, and the buffer grows when a line fills it.
    const size_t left = text_.size() - at_;
    buffer_.erase(0, at_);
    const size_t room = std::max(kPiece, left);
    buffer_.resize(left + room);
    const long got = fill_(&buffer_[left], room);
    at_ = 0;
    if (got < 0 || size_t(got) > room) {
        readFault = true;
        end_ = true;
        buffer_.clear();
        text_ = buffer_;
        return;
    }
    buffer_.resize(left + size_t(got));
    end_ = got == 0;
    text_ = buffer_;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// The words of a line, split at spaces and tabs.
class Words {
public:
    Words() = default;
    explicit Words(std::string_view line) : line_(line) {}

    bool next(std::string_view& word) {
        while (at_ < line_.size() && isSpace(line_[at_])) {
            ++at_;
        }
        if (at_ >= line_.size()) {
            return false;
        }
        const size_t begin = at_;
        while (at_ < line_.size() && !isSpace(line_[at_])) {
            ++at_;
        }
        word = line_.substr(begin, at_ - begin);
        return true;
    }
    // What follows the words read so far, from its first word on.
    std::string_view rest() {
        while (at_ < line_.size() && isSpace(line_[at_])) {
            ++at_;
        }
        return line_.substr(at_);
    }
    bool atEnd() const { return at_ >= line_.size(); }
    // What follows the first character after the words read so far, as the parser takes the
    // rest of a line after its keyword.
    std::string_view afterNext() const {
        return at_ + 1 < line_.size() ? line_.substr(at_ + 1) : std::string_view();
    }

private:
    std::string_view line_;
    size_t at_ = 0;
};

// The statements of a text: each line that is neither blank nor a comment, as its keyword and
// the words after it. A line with a NUL byte ends them with a fault.
class Statements {
public:
    explicit Statements(TextLines& lines) : lines_(lines) {}

    bool next(std::string_view& keyword, Words& words) {
        std::string_view content;
        while (lines_.next(content)) {
            if (content.find('\0') != std::string_view::npos) {
                fault = "line " + std::to_string(line()) + ": a NUL byte: this is not a text file";
                return false;
            }
            words = Words(content);
            if (words.next(keyword) && keyword[0] != '#') {
                return true;
            }
        }
        if (lines_.readFault) {
            fault = "line " + std::to_string(line() + 1) + ": the file cannot be read";
        }
        return false;
    }
    size_t line() const { return lines_.number(); }

    std::string fault;

private:
    TextLines& lines_;
};

std::string quoted(std::string_view word) {
    // Long words are cut: the message is one line.
    constexpr size_t kShown = 40;
    return "'" + std::string(word.substr(0, kShown)) + (word.size() > kShown ? "...'" : "'");
}

enum class Number { Good, NotANumber, NotFinite };

#if defined(__cpp_lib_to_chars)
std::from_chars_result decimal(std::string_view word, double& value) {
    return std::from_chars(word.data(), word.data() + word.size(), value);
}
#else
// The web page's C++ library (emscripten's) reads no floating-point numbers with from_chars:
// strtod, held to what from_chars takes (no blanks, no sign '+', no hexadecimal).
std::from_chars_result decimal(std::string_view word, double& value) {
    const std::string text(word);
    if (text.empty() || text.find_first_of(" \t\n\v\f\r+xX") != std::string::npos) {
        return {word.data(), std::errc::invalid_argument};
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return {word.data(), std::errc::invalid_argument};
    }
    return {word.data() + (end - text.c_str()),
            errno == ERANGE ? std::errc::result_out_of_range : std::errc()};
}
#endif

// A decimal number as the parser reads it, which also takes a leading '+'.
Number readNumber(std::string_view word, double& value) {
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') {
        word.remove_prefix(1);
    }
    const auto [end, fault] = decimal(word, value);
    if (fault == std::errc::result_out_of_range) {
        return Number::NotFinite;
    }
    if (fault != std::errc() || end != word.data() + word.size()) {
        return Number::NotANumber;
    }
    // The parser keeps single precision: a larger number would not fit.
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? Number::Good : Number::NotFinite;
}

// Reads between `fewest` and `most` numbers from the words; false, with the reason.
bool readNumbers(Words& words, size_t fewest, size_t most, const char* what, std::string& error) {
    size_t count = 0;
    std::string_view word;
    while (words.next(word)) {
        double value = 0.0;
        const Number number = readNumber(word, value);
        if (number == Number::NotANumber) {
            error = quoted(word) + " is not a number";
            return false;
        }
        if (number == Number::NotFinite) {
            error = quoted(word) + " is not a finite number of single precision";
            return false;
        }
        ++count;
    }
    if (count < fewest || count > most) {
        error = std::string(what) + " needs " +
                (fewest == most ? std::to_string(fewest)
                                : std::to_string(fewest) + " to " + std::to_string(most)) +
                " numbers, not " + std::to_string(count);
        return false;
    }
    return true;
}

// One kind of vertex data, its count so far and the largest index that names it.
struct IndexedKind {
    const char* name;
    size_t count = 0;
    long long largest = 0;
    size_t largestLine = 0;
    bool forward = false;  // an index names one of a line below
};

// One index of a face corner: a whole number that is not 0, and a negative one counts back
// from the last vertex defined so far.
bool checkIndex(std::string_view word, IndexedKind& kind, size_t line, std::string& error) {
    long long value = 0;
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') {
        word.remove_prefix(1);
    }
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (fault != std::errc() || end != word.data() + word.size()) {
        error = quoted(word) + " is not a " + kind.name + " index";
        return false;
    }
    if (value == 0) {
        error = std::string(kind.name) + " index 0 names nothing: indices start at 1";
        return false;
    }
    if (value < 0 && static_cast<long long>(kind.count) + value < 0) {
        error = std::string(kind.name) + " index " + std::string(word) +
                " reaches before the first " + kind.name + " (" + std::to_string(kind.count) +
                " defined so far)";
        return false;
    }
    if (value > INT32_MAX) {
        error = std::string(kind.name) + " index " + std::string(word) + " is out of range";
        return false;
    }
    kind.forward = kind.forward || value > static_cast<long long>(kind.count);
    if (value > kind.largest) {
        kind.largest = value;
        kind.largestLine = line;
    }
    return true;
}

// A corner "v", "v/t", "v//n" or "v/t/n"; notes whether it gives a texture coordinate and a
// normal.
bool checkCorner(const std::string_view word, IndexedKind kinds[3], size_t line, ObjTextScan& scan,
                 std::string& error) {
    std::string_view corner = word;
    std::string_view parts[3];
    size_t count = 0;
    while (true) {
        const size_t slash = corner.find('/');
        if (count == 3) {
            error = "the corner " + quoted(word) + " has more than three indices";
            return false;
        }
        parts[count++] = corner.substr(0, slash);
        if (slash == std::string_view::npos) {
            break;
        }
        corner.remove_prefix(slash + 1);
    }
    scan.everyCornerTexcoord = scan.everyCornerTexcoord && count >= 2 && !parts[1].empty();
    scan.everyCornerNormal = scan.everyCornerNormal && count == 3;
    for (size_t part = 0; part < count; ++part) {
        // Only the texture coordinate's place may be empty, between two slashes.
        if (parts[part].empty() && part == 1 && count == 3) {
            continue;
        }
        if (!checkIndex(parts[part], kinds[part], line, error)) {
            return false;
        }
    }
    return true;
}

bool faultAt(size_t line, const std::string& why, std::string& error) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// Reads each statement with `read(keyword, words, why)`, which is false at a faulty one and
// says why. The first fault, with its line, or a line that is no text, goes to error.
template <typename Read>
bool readStatements(Statements& statements, std::string& error, Read read) {
    Words words;
    std::string_view keyword;
    while (statements.next(keyword, words)) {
        std::string why;
        if (!read(keyword, words, why)) {
            return faultAt(statements.line(), why, error);
        }
    }
    error = statements.fault;
    return error.empty();
}

// The names of an mtllib line as the parser splits them: at spaces, a backslash keeping the
// character after it, and the last name kept even when it is empty.
std::vector<std::string> materialFileNames(std::string_view rest) {
    std::vector<std::string> names;
    std::string name;
    bool escaped = false;
    for (const char c : rest) {
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
            continue;
        } else if (c == ' ') {
            if (!name.empty()) {
                names.push_back(name);
            }
            name.clear();
            continue;
        }
        name += c;
    }
    names.push_back(name);
    return names;
}

}  // namespace

bool scanObjText(TextLines& lines, ObjTextScan& scan, std::string& error) {
    scan = ObjTextScan();
    IndexedKind kinds[3] = {{"vertex"}, {"texture coordinate"}, {"normal"}};
    Statements statements(lines);
    const auto read = [&](std::string_view keyword, Words& words, std::string& why) {
        const size_t line = statements.line();
        if ((keyword == "g" || keyword == "o" || keyword == "mtllib" || keyword == "usemtl") &&
            ++scan.groups > kMaxModelGroups) {
            why = "more than " + std::to_string(kMaxModelGroups) +
                  " groups, objects, material files and changes of material";
            return false;
        }
        if (keyword == "v") {
            if (++kinds[0].count > 3 * kMaxModelTriangles ||
                !readNumbers(words, 3, 7, "a vertex", why)) {
                if (why.empty()) {
                    why = "too many vertices";
                }
                return false;
            }
        } else if (keyword == "vt") {
            if (++kinds[1].count > 3 * kMaxModelTriangles ||
                !readNumbers(words, 1, 3, "a texture coordinate", why)) {
                if (why.empty()) {
                    why = "too many texture coordinates";
                }
                return false;
            }
        } else if (keyword == "vn") {
            if (++kinds[2].count > 3 * kMaxModelTriangles ||
                !readNumbers(words, 3, 3, "a normal", why)) {
                if (why.empty()) {
                    why = "too many normals";
                }
                return false;
            }
        } else if (keyword == "f") {
            size_t corners = 0;
            std::string_view corner;
            while (words.next(corner)) {
                if (!checkCorner(corner, kinds, line, scan, why)) {
                    return false;
                }
                ++corners;
            }
            if (corners < 3) {
                why = "a face needs at least 3 corners, not " + std::to_string(corners);
                return false;
            }
            if (corners > kMaxFaceCorners) {
                why = "a face of more than " + std::to_string(kMaxFaceCorners) + " corners";
                return false;
            }
            ++scan.faces;
            scan.triangles += corners - 2;
            (scan.materialUses.empty() ? scan.trianglesBeforeFirstUse
                                       : scan.materialUses.back().triangles) += corners - 2;
            if (scan.triangles > kMaxModelTriangles) {
                why = "more than " + std::to_string(kMaxModelTriangles) + " triangles";
                return false;
            }
        } else if (keyword == "g") {
            // "g" alone is no group line to the parser; followed by a space it must name one.
            std::string_view name;
            if (!words.atEnd() && !words.next(name)) {
                why = "a g line names no group";
                return false;
            }
        } else if (keyword == "mtllib") {
            const std::string_view rest = words.afterNext();
            std::string_view name;
            if (!words.next(name)) {
                why = "mtllib names no file";
                return false;
            }
            scan.materialFiles.push_back(
                {materialFileNames(rest), line, scan.materialUses.size()});
        } else if (keyword == "usemtl") {
            // Without a name the faces take no material, as before any usemtl.
            std::string_view name;
            words.next(name);
            scan.materialUses.push_back({std::string(name), line, scan.faces, 0});
        }
        return true;
    };
    if (!readStatements(statements, error, read)) {
        return false;
    }
    for (const IndexedKind& kind : kinds) {
        if (kind.largest > static_cast<long long>(kind.count)) {
            return faultAt(kind.largestLine,
                           std::string(kind.name) + " index " + std::to_string(kind.largest) +
                               " is past the last " + kind.name + " (" +
                               std::to_string(kind.count) + " defined)",
                           error);
        }
    }
    scan.forwardReferences = kinds[0].forward || kinds[1].forward || kinds[2].forward;
    scan.positions = kinds[0].count;
    scan.texcoords = kinds[1].count;
    scan.normals = kinds[2].count;
    if (scan.faces == 0) {
        if (statements.line() == 0) {
            error = "the file is empty";
            return false;
        }
        return faultAt(statements.line(), "the end, and not one face", error);
    }
    return true;
}

bool scanMtlText(const std::string& text, std::string& error) {
    TextLines lines(text);
    Statements statements(lines);
    return readStatements(
        statements, error, [](std::string_view keyword, Words& words, std::string& why) {
            if (keyword == "Ka" || keyword == "Kd" || keyword == "Ks" || keyword == "Ke" ||
                keyword == "Kt" || keyword == "Tf") {
                if (!readNumbers(words, 1, 3, "a colour", why)) {
                    return false;
                }
            } else if (keyword == "Ns") {
                Words exponent = words;
                std::string_view word;
                double value = 0.0;
                if (!readNumbers(words, 1, 1, "an exponent", why)) {
                    return false;
                }
                exponent.next(word);
                readNumber(word, value);
                if (value < 0.0) {
                    why = "the exponent " + quoted(word) + " is negative";
                    return false;
                }
            } else if (keyword == "newmtl") {
                std::string_view name;
                if (!words.next(name)) {
                    why = "newmtl names no material";
                    return false;
                }
            } else if (keyword == "Ni" || keyword == "d" || keyword == "Tr" ||
                       keyword == "illum") {
                if (!readNumbers(words, 1, 1, "this value", why)) {
                    return false;
                }
            } else {
                // Texture options and the physically based values: whatever reads as a number
                // must fit single precision.
                std::string_view word;
                while (words.next(word)) {
                    double value = 0.0;
                    if (readNumber(word, value) == Number::NotFinite) {
                        why = quoted(word) + " is not a finite number of single precision";
                        return false;
                    }
                }
            }
            return true;
        });
}
