#include "shader_source/LogPositions.h"

#include "console_text/ConsoleText.h"
#include "shader_source/AsciiText.h"
#include "shader_source/ShaderSource.h"

#include <utility>

namespace {

bool takeText(std::string_view& text, std::string_view expected) {
    if (text.substr(0, expected.size()) != expected) {
        return false;
    }
    text.remove_prefix(expected.size());
    return true;
}

// A decimal number at the front of the text; false when there is none, or one too long to be
// a line or column.
bool takeNumber(std::string_view& text, uint64_t& value) {
    constexpr size_t kMostDigits = 18;
    size_t digits = 0;
    value = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        if (digits == kMostDigits) {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
    }
    text.remove_prefix(digits);
    return digits > 0;
}

// The place a log line names, as the driver counts it in the joined texts.
struct LogPlace {
    uint64_t line = 0;
    uint64_t column = 0;
    std::string message;
};

bool logPlace(std::string_view text, LogPlace& place) {
    uint64_t sourceString = 0;
    // "ERROR: 0:12: message" or "WARNING: 0:12: message".
    for (const std::string_view severity : {"ERROR", "WARNING"}) {
        std::string_view rest = text;
        if (takeText(rest, severity) && takeText(rest, ": ") && takeNumber(rest, sourceString) &&
            takeText(rest, ":") && takeNumber(rest, place.line) && takeText(rest, ": ")) {
            place.message = toLowerAscii(severity) + ": " + std::string(rest);
            return true;
        }
    }
    std::string_view rest = text;
    if (!takeNumber(rest, sourceString)) {
        return false;
    }
    // "0:12(5): message".
    if (takeText(rest, ":")) {
        if (takeNumber(rest, place.line) && takeText(rest, "(") &&
            takeNumber(rest, place.column) && takeText(rest, "): ")) {
            place.message = std::string(rest);
            return true;
        }
        return false;
    }
    // "0(12) : message".
    if (takeText(rest, "(") && takeNumber(rest, place.line) && takeText(rest, ") : ")) {
        place.message = std::string(rest);
        return true;
    }
    return false;
}

// Whether a line of the text is a #line directive, after which the driver counts lines as
// the text says rather than as the texts are joined.
bool setsLineNumbers(std::string_view text) {
    while (!text.empty()) {
        const size_t lineFeed = text.find('\n');
        std::string_view line = text.substr(0, lineFeed);
        text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);
        size_t at = 0;
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size() || line[at] != '#') {
            continue;
        }
        ++at;
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        line.remove_prefix(at);
        if (takeText(line, "line") && (line.empty() || isBlank(line[0]))) {
            return true;
        }
    }
    return false;
}

// The n-th line of a text, from 0, without its line feed.
std::string_view lineOfText(std::string_view text, uint64_t n) {
    for (; n > 0; --n) {
        const size_t lineFeed = text.find('\n');
        if (lineFeed == std::string_view::npos) {
            return {};
        }
        text.remove_prefix(lineFeed + 1);
    }
    return text.substr(0, text.find('\n'));
}

}  // namespace

std::vector<FilePosition> filePositionsInLog(std::string_view log,
                                             const std::vector<const ShdrInfo*>& blocks) {
    std::vector<FilePosition> positions;
    // Where each block's lines begin in the joined texts, and how many lines it holds.
    struct Span {
        uint64_t first = 0;
        uint64_t lines = 0;
    };
    std::vector<Span> spans;
    uint64_t nextLine = 1;
    for (const ShdrInfo* block : blocks) {
        const std::string_view text = block->sourceText;
        if (setsLineNumbers(text)) {
            return positions;
        }
        uint64_t lineFeeds = 0;
        for (const char c : text) {
            lineFeeds += c == '\n';
        }
        const bool openLine = !text.empty() && text.back() != '\n';
        spans.push_back({nextLine, lineFeeds + (openLine ? 1 : 0)});
        nextLine += lineFeeds;
    }

    while (!log.empty()) {
        const size_t lineFeed = log.find('\n');
        std::string_view logLine = log.substr(0, lineFeed);
        log.remove_prefix(lineFeed == std::string_view::npos ? log.size() : lineFeed + 1);
        if (!logLine.empty() && logLine.back() == '\r') {
            logLine.remove_suffix(1);
        }
        LogPlace place;
        if (!logPlace(logLine, place)) {
            continue;
        }
        size_t holder = blocks.size();
        for (size_t i = 0; i < blocks.size() && holder == blocks.size(); ++i) {
            if (place.line >= spans[i].first && place.line < spans[i].first + spans[i].lines) {
                holder = i;
            }
        }
        // The line after the last one is where the source ends: the last block's end
        // directive, in the file.
        if (holder == blocks.size() && place.line == nextLine) {
            for (size_t i = blocks.size(); i-- > 0 && holder == blocks.size();) {
                if (spans[i].lines > 0) {
                    holder = i;
                }
            }
        }
        if (holder == blocks.size() || blocks[holder]->firstLine == 0 ||
            blocks[holder]->fileName == nullptr) {
            continue;
        }
        const uint64_t inBlock = place.line - spans[holder].first;
        FilePosition position;
        position.fileName = *blocks[holder]->fileName;
        position.line = blocks[holder]->firstLine + inBlock;
        position.column = place.column;
        position.message = std::move(place.message);
        if (inBlock < spans[holder].lines) {
            position.sourceLine = std::string(lineOfText(blocks[holder]->sourceText, inBlock));
        }
        positions.push_back(std::move(position));
    }
    return positions;
}

std::string positionLine(const FilePosition& position) {
    return escapedForConsole(position.fileName) + ":" + std::to_string(position.line) + ": " +
           escapedForConsole(position.message);
}
