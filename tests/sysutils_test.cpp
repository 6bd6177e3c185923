// The text rules under the settings: integers as the settings file holds
// them, the program directory taken from the program's path, and the split of
// a command line into arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "SysUtils.h"

namespace {

using vcl::Exception;
using vcl::ExtractFileDir;
using vcl::FromUtf8;
using vcl::IncludeTrailingBackslash;
using vcl::SplitCommandLine;
using vcl::ToUtf8;
using vcl::TryParseInteger;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::string Show(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\t') out += "\\t";
        else if (c < 32 || c >= 127) { char b[8]; snprintf(b, sizeof b, "\\x%02X", c); out += b; }
        else out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string Show(const std::wstring& w) { return Show(ToUtf8(w)); }

std::string Show(const std::vector<std::wstring>& tokens)
{
    std::string out = "{";
    for (const std::wstring& t : tokens)
        out += (out.size() > 1 ? ", " : "") + Show(t);
    return out + "}";
}

TEST(IntegerText, ReadsIntegers)
{
    struct Case { std::string text; std::int32_t expected; };
    const Case cases[] = {
        {"12", 12}, {"046", 46}, {"0", 0}, {"-0", 0}, {"+0", 0}, {"-12", -12}, {"+12", 12},
        // Blanks before the number: spaces and tabs.
        {" 12", 12}, {"   12", 12}, {"\t12", 12}, {" \t -12", -12},
        // Hexadecimal, every prefix, either letter case of the digits.
        {"0x0C", 12}, {"0X0c", 12}, {"$c", 12}, {"x0C", 12}, {"X0c", 12}, {"$0", 0},
        {"-$c", -12}, {"+0x0C", 12}, {"$00000000000C", 12},
        // The edges of the 32-bit range.
        {"2147483647", kMax}, {"-2147483648", kMin}, {"0002147483647", kMax}, {"-000002147483648", kMin},
        // Hex is a 32-bit pattern; a minus negates it with 32-bit wrap-around.
        {"$7FFFFFFF", kMax}, {"$80000000", kMin}, {"$FFFFFFFF", -1}, {"0xffffffff", -1},
        {"-$80000000", kMin}, {"-$FFFFFFFF", 1}, {"-$1", -1},
    };
    for (const Case& c : cases) {
        std::int32_t value = 777;
        const bool ok = TryParseInteger(c.text, value);
        EXPECT_TRUE(ok && value == c.expected)
            << "text " << Show(c.text) << ": expected " << c.expected << ", got "
            << (ok ? std::to_string(value) : "no integer");
    }
}

TEST(IntegerText, RejectsAnythingElse)
{
    const std::string cases[] = {
        "", " ", "\t", "+", "-", "$", "x", "X", "0x", "0X", "-$", "+0x",
        "12a", "a12", "1 2", "12 ", "12\t", "++12", "+-12", "-+12", "- 12", "$ 1", "0x 1",
        "12.0", "1e3", "0b1", "$-1", "0$1", "00x1", "0xx1", "$$1", "0x1g", "$G",
        "\n12", "\r12", "\v12", "\f12", "\xA0" "12",          // only spaces and tabs are blanks
        std::string("12\0", 3), std::string("\0" "12", 3),
        "\xEF\xBC\x91\xEF\xBC\x92",                           // fullwidth digits
        "2147483648", "-2147483649", "4294967295", "4294967308", "99999999999999999999",
        "$100000000", "0x1FFFFFFFF", "-$100000000", "$0000000100000000", "$10000000C",
    };
    for (const std::string& text : cases) {
        std::int32_t value = 777;
        const bool ok = TryParseInteger(text, value);
        EXPECT_FALSE(ok) << "text " << Show(text) << " read as " << value;
        EXPECT_EQ(value, 777) << "text " << Show(text) << " changed the value though it failed";
    }
}

TEST(ProgramPath, DirectoryOfAPath)
{
    struct Case { std::wstring path, dir; };
    const Case cases[] = {
        {L"C:\\Tools\\Ranvik.exe", L"C:\\Tools"},
        {L"D:\\Ranvik.exe", L"D:\\"},
        {L"", L""},
        {L"Ranvik.exe", L""},
        {L"C:Ranvik.exe", L"C:"},
        {L"\\Ranvik.exe", L"\\"},
        {L"C:\\Tools\\", L"C:\\Tools"},
        {L"C:\\Tools\\\\Ranvik.exe", L"C:\\Tools\\\\"},
        {L"\\\\server\\share\\Ranvik.exe", L"\\\\server\\share"},
        {L"\\\\?\\C:\\Tools\\Ranvik.exe", L"\\\\?\\C:\\Tools"},
        {L"C:\\T\u00f6\u00f6riistad\\Teekaja\\Ranvik.exe", L"C:\\T\u00f6\u00f6riistad\\Teekaja"},
        {L"C:/Tools/Ranvik.exe", L"C:"},   // only backslash and colon separate
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << "path " << Show(c.path) << " gave " << Show(ExtractFileDir(c.path));
}

TEST(ProgramPath, TrailingBackslash)
{
    struct Case { std::wstring text, expected; };
    const Case cases[] = {
        {L"C:\\Tools", L"C:\\Tools\\"}, {L"D:\\", L"D:\\"}, {L"", L"\\"}, {L"C:", L"C:\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncludeTrailingBackslash(c.text), c.expected) << "text " << Show(c.text);
}

TEST(ProgramPath, SettingsFileBesideTheProgram)
{
    // The program directory, as the settings file's folder, from the path of
    // the program's file.
    struct Case { std::wstring program, settings; };
    const Case cases[] = {
        {L"C:\\Tools\\Ranvik.exe", L"C:\\Tools\\Ranvik.ini"},
        {L"D:\\Ranvik.exe", L"D:\\Ranvik.ini"},
        {L"C:\\Tools\\Other.exe", L"C:\\Tools\\Ranvik.ini"},
        {L"", L"\\Ranvik.ini"},
    };
    for (const Case& c : cases) {
        const std::wstring settings = IncludeTrailingBackslash(ExtractFileDir(c.program)) + L"Ranvik.ini";
        EXPECT_EQ(settings, c.settings) << "program " << Show(c.program) << " gave " << Show(settings);
    }
}

TEST(CommandLine, SplitsIntoArguments)
{
    using Tokens = std::vector<std::wstring>;
    struct Case { std::wstring line; Tokens expected; };
    const Case cases[] = {
        {L"Ranvik.exe", {L"Ranvik.exe"}},
        {L"Ranvik.exe web", {L"Ranvik.exe", L"web"}},
        {L"\"C:\\Program Files\\Teekaja\\Ranvik.exe\" web", {L"C:\\Program Files\\Teekaja\\Ranvik.exe", L"web"}},
        {L"  Ranvik.exe \t web\t\tmore  ", {L"Ranvik.exe", L"web", L"more"}},
        // Every code from 1 to 32 separates; 160 (no-break space) does not.
        {L"p\x01" L"a\x1f" L"b\rc\nd", {L"p", L"a", L"b", L"c", L"d"}},
        {L"p a\u00a0b", {L"p", L"a\u00a0b"}},
        {L"p \"two words\" x", {L"p", L"two words", L"x"}},
        {L"p ab\"c d\"e", {L"p", L"abc de"}},
        {L"p \"w\"\"eb\"", {L"p", L"web"}},
        {L"p \"\" web", {L"p", L"", L"web"}},
        {L"p \"open quote  to the end", {L"p", L"open quote  to the end"}},
        {L"p WEB Web", {L"p", L"WEB", L"Web"}},
        {L"p a\\\"b c\" d", {L"p", L"a\\b c", L"d"}},   // no escapes: a backslash is a character
        {L"p J\u00f5geva", {L"p", L"J\u00f5geva"}},
        {L"", {}},
        {L"   ", {}},
        {std::wstring(L"p web\0more", 10), {L"p", L"web"}},
    };
    for (const Case& c : cases) {
        const Tokens got = SplitCommandLine(c.line);
        EXPECT_EQ(got, c.expected) << "line " << Show(c.line) << ": expected " << Show(c.expected)
                                   << ", got " << Show(got);
    }
}

TEST(ErrorMessage, KeepsTheTextAndGivesItAsUtf8)
{
    const std::wstring message = L"Unable to write to C:\\T\u00f6\u00f6d\\Ranvik.ini";
    try {
        throw Exception(message);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unable to write to C:\\T\xC3\xB6\xC3\xB6" "d\\Ranvik.ini");
        const auto* own = dynamic_cast<const Exception*>(&e);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->Message(), message);
    }
    // A character outside the basic plane, and a broken surrogate pair.
    EXPECT_STREQ(Exception(L"a\U0001F600b").what(), "a\xF0\x9F\x98\x80" "b");
    EXPECT_STREQ(Exception(std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x").what(), "\xEF\xBF\xBDx");
}

TEST(Utf8Text, BecomesWideTextWithEachBrokenPartOneReplacementCharacter)
{
    const std::wstring r(1, static_cast<wchar_t>(0xFFFD));
    struct Case { const char* name; std::string utf8; std::wstring wide; };
    const Case cases[] = {
        {"empty", "", L""},
        {"ASCII", "Tallinn - Tartu", L"Tallinn - Tartu"},
        {"two-byte letters", "P\xC3\xB5lva V\xC3\xA4ndra", L"P\u00f5lva V\u00e4ndra"},
        {"a three-byte dash", "a \xE2\x80\x93 b", L"a \u2013 b"},
        {"a character outside the basic plane", "a\xF0\x9F\x98\x80" "b", L"a\U0001F600b"},
        {"the edges: U+0080, U+07FF, U+0800, U+FFFF, U+10000, U+10FFFF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         L"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
        {"a stray continuation byte", "a\x80" "b", L"a" + r + L"b"},
        {"two stray continuation bytes", "\x80\xBF", r + r},
        {"a lead byte at the end", "a\xC3", L"a" + r},
        {"a three-byte sequence cut after two", "\xE2\x80" "b", r + L"b"},
        {"an overlong two-byte form", "\xC0\xAF", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"an encoded surrogate", "\xED\xA0\x80", r + r + r},
        {"a code past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"bytes that never begin anything", "\xF5\xFF" "a", r + r + L"a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.wide)
            << c.name << ": " << Show(c.utf8) << " expected " << Show(c.wide) << ", actual " << Show(FromUtf8(c.utf8));
        if (c.wide.find(r) == std::wstring::npos) {
            EXPECT_EQ(ToUtf8(c.wide), c.utf8) << c.name << ": back to UTF-8, expected " << Show(c.utf8)
                                              << ", actual " << Show(ToUtf8(c.wide));
        }
    }
}

}  // namespace
