#pragma once
// The driver's compile logs mapped back to the shader file: each log line that names a place
// in the joined texts of a shader's blocks, as the line of the file that holds it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ShdrInfo;

// A place in a shader file that a line of a driver's compile log names.
struct FilePosition {
    std::string fileName;    // as the file was named to the reader
    uint64_t line = 0;       // line of the file, from 1
    uint64_t column = 0;     // as the log counts it; 0 when the log names no column
    std::string message;     // the rest of the log line, e.g. "error: syntax error, ..."
    std::string sourceLine;  // the text of that line, without its line end
};

// The log lines that name a position in a shader compiled from these blocks (their texts
// handed to the driver in this order with nothing between them), each mapped to the line of
// the file that holds it. The driver counts lines in the joined texts; a log line may name its
// place as "0:LINE(COLUMN): ", "0(LINE) : " or "ERROR: 0:LINE: ". Lines that name no position,
// or one that lies outside the blocks, are left out, and so is every line when a block sets
// the driver's line numbers itself with #line.
std::vector<FilePosition> filePositionsInLog(std::string_view log,
                                             const std::vector<const ShdrInfo*>& blocks);
// The position as editors and terminals jump to it: "Lumora.glsl:190: error: ...", printable.
std::string positionLine(const FilePosition& position);
