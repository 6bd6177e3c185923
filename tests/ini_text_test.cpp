// The text of a settings file, in memory: what a read finds, what a write
// changes (and what it leaves byte for byte), in each encoding a file may
// have, and the names and files a write refuses. No file is made here.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IniText.h"
#include "gui_support.h"
#include "ini_text_cases.h"

namespace {

using ini_cases::kDefault;
using test_gui::Utf8;
using vcl::ini_text::IntegersOf;
using vcl::ini_text::NewContent;
using vcl::ini_text::SystemNameRules;

std::int32_t Read(const std::string& content, const std::wstring& key)
{
    return IntegersOf(content, L"Ranvik", {{key, kDefault}}, SystemNameRules()).front();
}

std::string Shown(const std::optional<std::string>& content)
{
    return content ? ::testing::PrintToString(*content) : "<nothing>";
}

TEST(IniText, FindsTheValue)
{
    for (const ini_cases::Found& c : ini_cases::Finds())
        EXPECT_EQ(Read(c.content, L"Start"), c.expected) << c.name;
}

TEST(IniText, GarbageGivesTheDefault)
{
    std::vector<ini_cases::Found> cases = ini_cases::Garbage();
    cases.push_back({"half a UTF-16 character", ini_cases::Utf16(u"\uFEFF[Ranvik]\r\nStart=") + "1", kDefault});
    for (const ini_cases::Found& c : cases)
        EXPECT_EQ(Read(c.content, L"Start"), c.expected) << c.name;
}

TEST(IniText, ChangesOnlyWhatItWrites)
{
    for (const ini_cases::Change& c : ini_cases::Changes()) {
        const std::optional<std::string> after = NewContent(c.before, L"Ranvik", {{c.key, c.value}}, SystemNameRules());
        ASSERT_TRUE(after) << c.name << ": refused";
        EXPECT_EQ(*after, c.after) << c.name;
        EXPECT_EQ(Read(*after, c.key), c.value) << c.name << ": read back";
    }
}

TEST(IniText, AFileIsReadAndWrittenInItsOwnEncoding)
{
    for (const ini_cases::Encoded& c : ini_cases::Encodings()) {
        EXPECT_EQ(Read(c.before, c.key), c.found) << c.name << ": read before";
        const std::optional<std::string> after = NewContent(c.before, L"Ranvik", {{c.key, c.value}}, SystemNameRules());
        ASSERT_TRUE(after) << c.name << ": refused";
        EXPECT_EQ(*after, c.after) << c.name;
        EXPECT_EQ(Read(*after, c.key), c.value) << c.name << ": read back";
    }
}

TEST(IniText, SeveralValuesInOneChange)
{
    struct Case { const char* name; std::string before; std::optional<std::string> after; };
    const Case cases[] = {
        {"a new file", "", "[Ranvik]\r\nStart=1\r\nEnd=2\r\n"},
        {"each in place or added, in order", "[Ranvik]\r\nEnd=3\r\n; kept\r\n",
         "[Ranvik]\r\nEnd=2\r\nStart=1\r\n; kept\r\n"},
        {"what the file holds already", "[Ranvik]\r\nStart=1\r\nEnd=2\r\n", "[Ranvik]\r\nStart=1\r\nEnd=2\r\n"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> after =
            NewContent(c.before, L"Ranvik", {{L"Start", 1}, {L"End", 2}}, SystemNameRules());
        EXPECT_EQ(Shown(after), Shown(c.after)) << c.name;
    }
    EXPECT_EQ(Shown(NewContent("[Ranvik]\r\n", L"Ranvik", {{L"Start", 7}, {L"a=b", 8}}, SystemNameRules())),
              "<nothing>")
        << "one name that cannot be stored: none of the values is written";
}

// Names that would not read back as themselves, and files this writer
// cannot vouch for: no new content at all.
TEST(IniText, RefusesWhatItCannotStore)
{
    struct Case { std::wstring section, key; std::string content; };
    const std::string plain = "[Ranvik]\r\nStart=12\r\n";
    const Case cases[] = {
        {L"Ranvik", L"", plain}, {L"", L"Start", plain}, {L"Ranvik", L"Start\r\nEnd", plain},
        {L"Ranvik", L"a=b", plain}, {L"Ran]vik", L"Start", plain}, {L"Ranvik", L" Start", plain},
        {L"Ranvik", L";Start", plain}, {L"Ranvik", L"[Start]", plain}, {L"Ranvik", std::wstring(L"St\0art", 6), plain},
        // No ANSI form, in an ANSI file.
        {L"Ranvik", L"\U0001F697", plain},
        // Half a character at the end of a UTF-16 file.
        {L"Ranvik", L"Start", ini_cases::Utf16(u"\uFEFF[Ranvik]\r\n") + "x"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> after = NewContent(c.content, c.section, {{c.key, 1}}, SystemNameRules());
        EXPECT_EQ(Shown(after), "<nothing>") << "section " << Utf8(c.section) << ", key " << Utf8(c.key);
    }
}

// The value as the number rules get it: blanks and one pair of quotes
// around it gone, every character outside ASCII one that is no digit.
TEST(IniText, ValueOfAKey)
{
    struct Case { const char* name; std::string content; std::optional<std::string> value; };
    const Case cases[] = {
        {"plain", "[Ranvik]\r\nStart=12\r\n", "12"},
        {"blanks and quotes", "[ranvik]\r\n  START =  \"1 2\"  \r\n", "1 2"},
        {"empty", "[Ranvik]\r\nStart=\r\n", ""},
        {"letters outside ASCII", ini_cases::Utf16(u"\uFEFF[Ranvik]\r\nStart=\u0131\u00f5\r\n"), "\x7F\x7F"},
        {"no such key", "[Ranvik]\r\nEnd=12\r\n", std::nullopt},
        {"no such section", "[Other]\r\nStart=12\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> value = vcl::ini_text::ValueOf(c.content, L"Ranvik", L"Start", SystemNameRules());
        EXPECT_EQ(Shown(value), Shown(c.value)) << c.name;
    }
}

TEST(IniText, ValuesLongerThanCountAreNoNumberUnlessLongerByLeadingZeros)
{
    struct Case { std::string value; bool integer; std::int32_t expected; };
    const Case cases[] = {
        {std::string(2045, '0') + "12", true, 12},
        {"0" + std::string(2045, '0') + "12", true, 12},
        {std::string(2046, ' ') + "12", false, 0},
        {std::string(3000, '0') + "12a", false, 0},
        {"-" + std::string(3000, '0') + "7", true, -7},
    };
    for (const Case& c : cases) {
        std::int32_t value = 0;
        const bool integer = vcl::ini_text::ValueAsInteger(c.value, value);
        EXPECT_TRUE(integer == c.integer && (!integer || value == c.expected))
            << c.value.size() << " characters ending " << c.value.substr(c.value.size() - 4) << ": expected "
            << (c.integer ? std::to_string(c.expected) : "no integer") << ", got "
            << (integer ? std::to_string(value) : "no integer");
    }
}

} // namespace
