#include "shader_source/ShaderSource.h"

#include "console_text/ConsoleText.h"
#include "shader_source/AsciiText.h"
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
