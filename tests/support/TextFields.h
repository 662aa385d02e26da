#pragma once
// Text as the tests read the program's tables and reports: its lines, and a line's fields
// between runs of white space.

#include <string>
#include <vector>

// The lines of the text, without their line feeds.
std::vector<std::string> textLines(const std::string& text);
// The fields of a line, white space taken out.
std::vector<std::string> textFields(const std::string& line);
