// Text from files and the command line made safe for the console: control characters and bytes
// that are not valid UTF-8 become \xHH, and everything else, printable UTF-8 included, stays as
// it is.

#include <gtest/gtest.h>

#include "console_text/ConsoleText.h"

#include <string>

// Valid but unprintable characters are escaped too: C1 controls run from \xc2\x80 to \xc2\x9f, and
// \xc2\xa0 right after them stays. After a bad byte, reading resumes at the next one, so in
// "\xff\xc3\xa4" only \xff is escaped and the letter is kept.
TEST(ConsoleText, EscapesControlCharactersAndInvalidUtf8Only) {
    // The C0 row gives its length, 6, because a string built from the literal alone would end at
    // the leading zero byte. In the last column "\\x9b" is four characters, in the text column
    // "\x9b" is one byte.
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain ASCII and a backslash", "a b\\c~", "a b\\c~"},
        {"letters of two, three and four bytes", "f\xc3\xa4rg \xe2\x82\xac \xf0\x9f\x8c\x88",
         "f\xc3\xa4rg \xe2\x82\xac \xf0\x9f\x8c\x88"},
        {"the highest code point and a noncharacter", "\xf4\x8f\xbf\xbf \xef\xbf\xbe",
         "\xf4\x8f\xbf\xbf \xef\xbf\xbe"},
        {"the first character after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
        {"C0 controls, tab and line ends included", std::string("\x00\x01\t\n\r\x1b", 6),
         "\\x00\\x01\\x09\\x0a\\x0d\\x1b"},
        {"delete", "\x7f", "\\x7f"},
        {"C1 controls, the eight-bit escape sequence introducer among them",
         "\xc2\x80 \xc2\x9b[2J \xc2\x9f", "\\xc2\\x80 \\xc2\\x9b[2J \\xc2\\x9f"},
        {"a lone byte above ASCII", "\x9b", "\\x9b"},
        {"a continuation byte without a lead",
         "\x80"
         "a",
         "\\x80a"},
        {"a sequence cut short by the end", "a\xe2\x82", "a\\xe2\\x82"},
        {"a sequence cut short by ASCII",
         "\xe2\x82"
         "A",
         "\\xe2\\x82A"},
        {"overlong forms", "\xc0\xaf \xc1\xbf \xe0\x80\xaf \xf0\x80\x80\xaf",
         "\\xc0\\xaf \\xc1\\xbf \\xe0\\x80\\xaf \\xf0\\x80\\x80\\xaf"},
        {"UTF-16 surrogates", "\xed\xa0\x80 \xed\xbf\xbf", "\\xed\\xa0\\x80 \\xed\\xbf\\xbf"},
        {"above U+10FFFF and bytes that never occur", "\xf4\x90\x80\x80 \xf5 \xfe \xff",
         "\\xf4\\x90\\x80\\x80 \\xf5 \\xfe \\xff"},
        {"a letter right after a bad byte", "\xff\xc3\xa4", "\\xff\xc3\xa4"},
        {"nothing", "", ""},
    };
    // The trace names the row, since the bytes themselves may be unreadable in a failure's output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapedForConsole(c.text), c.shown);
    }
}
