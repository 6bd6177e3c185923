// Text rules of the component layer: the base error class, the one converter
// between UTF-8 and wide text, reading an integer
// from settings text, cutting a path to its directory and splitting a command
// line into arguments.
//
// Plain C++ with no Windows headers, so the rules build on any host and can be
// fuzzed natively.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// The layer's base error class. Code that shows or logs an error catches this
// and uses Message(); what() gives the same text as UTF-8 for generic handlers.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring message);

    const std::wstring& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

// UTF-8 form of a UTF-16 (Windows) or UTF-32 (other hosts) text; anything
// that is not a valid character (a lone surrogate) becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

// Wide (UTF-16 or UTF-32) form of a UTF-8 text; each maximal part of a byte
// sequence that cannot begin a valid character (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate or a code past U+10FFFF)
// becomes one U+FFFD, as Windows' own conversion does.
std::wstring FromUtf8(std::string_view text);

// Reads `text` as a signed 32-bit integer. On success stores it in `value` and
// returns true; otherwise leaves `value` alone and returns false.
//
//   - leading blanks are skipped: spaces and tabs, the same two characters the
//     settings reader strips around a value, so that a blank means the same
//     thing everywhere in the file (only a quoted value can still begin
//     with one);
//   - then at most one sign, "-" or "+";
//   - then either a hexadecimal prefix ("$", "x", "X", "0x" or "0X") and one
//     or more hex digits, or one or more decimal digits; leading zeros are
//     fine ("046" is 46);
//   - nothing may follow the last digit, not even a blank;
//   - decimal must fit the signed 32-bit range; hex may use up to 32 bits and
//     is a two's-complement pattern ("$FFFFFFFF" is -1), and a minus before it
//     negates it in 32-bit arithmetic ("-$80000000" is INT32_MIN, "-$FFFFFFFF"
//     is 1).
bool TryParseInteger(std::string_view text, std::int32_t& value);

// The decimal digits of `value`, with "-" when negative: plain ASCII, the
// same on every system and in every locale (and without the C library's
// formatting, which is a large part of a small program).
std::string IntToStr(long long value);

// The directory part of a path: everything before the last backslash, or up to
// and including it when it is the first character or follows a colon or
// another backslash (so a drive root keeps its backslash). A last separator
// that is a colon is kept too ("C:x" gives "C:"). No backslash or colon gives
// an empty text.
//   C:\Tools\Ranvik.exe -> C:\Tools      D:\Ranvik.exe -> D:\      "" -> ""
std::wstring ExtractFileDir(const std::wstring& path);

// `s` with one backslash appended unless it already ends in one; "" -> "\".
std::wstring IncludeTrailingBackslash(const std::wstring& s);

// Splits a command line the way the program reads its arguments; token 0 is
// the program name as written on the command line.
//   - arguments are separated by blanks: any character with a code 1..32;
//   - a stretch in double quotes may hold blanks; the quotes themselves are
//     removed and may appear anywhere in an argument (ab"c d"e is "abc de");
//     a quote left open runs to the end of the line;
//   - "" on its own is an empty argument;
//   - there are no escape characters: a backslash is an ordinary character;
//   - a NUL character ends the command line, as it does in the C string the
//     system hands over.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

} // namespace vcl
