// The text cases of the settings file, shared by the tests that drive the
// text rules in memory (ini_text_test) and those that go through real files
// (ini_test): what a read finds, and what a write changes (and what it leaves
// byte for byte), in each encoding a file may have.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ini_cases {

using namespace std::string_literals;

constexpr std::int32_t kDefault = -999;

// The text as a file in UTF-16 of the given byte order (the mark, where
// wanted, is part of the text).
inline std::string Utf16(std::u16string_view text, bool bigEndian = false)
{
    std::string bytes;
    for (const char16_t c : text) {
        const auto high = static_cast<char>(c >> 8);
        const auto low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Deterministic noise: every byte value, NULs and line breaks included, the
// same on every run for a given seed.
inline std::string Noise(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// A file's content and the "Start" of section "Ranvik" a read finds in it
// (kDefault when there is none to be had).
struct Found {
    const char* name;
    std::string content;
    std::int32_t expected;
};

inline const std::vector<Found>& Finds()
{
    static const std::string zeros2045(2045, '0');
    static const std::vector<Found> cases = {
        {"plain", "[Ranvik]\r\nStart=12\r\nEnd=3\r\n", 12},
        {"blanks around the value", "[Ranvik]\r\nStart= 12 \r\n", 12},
        {"tabs around the value", "[Ranvik]\r\nStart=\t12\t\r\n", 12},
        {"blanks around key and header", "  [ Ranvik ]  \r\n  Start  =  12  \r\n", 12},
        {"capital letters", "[RANVIK]\r\nSTART=12\r\n", 12},
        {"mixed case", "[rAnViK]\r\nsTaRt=12\r\n", 12},
        {"double quotes", "[Ranvik]\r\nStart=\"12\"\r\n", 12},
        {"single quotes", "[Ranvik]\r\nStart='12'\r\n", 12},
        {"blanks outside quotes", "[Ranvik]\r\nStart=  \"12\"  \r\n", 12},
        {"a blank inside quotes before the number", "[Ranvik]\r\nStart=\" 12\"\r\n", 12},
        {"hex", "[Ranvik]\r\nStart=$c\r\n", 12},
        {"negative", "[Ranvik]\r\nStart=-5\r\n", -5},
        {"LF line ends", "[Ranvik]\nEnd=3\nStart=12\n", 12},
        {"CR line ends", "[Ranvik]\rEnd=3\rStart=12\r", 12},
        {"mixed line ends", "[Other]\r\nx=1\n[Ranvik]\rEnd=3\r\nStart=12", 12},
        {"no line end at the end", "[Ranvik]\r\nStart=12", 12},
        {"first matching key wins", "[Ranvik]\r\nStart=12\r\nSTART=13\r\n", 12},
        {"first matching section wins", "[Ranvik]\r\nStart=12\r\n[ranvik]\r\nStart=13\r\n", 12},
        {"other sections around", "; settings\r\n[A]\r\nStart=1\r\n\r\n[Ranvik]\r\n; comment\r\nStart=12\r\n[B]\r\nStart=2\r\n", 12},
        {"after text on the header line", "[Ranvik] the pair\r\nStart=12\r\n", 12},
        {"UTF-8 mark before the header", "\xEF\xBB\xBF[Ranvik]\r\nStart=12\r\n", 12},
        {"NUL bytes elsewhere", "\0\0[x]\0\r\n[Ranvik]\r\nStart=12\r\n\0"s, 12},
        // Of a value only the first 2047 characters would count; a longer one
        // is the user's number only when it is longer by leading zeros.
        {"2047 characters", "[Ranvik]\r\nStart=" + zeros2045 + "12\r\n", 12},
        {"2048 characters, leading zeros", "[Ranvik]\r\nStart=0" + zeros2045 + "12\r\n", 12},
        {"a million zeros and 5", "[Ranvik]\r\nStart=" + std::string(1000000, '0') + "5\r\n", 5},
        {"only zeros", "[Ranvik]\r\nStart=" + std::string(3000, '0') + "\r\n", 0},
        {"negative, leading zeros", "[Ranvik]\r\nStart=-" + std::string(3000, '0') + "7\r\n", -7},
        {"hex, leading zeros", "[Ranvik]\r\nStart=$" + std::string(3000, '0') + "C\r\n", 12},
        {"0x hex, leading zeros", "[Ranvik]\r\nStart=\"0x" + std::string(3000, '0') + "c\"\r\n", 12},
        {"2048 characters, longer by blanks", "[Ranvik]\r\nStart=\"" + std::string(2046, ' ') + "12\"\r\n", kDefault},
        {"leading zeros and a letter", "[Ranvik]\r\nStart=" + std::string(3000, '0') + "12a\r\n", kDefault},
        {"2048 characters, a letter beyond the first 2047", "[Ranvik]\r\nStart=" + zeros2045 + "12a\r\n", kDefault},
        // No usable value: the default.
        {"empty file", "", kDefault},
        {"empty value", "[Ranvik]\r\nStart=\r\n", kDefault},
        {"blank value", "[Ranvik]\r\nStart=   \r\n", kDefault},
        {"empty quotes", "[Ranvik]\r\nStart=\"\"\r\n", kDefault},
        {"unmatched quotes", "[Ranvik]\r\nStart=\"12'\r\n", kDefault},
        {"one quote", "[Ranvik]\r\nStart=\"12\r\n", kDefault},
        {"two pairs of quotes", "[Ranvik]\r\nStart=\"\"12\"\"\r\n", kDefault},
        {"a blank inside quotes after the number", "[Ranvik]\r\nStart=\"12 \"\r\n", kDefault},
        {"not a number", "[Ranvik]\r\nStart=Tallinn\r\n", kDefault},
        {"second equals sign", "[Ranvik]\r\nStart==12\r\n", kDefault},
        {"a NUL after the number", "[Ranvik]\r\nStart=12\0\r\n"s, kDefault},
        {"key in another section", "[Other]\r\nStart=12\r\n[Ranvik]\r\nEnd=3\r\n", kDefault},
        {"key before any section", "Start=12\r\n[Ranvik]\r\n", kDefault},
        {"key only in a second section of the same name", "[Ranvik]\r\nEnd=3\r\n[Ranvik]\r\nStart=12\r\n", kDefault},
        {"commented out", "[Ranvik]\r\n;Start=12\r\n", kDefault},
        {"header without its bracket", "[Ranvik\r\nStart=12\r\n", kDefault},
        {"key without a value", "[Ranvik]\r\nStart\r\n", kDefault},
    };
    return cases;
}

// Files that hold no settings at all: every read gives the default.
inline std::vector<Found> Garbage()
{
    return {
        {"binary", Noise(256 * 1024, 12345), kDefault},
        {"only NUL bytes", std::string(100000, '\0'), kDefault},
        {"one line of a megabyte", std::string(1 << 20, 'S'), kDefault},
        {"a million line breaks", std::string(1000000, '\n'), kDefault},
    };
}

// A key of section "Ranvik" set to a value: the file before and after.
struct Change {
    const char* name;
    std::string before;
    const wchar_t* key;
    std::int32_t value;
    std::string after;
};

inline const std::vector<Change>& Changes()
{
    static const std::string others =
        "; Teekaja\r\n\r\n[Other]\n  Key = value  \n\n";
    static const std::vector<Change> cases = {
        {"value in place", "[Ranvik]\r\nStart=12\r\nEnd=3\r\n", L"Start", 46,
         "[Ranvik]\r\nStart=46\r\nEnd=3\r\n"},
        {"key keeps its spelling and spacing", others + "[ranvik]\r\n  START = 12  \r\nEnd=3\r\n", L"Start", 46,
         others + "[ranvik]\r\n  START = 46  \r\nEnd=3\r\n"},
        {"LF lines stay LF", "[Ranvik]\nStart=12\nEnd=3\n", L"End", 49,
         "[Ranvik]\nStart=12\nEnd=49\n"},
        {"CR lines stay CR", "[Ranvik]\rStart=12\rEnd=3\r", L"Start", 5,
         "[Ranvik]\rStart=5\rEnd=3\r"},
        {"quotes go with the old value", "[Ranvik]\r\nStart=\"12\"\r\n", L"Start", 46,
         "[Ranvik]\r\nStart=46\r\n"},
        {"empty value", "[Ranvik]\r\nStart=\r\n", L"Start", 46, "[Ranvik]\r\nStart=46\r\n"},
        {"blank value", "[Ranvik]\r\nStart= \t \r\n", L"Start", 46, "[Ranvik]\r\nStart=46 \t \r\n"},
        {"no line end after the value", "[Ranvik]\r\nStart=12", L"Start", 0, "[Ranvik]\r\nStart=0"},
        {"first of two keys", "[Ranvik]\r\nStart=1\r\nStart=2\r\n", L"Start", 9, "[Ranvik]\r\nStart=9\r\nStart=2\r\n"},
        {"first of two sections", "[Ranvik]\r\nStart=1\r\n[Ranvik]\r\nStart=2\r\n", L"Start", 9,
         "[Ranvik]\r\nStart=9\r\n[Ranvik]\r\nStart=2\r\n"},
        {"longer and negative values", "[Ranvik]\r\nStart=7\r\n", L"Start", std::numeric_limits<std::int32_t>::min(),
         "[Ranvik]\r\nStart=-2147483648\r\n"},
        {"minus one", "[Ranvik]\r\nStart=7\r\n", L"Start", -1, "[Ranvik]\r\nStart=-1\r\n"},

        // A missing key goes after the section's last entry, ahead of the
        // blank lines and comments that lead to the next section.
        {"key added to its section", "[Ranvik]\r\nStart=46\r\n", L"End", 49, "[Ranvik]\r\nStart=46\r\nEnd=49\r\n"},
        {"key added before the next section",
         "[Ranvik]\r\n; the pair\r\nStart=46\r\n\r\n; more\r\n[Other]\r\nx=1\r\n", L"End", 49,
         "[Ranvik]\r\n; the pair\r\nStart=46\r\nEnd=49\r\n\r\n; more\r\n[Other]\r\nx=1\r\n"},
        {"key added to a section with no entries", "[Ranvik]\r\n\r\n[Other]\r\n", L"End", 49,
         "[Ranvik]\r\nEnd=49\r\n\r\n[Other]\r\n"},
        {"key added in a LF file", "[Ranvik]\nStart=46\n", L"End", 49, "[Ranvik]\nStart=46\nEnd=49\r\n"},
        {"key added after a last line with no line end", "[Ranvik]\r\nStart=46", L"End", 49,
         "[Ranvik]\r\nStart=46\r\nEnd=49\r\n"},
        {"key added after a header with no line end", "[Ranvik]", L"End", 49, "[Ranvik]\r\nEnd=49\r\n"},

        // A missing section goes at the end, after one blank line.
        {"section added to an empty file", "", L"Start", 46, "[Ranvik]\r\nStart=46\r\n"},
        {"section added", "[Other]\r\nx=1\r\n", L"Start", 46, "[Other]\r\nx=1\r\n\r\n[Ranvik]\r\nStart=46\r\n"},
        {"section added after a blank line", "[Other]\r\nx=1\r\n\r\n", L"Start", 46,
         "[Other]\r\nx=1\r\n\r\n[Ranvik]\r\nStart=46\r\n"},
        {"section added after a last line with no line end", "[Other]\nx=1", L"Start", 46,
         "[Other]\nx=1\r\n\r\n[Ranvik]\r\nStart=46\r\n"},
        {"section named only in a key", "Ranvik=1\r\n", L"Start", 46, "Ranvik=1\r\n\r\n[Ranvik]\r\nStart=46\r\n"},
        {"NUL bytes kept", "a\0b\r\n"s, L"Start", 46,
         "a\0b\r\n\r\n[Ranvik]\r\nStart=46\r\n"s},
    };
    return cases;
}

// A file in each encoding: the key's value found in it, then written.
struct Encoded {
    const char* name;
    std::string before;
    const wchar_t* key;
    std::int32_t found; // read from `before`
    std::int32_t value; // then written
    std::string after;
};

inline const std::vector<Encoded>& Encodings()
{
    // Letters outside every ANSI code page, and one beyond 16 bits.
    static const std::u16string others = u"; M\u00e4rkmed \u20ac \u4e2d \U0001F697\r\n[Muu]\r\nNimi=J\u00f5geva\r\n\r\n";
    static const std::string utf8Others = "; J\xC3\xB5geva \xE2\x82\xAC\r\n";
    static const std::vector<Encoded> cases = {
        {"UTF-16 LE, value in place", Utf16(u"\uFEFF[Ranvik]\r\nStart=12\r\nEnd=3\r\n"), L"Start", 12, 46,
         Utf16(u"\uFEFF[Ranvik]\r\nStart=46\r\nEnd=3\r\n")},
        {"UTF-16 BE, value in place", Utf16(u"\uFEFF[Ranvik]\r\nStart=12\r\nEnd=3\r\n", true), L"Start", 12, 46,
         Utf16(u"\uFEFF[Ranvik]\r\nStart=46\r\nEnd=3\r\n", true)},
        {"UTF-16 LE, key added", Utf16(u"\uFEFF[Ranvik]\r\nStart=12\r\n"), L"End", kDefault, 49,
         Utf16(u"\uFEFF[Ranvik]\r\nStart=12\r\nEnd=49\r\n")},
        {"UTF-16 LE, section added after other text", Utf16(u"\uFEFF" + others), L"Start", kDefault, 46,
         Utf16(u"\uFEFF" + others + u"[Ranvik]\r\nStart=46\r\n")},
        {"UTF-16 BE, section added after other text", Utf16(u"\uFEFF" + others, true), L"Start", kDefault, 46,
         Utf16(u"\uFEFF" + others + u"[Ranvik]\r\nStart=46\r\n", true)},
        {"UTF-16 LE, nothing but the mark", Utf16(u"\uFEFF"), L"Start", kDefault, 46,
         Utf16(u"\uFEFF[Ranvik]\r\nStart=46\r\n")},
        {"UTF-16 LE, capitals, blanks and quotes", Utf16(u"\uFEFF[ RANVIK ]\n  START = \"12\"  \n"), L"Start", 12, 5,
         Utf16(u"\uFEFF[ RANVIK ]\n  START = 5  \n")},
        {"UTF-16 LE, no line end at the end", Utf16(u"\uFEFF[Ranvik]\r\nStart=12"), L"Start", 12, 7,
         Utf16(u"\uFEFF[Ranvik]\r\nStart=7")},
        // Letters whose low bytes are the digits "12" are not a number.
        {"UTF-16 LE, not digits", Utf16(u"\uFEFF[Ranvik]\r\nStart=\u0131\u0132\r\n"), L"Start", kDefault, 46,
         Utf16(u"\uFEFF[Ranvik]\r\nStart=46\r\n")},
        {"UTF-8 with its mark, value in place", "\xEF\xBB\xBF[Ranvik]\r\nStart=12\r\n" + utf8Others, L"Start", 12, 46,
         "\xEF\xBB\xBF[Ranvik]\r\nStart=46\r\n" + utf8Others},
        {"UTF-8 with its mark, section added", "\xEF\xBB\xBF" + utf8Others, L"Start", kDefault, 46,
         "\xEF\xBB\xBF" + utf8Others + "\r\n[Ranvik]\r\nStart=46\r\n"},
    };
    return cases;
}

} // namespace ini_cases
