// The reference pages under docs/ against what the program says itself: the command line's
// options, the views of the terms and the state file's tables, so that a page cannot drift from
// the program it describes.

#include <gtest/gtest.h>

#include "commandline/CommandLine.h"
#include "lighting/phLightingModel.h"
#include "runstate/RunState.h"
#include "state/StateFile.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string pageText(const std::string& page) {
    std::ifstream file(std::string(PHONG_SOURCE_DIR) + "/docs/" + page);
    EXPECT_TRUE(file.is_open()) << page;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every match of the pattern's first group in the text.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

// The part of the page's text from the first line that starts with the opening up to the
// first empty line after it.
std::string paragraph(const std::string& text, const std::string& opening) {
    const size_t start = text.find("\n" + opening);
    if (start == std::string::npos) {
        return "";
    }
    const size_t end = text.find("\n\n", start + 1);
    return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

TEST(ReferencePages, TheCommandLinePageHasARowForEveryOptionOfTheUsageAndNoOther) {
    const std::string page = pageText("command-line.md");
    const std::set<std::string> rows = matches(page, R"(\n\| `(--[a-z-]+)[^`]*` \|)");
    ASSERT_FALSE(rows.empty()) << "docs/command-line.md has a table of options";
    EXPECT_EQ(rows, matches(usageLine(), R"((--[a-z-]+))"));
}

TEST(ReferencePages, TheViewOptionNamesEveryViewOfTheTermsAndNoOther) {
    const std::string row = paragraph(pageText("command-line.md"), "| `--view");
    ASSERT_FALSE(row.empty()) << "docs/command-line.md has a row for --view";
    const size_t list = row.find("what the shaders output:");
    ASSERT_NE(list, std::string::npos);
    const size_t end = row.find(';', list);
    std::set<std::string> views;
    for (const phViewInfo& view : phViews) {
        views.insert(view.name);
    }
    EXPECT_EQ(matches(row.substr(list, end - list), "`([a-z-]+)`"), views);
}

TEST(ReferencePages, TheStateFilePageNamesEveryTableThatTheProgramWrites) {
    const std::string tables = paragraph(pageText("state-file.md"), "- A field left out");
    ASSERT_FALSE(tables.empty()) << "docs/state-file.md lists the tables";
    const std::string written = stateText(DemoState{}, demoStateLimits());
    const std::set<std::string> headers = matches(written, R"(\n\[([a-z0-9_.]+)\])");
    ASSERT_FALSE(headers.empty());
    for (const std::string& table : headers) {
        const bool light = std::regex_match(table, std::regex("light[1-4]"));
        const std::string named = light ? "`light1` to `light4`" : "`" + table + "`";
        EXPECT_NE(tables.find(named), std::string::npos) << table;
    }
}
