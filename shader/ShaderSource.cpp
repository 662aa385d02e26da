#include "shader/ShaderSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

void writeShaderMessage(std::string_view bytes) {
    fwrite(bytes.data(), 1, bytes.size(), stderr);
    fflush(stderr);
}

void writeShaderMessageLine(std::string_view text) {
    std::string line(text);
    line += '\n';
    writeShaderMessage(line);
}

std::string escapedForConsole(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            safe += c;
        } else {
            safe += "\\x";
            safe += kHex[byte >> 4];
            safe += kHex[byte & 0xF];
        }
    }
    return safe;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next run of non-blank characters at or after pos; empty at the end of the line.
std::string_view nextToken(std::string_view line, size_t& pos) {
    while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
    }
    const size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) {
        ++pos;
    }
    return line.substr(start, pos - start);
}

bool startsWith(std::string_view token, std::string_view prefix) {
    return token.substr(0, prefix.size()) == prefix;
}

// Lower case by the C locale's rule: only A to Z change, every other byte stays as it is.
std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Takes the next line off the front of text, without its line end. A carriage return counts as
// part of the line end only when a line feed follows it, so a file reads the same with either
// convention. False when no line is left.
bool takeLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) {
        return false;
    }
    const size_t lineFeed = text.find('\n');
    if (lineFeed == std::string_view::npos) {
        line = text;
        text = {};
        return true;
    }
    line = text.substr(0, lineFeed);
    text.remove_prefix(lineFeed + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return true;
}

const char* kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

std::string tooLarge() {
    return "     The file holds more than " + std::to_string(kMaxShaderFileBytes) +
           " bytes (64 MiB), the most a shader file may hold.";
}

// Reads a whole regular file of at most kMaxShaderFileBytes into text. Opening never blocks
// (a FIFO or a device would), and only a regular file is read. On refusal, the reason is
// returned, to be printed after the designed message.
bool readWholeFile(const std::string& fileName, std::string& text, std::string& reason) {
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("     ") + strerror(errno) + ".";
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        reason = std::string("     ") + strerror(errno) + ".";
        close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = std::string("     It is ") + kindOfFile(status.st_mode) +
                 ", and only a regular file is read.";
        close(fd);
        return false;
    }
    const auto size = static_cast<uint64_t>(status.st_size);
    if (size > kMaxShaderFileBytes) {
        reason = tooLarge();
        close(fd);
        return false;
    }
    // The file may grow while it is read: read one byte past the bound to notice.
    text.resize(size + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (text.size() > kMaxShaderFileBytes) {
                reason = tooLarge();
                close(fd);
                return false;
            }
            text.resize(std::min<uint64_t>(text.size() * 2, kMaxShaderFileBytes + 1));
        }
        const ssize_t got = ::read(fd, &text[filled], text.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = std::string("     Reading failed: ") + strerror(errno) + ".";
            close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    close(fd);
    text.resize(filled);
    return true;
}

// Where a #line directive may stand in a block's text, and the version the text declares.
struct DirectivePlace {
    size_t place = 0;  // npos: nothing but blanks and comments, so no directive is needed
    int version = 0;   // of a #version line that opens the text; 0 when there is none
    bool es = false;   // that version line names the ES profile
};

// The directive follows a #version line that opens the text (only blanks and comments before
// it), since #version must precede every other directive; otherwise it stands at the start. A
// text of only blanks and comments gets none, so it may precede a later block's #version.
DirectivePlace lineDirectivePlace(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (isBlank(text[pos])) {
            ++pos;
        } else if (text.compare(pos, 2, "//") == 0) {
            const size_t lineEnd = text.find('\n', pos);
            pos = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        } else if (text.compare(pos, 2, "/*") == 0) {
            const size_t close = text.find("*/", pos + 2);
            pos = close == std::string_view::npos ? text.size() : close + 2;
        } else {
            break;
        }
    }
    DirectivePlace result;
    if (pos == text.size()) {
        result.place = std::string_view::npos;
        return result;
    }
    if (text[pos] != '#') {
        return result;
    }
    const size_t lineFeed = text.find('\n', pos);
    const size_t lineEnd = lineFeed == std::string_view::npos ? text.size() : lineFeed;
    const std::string_view directive = text.substr(pos + 1, lineEnd - pos - 1);
    size_t at = 0;
    if (nextToken(directive, at) != "version") {
        return result;
    }
    const std::string_view number = nextToken(directive, at);
    for (const char digit : number.substr(0, 4)) {
        if (digit < '0' || digit > '9') {
            break;
        }
        result.version = result.version * 10 + (digit - '0');
    }
    result.es = nextToken(directive, at) == "es";
    result.place = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
    return result;
}

}  // namespace

std::vector<std::string> textsWithFileLines(const std::vector<const ShdrInfo*>& blocks) {
    std::vector<DirectivePlace> places;
    // The shader's version is the one its first text that is not just comments declares.
    // Before 3.30 (and ES 3.00) "#line L" names the line after the directive L + 1, later L.
    int version = -1;
    bool es = false;
    for (const ShdrInfo* info : blocks) {
        places.push_back(lineDirectivePlace(info->sourceText));
        if (version < 0 && places.back().place != std::string_view::npos) {
            version = places.back().version;
            es = places.back().es;
        }
    }
    const bool countsFromNextLine = es ? version < 300 : version < 330;

    std::vector<std::string> texts;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string_view text = blocks[i]->sourceText;
        const size_t place = places[i].place;
        // A record made by hand, without lines in a file, is handed over as it is.
        if (place == std::string_view::npos || blocks[i]->firstLine == 0) {
            texts.emplace_back(text);
            continue;
        }
        uint64_t line = blocks[i]->firstLine - (countsFromNextLine ? 1 : 0);
        line += static_cast<uint64_t>(std::count(text.begin(), text.begin() + place, '\n'));
        std::string handed(text.substr(0, place));
        handed +=
            "#line " + std::to_string(line) + " " + std::to_string(blocks[i]->sourceNumber) + "\n";
        handed += text.substr(place);
        texts.push_back(std::move(handed));
    }
    return texts;
}

bool ShaderRegistry::load(const std::string& fileName) {
    std::string text;
    std::string reason;
    if (!readWholeFile(fileName, text, reason)) {
        writeShaderMessageLine(
            "GlShaderMgr::LoadShaderSource: Failed to open shader source file " +
            escapedForConsole(fileName) + ".");
        writeShaderMessageLine(reason);
        return false;
    }
    return parse(text, fileName);
}

bool ShaderRegistry::read(std::istream& in, const std::string& fileName) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse(text, fileName);
}

bool ShaderRegistry::parse(std::string_view text, const std::string& fileName) {
    const size_t recordsAtStart = records.size();
    ++readsStarted;
    uint64_t lineNumber = 1;
    bool insideBlock = false;

    // Prints the message (none when allocate has printed its own) and where it happened.
    auto fail = [&](std::string_view message) {
        if (!message.empty()) {
            writeShaderMessageLine(message);
        }
        writeShaderMessageLine("     Error on line " + std::to_string(lineNumber) + " of " +
                               escapedForConsole(fileName) + ".");
        return false;
    };

    std::string_view line;
    for (; takeLine(text, line); ++lineNumber) {
        size_t pos = 0;
        const std::string_view first = nextToken(line, pos);
        if (startsWith(first, "#beginglsl")) {
            if (insideBlock) {
                return fail(
                    "GlShaderMgr::LoadShaderSource: Unexpected #beginglsl while reading source "
                    "code.");
            }
            insideBlock = true;
            const std::string_view typeName = nextToken(line, pos);
            const std::string_view blockName = nextToken(line, pos);
            if (!allocate(typeName, blockName, lineNumber)) {
                return fail("");
            }
        } else if (startsWith(first, "#endglsl")) {
            if (!insideBlock) {
                return fail("GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.");
            }
            insideBlock = false;
        } else if (insideBlock) {
            std::string& blockText = records.back().sourceText;
            blockText += line;
            blockText += '\n';
        }
    }

    if (insideBlock) {
        return fail(
            "GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.");
    }
    if (records.size() == recordsAtStart) {
        return fail("GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!");
    }
    return true;
}

bool ShaderRegistry::allocate(std::string_view typeName, std::string_view blockName,
                              uint64_t beginLine) {
    const std::string lowerTypeName = toLowerAscii(typeName);
    int typeIndex = -1;
    for (int i = 0; i < kNumShaderTypes; ++i) {
        if (lowerTypeName == kShaderTypeNames[i]) {
            typeIndex = i;
            break;
        }
    }
    if (typeIndex < 0) {
        writeShaderMessageLine("GlShaderMgr::AllocateShdrInfo: Invalid shader type name `" +
                               escapedForConsole(lowerTypeName) + "'.");
        return false;
    }
    const auto [position, inserted] = index.emplace(std::string(blockName), records.size());
    if (!inserted) {
        writeShaderMessageLine(
            "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `" +
            escapedForConsole(blockName) + "'.");
        return false;
    }
    ShdrInfo info;
    info.typeIndex = typeIndex;
    info.blockName = position->first;
    info.firstLine = beginLine + 1;
    info.sourceNumber = readsStarted - 1;
    records.push_back(std::move(info));
    return true;
}

size_t ShaderRegistry::find(std::string_view blockName) const {
    const auto found = index.find(blockName);
    return found == index.end() ? kNotFound : found->second;
}

void ShaderRegistry::clear() {
    records.clear();
    index.clear();
    readsStarted = 0;
}

void ShaderRegistry::swap(ShaderRegistry& other) noexcept {
    records.swap(other.records);
    index.swap(other.index);
    std::swap(readsStarted, other.readsStarted);
}
