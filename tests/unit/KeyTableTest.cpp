// The key table against what it promises: the README's table of keys names exactly the
// commands the program has, and every key and Shift state runs at most one command.

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "input/Keyboard.h"

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using KeyAndShift = std::pair<int, ShiftRule>;

// The key column of the README's table, one row: "r, R" is the letter with Shift or without,
// "X / x" its two commands, with Shift and without; the mouse's rows (a drag, the wheel, a
// click) name no key.
bool readKeyColumn(const std::string& column, std::set<KeyAndShift>& keys) {
    const std::regex eitherCase(R"(([a-z]), ([A-Z]))");
    const std::regex shiftPair(R"(([A-Z]) / ([a-z]))");
    const std::regex digits(R"([1-9](, [1-9])*)");
    const std::regex functionKey(R"(F([1-9][0-9]?))");
    std::smatch match;
    if (column == "Escape") {
        keys.insert({GLFW_KEY_ESCAPE, ShiftRule::Either});
    } else if (column == "arrow keys") {
        for (int key : {GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_LEFT, GLFW_KEY_RIGHT}) {
            keys.insert({key, ShiftRule::Either});
        }
    } else if (std::regex_match(column, match, eitherCase) &&
               match[1].str()[0] - 'a' == match[2].str()[0] - 'A') {
        keys.insert({GLFW_KEY_A + (match[1].str()[0] - 'a'), ShiftRule::Either});
    } else if (std::regex_match(column, match, shiftPair) &&
               match[1].str()[0] - 'A' == match[2].str()[0] - 'a') {
        const int key = GLFW_KEY_A + (match[1].str()[0] - 'A');
        keys.insert({key, ShiftRule::Held});
        keys.insert({key, ShiftRule::NotHeld});
    } else if (std::regex_match(column, digits)) {
        for (char c : column) {
            if (c >= '1' && c <= '9') {
                keys.insert({GLFW_KEY_0 + (c - '0'), ShiftRule::Either});
            }
        }
    } else if (std::regex_match(column, match, functionKey)) {
        keys.insert({GLFW_KEY_F1 + std::stoi(match[1].str()) - 1, ShiftRule::Either});
    } else if (!std::regex_search(column, std::regex(R"(\b(drag|wheel|click)\b)"))) {
        return false;
    }
    return true;
}

// The key column of every row of the README's section "Keys".
std::vector<std::string> readmeKeyColumn() {
    std::ifstream readme(std::string(PHONG_SOURCE_DIR) + "/README.md");
    EXPECT_TRUE(readme.is_open());
    std::vector<std::string> columns;
    bool inSection = false;
    const std::regex row(R"(\| ([^|]+) \| [^|]+ \|)");
    std::smatch match;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Keys";
        } else if (inSection && std::regex_match(line, match, row) && match[1] != "key" &&
                   match[1].str().find("---") == std::string::npos) {
            columns.push_back(match[1]);
        }
    }
    return columns;
}

}  // namespace

TEST(KeyTable, TheReadmeNamesEveryCommandAndNoOther) {
    std::set<KeyAndShift> documented;
    const std::vector<std::string> columns = readmeKeyColumn();
    ASSERT_FALSE(columns.empty()) << "the README has a table of keys";
    for (const std::string& column : columns) {
        EXPECT_TRUE(readKeyColumn(column, documented)) << "a key the test cannot read: " << column;
    }
    std::set<KeyAndShift> commands;
    for (int i = 0; i < kKeyCommandCount; ++i) {
        commands.insert({kKeyCommands[i].key, kKeyCommands[i].shift});
    }
    EXPECT_EQ(documented, commands);
}

TEST(KeyTable, EachKeyAndShiftRunsOneCommandAtMost) {
    for (int i = 0; i < kKeyCommandCount; ++i) {
        const KeyCommand& command = kKeyCommands[i];
        SCOPED_TRACE(command.label);
        for (int mods : {0, GLFW_MOD_SHIFT}) {
            const bool shift = mods != 0;
            const bool runs =
                command.shift == ShiftRule::Either || (command.shift == ShiftRule::Held) == shift;
            EXPECT_EQ(findKeyCommand(command.key, mods) == &command, runs);
        }
    }
}
