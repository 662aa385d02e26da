#pragma once
// Hostile shader files: missing, empty, binary, huge, not regular files, with blocks missing,
// broken or declared wrongly. Each case makes the file (or something else under its name) and
// says what standard error holds when the real program starts beside it. The end-to-end tests
// start the program beside each one, and save each one over the file of a running program.

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What standard error must hold, exactly, except for the driver's compile logs, which may say
// anything: literal texts, in order, and the places where a log stands. When reading the file
// fails, the pieces up to endOfRead are what the reader prints about it.
class ExpectedErrors {
public:
    ExpectedErrors& text(const std::string& literal);
    ExpectedErrors& driverLog(const std::string& holding = "");
    // Marks the end of the reader's messages about a file it cannot read.
    ExpectedErrors& endOfRead();

    bool matches(const std::string& stderrText) const;
    std::string describe() const;
    bool empty() const { return pieces.empty(); }
    bool readFails() const { return readPieces != kNoReadFault; }
    // The reader's messages alone.
    ExpectedErrors readPart() const;

private:
    static constexpr size_t kNoReadFault = static_cast<size_t>(-1);
    struct Piece {
        std::string literal;
        bool isLog;
    };
    std::vector<Piece> pieces;
    size_t readPieces = kNoReadFault;
};

struct HostileCase {
    std::string name;
    std::function<std::optional<std::string>()> file;  // nullopt: no file at all
    std::function<ExpectedErrors()> expectedErrors;
    bool openGlErrorsAllowed = true;  // a missing program makes OpenGL errors of its own
    // Makes something other than a file of that content under the name "Lumora.glsl".
    std::function<bool(const std::string& path)> makeInstead = nullptr;
};

void PrintTo(const HostileCase& hostile, std::ostream* out);

// Every hostile case.
std::vector<HostileCase> hostileCases();
