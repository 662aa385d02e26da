#include "model/ObjText.h"

#include "model/ModelLimits.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// The text's lines as the parser splits them: at "\n", "\r\n" or a lone "\r".
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    // The next line, without its end; false at the end of the text.
    bool next(size_t& begin, size_t& end) {
        if (at_ >= text_.size()) {
            return false;
        }
        ++number_;
        begin = at_;
        end = text_.find_first_of("\r\n", at_);
        if (end == std::string_view::npos) {
            end = text_.size();
            at_ = end;
        } else {
            at_ = end +
                  (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
        }
        return true;
    }
    size_t number() const { return number_; }

private:
    std::string_view text_;
    size_t at_ = 0;
    size_t number_ = 0;
};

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

private:
    std::string_view line_;
    size_t at_ = 0;
};

// The statements of a text: each line that is neither blank nor a comment, as its keyword and
// the words after it. A line with a NUL byte ends them with a fault.
class Statements {
public:
    explicit Statements(std::string_view text) : text_(text), lines_(text) {}

    bool next(std::string_view& keyword, Words& words) {
        size_t begin = 0;
        size_t end = 0;
        while (lines_.next(begin, end)) {
            const std::string_view content = text_.substr(begin, end - begin);
            if (content.find('\0') != std::string_view::npos) {
                fault = "line " + std::to_string(line()) + ": a NUL byte: this is not a text file";
                return false;
            }
            words = Words(content);
            if (words.next(keyword) && keyword[0] != '#') {
                return true;
            }
        }
        return false;
    }
    size_t line() const { return lines_.number(); }

    std::string fault;

private:
    std::string_view text_;
    Lines lines_;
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
    if (value > kind.largest) {
        kind.largest = value;
        kind.largestLine = line;
    }
    return true;
}

// A corner "v", "v/t", "v//n" or "v/t/n".
bool checkCorner(const std::string_view word, IndexedKind kinds[3], size_t line,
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

}  // namespace

bool scanObjText(std::string& text, ObjTextScan& scan, std::string& error) {
    scan = ObjTextScan();
    IndexedKind kinds[3] = {{"vertex"}, {"texture coordinate"}, {"normal"}};
    Statements statements(text);
    Words words;
    std::string_view keyword;
    while (statements.next(keyword, words)) {
        const size_t line = statements.line();
        std::string why;
        if ((keyword == "g" || keyword == "o" || keyword == "mtllib" || keyword == "usemtl") &&
            ++scan.groups > kMaxModelGroups) {
            return faultAt(line,
                           "more than " + std::to_string(kMaxModelGroups) +
                               " groups, objects, material files and changes of material",
                           error);
        }
        if (keyword == "v") {
            if (++kinds[0].count > 3 * kMaxModelTriangles ||
                !readNumbers(words, 3, 7, "a vertex", why)) {
                return faultAt(line, why.empty() ? "too many vertices" : why, error);
            }
        } else if (keyword == "vt") {
            if (++kinds[1].count > 3 * kMaxModelTriangles ||
                !readNumbers(words, 1, 3, "a texture coordinate", why)) {
                return faultAt(line, why.empty() ? "too many texture coordinates" : why, error);
            }
        } else if (keyword == "vn") {
            if (++kinds[2].count > 3 * kMaxModelTriangles ||
                !readNumbers(words, 3, 3, "a normal", why)) {
                return faultAt(line, why.empty() ? "too many normals" : why, error);
            }
        } else if (keyword == "f") {
            size_t corners = 0;
            std::string_view corner;
            while (words.next(corner)) {
                if (!checkCorner(corner, kinds, line, why)) {
                    return faultAt(line, why, error);
                }
                ++corners;
            }
            if (corners < 3) {
                return faultAt(line,
                               "a face needs at least 3 corners, not " + std::to_string(corners),
                               error);
            }
            if (corners > kMaxFaceCorners) {
                return faultAt(
                    line, "a face of more than " + std::to_string(kMaxFaceCorners) + " corners",
                    error);
            }
            ++scan.faces;
            scan.triangles += corners - 2;
            if (scan.triangles > kMaxModelTriangles) {
                return faultAt(
                    line, "more than " + std::to_string(kMaxModelTriangles) + " triangles", error);
            }
        } else if (keyword == "mtllib") {
            std::string_view name;
            const size_t before = scan.materialFiles.size();
            while (words.next(name)) {
                scan.materialFiles.push_back({std::string(name), line});
            }
            if (scan.materialFiles.size() == before) {
                return faultAt(line, "mtllib names no file", error);
            }
        } else if (keyword == "usemtl") {
            // Without a name the faces take no material, as before any usemtl.
            std::string_view name;
            if (words.next(name)) {
                scan.materialUses.push_back({std::string(name), line});
            }
        } else if (keyword == "l" || keyword == "p" || keyword == "t" || keyword == "s" ||
                   keyword == "vw" || keyword.substr(0, 6) == "usemtl") {
            // Lines, points, tags, smoothing groups and skin weights are not drawn, and the
            // parser would store them (a tag even as many numbers as it asks for); a word that
            // merely starts with "usemtl" the parser would take for one.
            text[static_cast<size_t>(keyword.data() - text.data())] = '#';
        }
    }
    if (!statements.fault.empty()) {
        error = statements.fault;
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
    Statements statements(text);
    Words words;
    std::string_view keyword;
    while (statements.next(keyword, words)) {
        const size_t line = statements.line();
        std::string why;
        if (keyword == "Ka" || keyword == "Kd" || keyword == "Ks" || keyword == "Ke" ||
            keyword == "Kt" || keyword == "Tf") {
            if (!readNumbers(words, 1, 3, "a colour", why)) {
                return faultAt(line, why, error);
            }
        } else if (keyword == "Ns") {
            Words exponent = words;
            std::string_view word;
            double value = 0.0;
            if (!readNumbers(words, 1, 1, "an exponent", why)) {
                return faultAt(line, why, error);
            }
            exponent.next(word);
            readNumber(word, value);
            if (value < 0.0) {
                return faultAt(line, "the exponent " + quoted(word) + " is negative", error);
            }
        } else if (keyword == "Ni" || keyword == "d" || keyword == "Tr" || keyword == "illum") {
            if (!readNumbers(words, 1, 1, "this value", why)) {
                return faultAt(line, why, error);
            }
        } else {
            // Texture options and the physically based values: whatever reads as a number
            // must fit single precision.
            std::string_view word;
            while (words.next(word)) {
                double value = 0.0;
                if (readNumber(word, value) == Number::NotFinite) {
                    return faultAt(line,
                                   quoted(word) +
                                       " is not a finite number of single "
                                       "precision",
                                   error);
                }
            }
        }
    }
    error = statements.fault;
    return error.empty();
}
