#include "shader_source/ShaderSource.h"

#include "console_text/ConsoleText.h"
#include "shader_source/ShaderFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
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

constexpr std::string_view kBeginDirective = "#beginglsl";
constexpr std::string_view kEndDirective = "#endglsl";

enum class LineKind { Undecided, Text, Begin, End };

// One line of the file as its bytes arrive, in any number of pieces. It keeps only what the
// loader needs: how the first token begins and, for a begin directive, the type and block
// names. The bytes of a text line inside a block go straight into that block's text, and
// nothing else of a line is held, so a line of any length costs memory only when it is kept.
class LineScan {
public:
    // Starts a line; blockText is the text of the open block, or null outside blocks.
    void start(std::string* blockText) {
        text = blockText;
        lineStart = text != nullptr ? text->size() : 0;
        kind = LineKind::Undecided;
        prefixLength = 0;
        mayBeBegin = true;
        mayBeEnd = true;
        typeName.clear();
        blockName.clear();
        token = 1;
        inToken = true;
    }

    // Takes the next bytes of the line, which hold no line feed.
    void take(std::string_view bytes) {
        size_t i = 0;
        // Leading blanks and the first characters of the first token decide what the line is.
        while (kind == LineKind::Undecided && i < bytes.size()) {
            const char c = bytes[i++];
            if (text != nullptr) {
                text->push_back(c);
            }
            if (!isBlank(c)) {
                decide(c);
            } else if (prefixLength > 0) {
                kind = LineKind::Text;  // the first token ended before it made a directive
            }
        }
        bytes.remove_prefix(i);
        if (kind == LineKind::Text) {
            if (text != nullptr) {
                text->append(bytes);
            }
        } else if (kind == LineKind::Begin) {
            takeNames(bytes);
        }
    }

    // Ends the line, at a line feed or at the end of the file, and says what it was. A text
    // line inside a block has then been appended to the block's text with one line feed.
    LineKind finish(bool atLineFeed) {
        if (kind == LineKind::Undecided) {
            kind = LineKind::Text;
        }
        if (kind == LineKind::Text && text != nullptr) {
            // A carriage return is part of the line end only when a line feed follows it.
            if (atLineFeed && text->size() > lineStart && text->back() == '\r') {
                text->pop_back();
            }
            text->push_back('\n');
        }
        return kind;
    }

    std::string_view type() const { return typeName; }
    std::string_view name() const { return blockName; }

private:
    // Follows the first token one character at a time: it makes a directive when its first
    // characters are all those of one.
    void decide(char c) {
        mayBeBegin = mayBeBegin && kBeginDirective[prefixLength] == c;
        mayBeEnd = mayBeEnd && kEndDirective[prefixLength] == c;
        ++prefixLength;
        if (mayBeBegin && prefixLength == kBeginDirective.size()) {
            kind = LineKind::Begin;
        } else if (mayBeEnd && prefixLength == kEndDirective.size()) {
            kind = LineKind::End;
        } else if (!mayBeBegin && !mayBeEnd) {
            kind = LineKind::Text;
        }
        // A directive line belongs to no block's text.
        if (kind == LineKind::Begin || kind == LineKind::End) {
            if (text != nullptr) {
                text->resize(lineStart);
            }
        }
    }

    // The second and third tokens of a begin directive; the rest of the first token and every
    // token after the third are ignored.
    void takeNames(std::string_view bytes) {
        for (const char c : bytes) {
            if (isBlank(c)) {
                inToken = false;
                if (token == 3) {
                    return;
                }
                continue;
            }
            if (!inToken) {
                inToken = true;
                ++token;
            }
            if (token == 2) {
                typeName.push_back(c);
            } else if (token == 3) {
                blockName.push_back(c);
            } else if (token > 3) {
                return;
            }
        }
    }

    std::string* text = nullptr;
    size_t lineStart = 0;
    LineKind kind = LineKind::Undecided;
    size_t prefixLength = 0;  // characters of the first token seen while undecided
    bool mayBeBegin = true;
    bool mayBeEnd = true;
    std::string typeName;
    std::string blockName;
    int token = 1;  // of a begin directive: the token its last byte belonged to
    bool inToken = true;
};

constexpr size_t kPieceBytes = size_t{1} << 18;

// Closes a file descriptor when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() {
        if (fd >= 0) {
            close(fd);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    const int fd;
};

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

}  // namespace

bool ShaderRegistry::load(const std::string& fileName) {
    const auto failedToOpen = [&](ShaderFaultKind kind, const std::string& why) {
        writeShaderMessageLine(
            "GlShaderMgr::LoadShaderSource: Failed to open shader source file " +
            escapedForConsole(fileName) + ".");
        ShaderFault fault;
        fault.kind = kind;
        fault.text = why;
        fault.fileName = fileName;
        recordShaderFault(fault);
        return false;
    };
    // Opening never blocks, as it would for a FIFO without a writer or some devices.
    const OpenFile file(open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status = {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0) {
        const int error = errno;
        return failedToOpen(error == ENOENT ? ShaderFaultKind::MissingFile : ShaderFaultKind::File,
                            "It cannot be opened: " + std::string(strerror(error)) + ".");
    }
    // Only a regular file is read: anything else could block the program or never end.
    if (!S_ISREG(status.st_mode)) {
        failedToOpen(ShaderFaultKind::File, std::string("It is ") + kindOfFile(status.st_mode) +
                                                ", and only a regular file is read.");
        writeShaderMessageLine(std::string("     It is ") + kindOfFile(status.st_mode) +
                               ", and only a regular file is read.");
        return false;
    }
    std::string buffer(kPieceBytes, '\0');
    return LoadShaderSource(
        [&]() -> std::string_view {
            for (;;) {
                const ssize_t got = ::read(file.fd, &buffer[0], buffer.size());
                if (got > 0) {
                    return std::string_view(buffer.data(), static_cast<size_t>(got));
                }
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                // The end of the file; a read error ends it just the same.
                return {};
            }
        },
        fileName);
}

bool ShaderRegistry::read(std::istream& in, const std::string& fileName) {
    std::string buffer(kPieceBytes, '\0');
    return LoadShaderSource(
        [&]() -> std::string_view {
            // A stream that fails part-way hands what it read before; the next read is empty.
            in.read(&buffer[0], static_cast<std::streamsize>(buffer.size()));
            return std::string_view(buffer.data(), static_cast<size_t>(in.gcount()));
        },
        fileName);
}

bool ShaderRegistry::read(const std::function<std::string_view()>& next,
                          const std::string& fileName) {
    return LoadShaderSource(next, fileName);
}

bool ShaderRegistry::LoadShaderSource(const std::function<std::string_view()>& next,
                                      const std::string& fileName) {
    const size_t recordsAtStart = records.size();
    const auto sharedFileName = std::make_shared<const std::string>(fileName);
    uint64_t lineNumber = 1;
    bool insideBlock = false;

    // The line of the open block's begin directive.
    auto openBlockLine = [&]() -> uint64_t { return records.back().firstLine - 1; };
    // Prints the message (none when AllocateShdrInfo has printed its own) and where it was, and
    // records the fault in plain words with the line it is about and the word on that line.
    auto fail = [&](std::string_view message, std::string words, uint64_t faultLine,
                    std::string word) {
        if (!message.empty()) {
            writeShaderMessageLine(message);
            ShaderFault fault;
            fault.text = std::move(words);
            fault.fileName = fileName;
            fault.line = faultLine;
            fault.word = std::move(word);
            recordShaderFault(fault);
        }
        writeShaderMessageLine("     Error on line " + std::to_string(lineNumber) + " of " +
                               escapedForConsole(fileName) + ".");
        return false;
    };
    // The block opened last, in words, for the faults that leave it without its end.
    auto openBlock = [&] {
        return "the block " + escapedForConsole(records.back().blockName) + " opened on line " +
               std::to_string(openBlockLine());
    };

    LineScan line;
    line.start(nullptr);
    // Acts on a whole line; false after an error, which ends the read.
    auto endLine = [&](bool atLineFeed) {
        switch (line.finish(atLineFeed)) {
            case LineKind::Begin:
                if (insideBlock) {
                    return fail(
                        "GlShaderMgr::LoadShaderSource: Unexpected #beginglsl while reading "
                        "source code.",
                        "A #beginglsl inside a block: " + openBlock() +
                            " has no #endglsl before this line.",
                        lineNumber, "#beginglsl");
                }
                insideBlock = true;
                if (!AllocateShdrInfo(line.type(), line.name(), lineNumber, sharedFileName)) {
                    return fail("", "", 0, "");
                }
                break;
            case LineKind::End:
                if (!insideBlock) {
                    return fail("GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.",
                                "An #endglsl outside any block: no #beginglsl opens a block "
                                "before it.",
                                lineNumber, "#endglsl");
                }
                insideBlock = false;
                break;
            default:
                break;
        }
        ++lineNumber;
        // The open block is always the last record.
        line.start(insideBlock ? &records.back().sourceText : nullptr);
        return true;
    };

    bool lineOpen = false;  // bytes of a line have come, its line feed not yet
    for (std::string_view piece = next(); !piece.empty(); piece = next()) {
        while (!piece.empty()) {
            const size_t lineFeed = piece.find('\n');
            line.take(piece.substr(0, lineFeed));
            if (lineFeed == std::string_view::npos) {
                lineOpen = true;
                break;
            }
            if (!endLine(true)) {
                return false;
            }
            lineOpen = false;
            piece.remove_prefix(lineFeed + 1);
        }
    }
    // The last line need not end with a line feed.
    if (lineOpen && !endLine(false)) {
        return false;
    }

    if (insideBlock) {
        return fail("GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.",
                    "The file ends inside a block: " + openBlock() + " has no #endglsl.",
                    openBlockLine(), "#beginglsl");
    }
    if (records.size() == recordsAtStart) {
        return fail("GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!",
                    "The file holds no block: no line begins with #beginglsl.", 0, "");
    }
    return true;
}

bool ShaderRegistry::AllocateShdrInfo(std::string_view typeName, std::string_view blockName,
                                      uint64_t beginLine,
                                      const std::shared_ptr<const std::string>& fileName) {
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
        ShaderFault fault;
        fault.text = "Unknown block type `" + escapedForConsole(typeName) +
                     "': a block is a vertexshader, fragmentshader, geometryshader or codeblock.";
        fault.fileName = *fileName;
        fault.line = beginLine;
        fault.word = typeName.empty() ? "#beginglsl" : std::string(typeName);
        recordShaderFault(fault);
        return false;
    }
    const auto [position, inserted] = index.emplace(std::string(blockName), records.size());
    if (!inserted) {
        writeShaderMessageLine(
            "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `" +
            escapedForConsole(blockName) + "'.");
        ShaderFault fault;
        const uint64_t firstBegin = records[position->second].firstLine;
        fault.text = "A second block named `" + escapedForConsole(blockName) + "'" +
                     (firstBegin > 1 ? ": the first is on line " + std::to_string(firstBegin - 1)
                                     : std::string()) +
                     "; block names must differ.";
        fault.fileName = *fileName;
        fault.line = beginLine;
        fault.word = blockName.empty() ? "#beginglsl" : std::string(blockName);
        recordShaderFault(fault);
        return false;
    }
    ShdrInfo info;
    info.typeIndex = typeIndex;
    info.blockName = position->first;
    info.firstLine = beginLine + 1;
    info.fileName = fileName;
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
}

void ShaderRegistry::swap(ShaderRegistry& other) noexcept {
    records.swap(other.records);
    index.swap(other.index);
}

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
