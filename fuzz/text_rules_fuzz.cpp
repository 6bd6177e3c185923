// Fuzzes the text rules of the component layer: integers in settings text,
// the directory part of a path, the split of a command line, and UTF-8.
//
// Build and run (about three minutes, from the source folder):
//   cmake --preset native && cmake --build --preset native --target text_rules_fuzz
//   mkdir -p build/native/corpus && build/native/fuzz/text_rules_fuzz -max_total_time=180 build/native/corpus
//
// Every input is checked against properties that hold whatever the text:
// an integer agrees with a plain strtoull-based reading of the same rules, a
// directory is a prefix of its path with no separator left after it, and a
// command line split into arguments splits the same way once the arguments are
// quoted and joined again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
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

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer rules once more, the obvious way: check the characters, drop
// leading zeros, and let strtoull read what is left.
bool ReferenceInteger(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);
    bool hex = false;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix)) {
            rest.remove_prefix(prefix.size());
            hex = true;
            break;
        }
    }
    if (rest.empty())
        return false;
    for (char c : rest) {
        if (!(hex ? IsHex(c) : IsDigit(c)))
            return false;
    }
    while (rest.size() > 1 && rest.front() == '0')
        rest.remove_prefix(1);
    if (rest.size() > (hex ? 8u : 10u))
        return false;
    const std::string digits(rest);
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    const long long signedValue = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

void CheckInteger(std::string_view text)
{
    std::int32_t value = 12345, expected = 12345;
    const bool ok = TryParseInteger(text, value);
    const bool expectedOk = ReferenceInteger(text, expected);
    Check(ok == expectedOk);
    Check(value == expected);   // also: a failed read leaves the value alone
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L':'; }

void CheckPath(const std::wstring& path)
{
    const std::wstring dir = ExtractFileDir(path);
    Check(path.starts_with(dir));
    // No separator is left after the directory but the one it was cut at.
    std::wstring_view rest = std::wstring_view(path).substr(dir.size());
    if (rest.starts_with(L'\\') && !dir.empty() && !dir.ends_with(L'\\'))
        rest.remove_prefix(1);
    for (wchar_t c : rest)
        Check(!IsSeparator(c));
    if (path.find_first_of(L"\\:") == std::wstring::npos)
        Check(dir.empty());

    const std::wstring folder = IncludeTrailingBackslash(dir);
    Check(folder.ends_with(L'\\'));
    Check(folder == dir || folder == dir + L'\\');
    // The program directory ends in two backslashes only when the path
    // itself held two in a row.
    if (folder.ends_with(L"\\\\"))
        Check(path.find(L"\\\\") != std::wstring::npos);
}

bool IsBlank(wchar_t c) { return c >= 1 && c <= 32; }

void CheckCommandLine(const std::wstring& line)
{
    const std::vector<std::wstring> tokens = SplitCommandLine(line);
    const std::wstring_view upToNul = std::wstring_view(line).substr(0, line.find(L'\0'));

    // The arguments hold every character of the line but the quotes and the
    // blanks outside quotes, in order.
    std::wstring kept;
    bool quoted = false;
    for (wchar_t c : upToNul) {
        if (c == L'"')
            quoted = !quoted;
        else if (quoted || !IsBlank(c))
            kept += c;
    }
    std::wstring joined;
    for (const std::wstring& t : tokens) {
        Check(t.find(L'"') == std::wstring::npos);
        Check(t.find(L'\0') == std::wstring::npos);
        joined += t;
    }
    Check(joined == kept);

    // Quoting each argument and joining them with one blank gives them back.
    std::wstring requoted;
    for (const std::wstring& t : tokens)
        requoted += (requoted.empty() ? L"\"" : L" \"") + t + L"\"";
    Check(SplitCommandLine(requoted) == tokens);

    // A line with no quote at all splits at its blanks only.
    if (upToNul.find(L'"') == std::wstring_view::npos) {
        for (const std::wstring& t : tokens) {
            Check(!t.empty());
            for (wchar_t c : t)
                Check(!IsBlank(c));
        }
    }
}

void CheckMessage(const std::string& bytes)
{
    // Pairs of bytes as UTF-16 code units: lone surrogates and all.
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    const Exception e(text);
    Check(e.Message() == text);
    // what() is valid UTF-8 (up to the first NUL), with no encoded
    // surrogates, of at most 3 bytes per code unit.
    const std::string utf8 = e.what();
    Check(utf8.size() <= text.size() * 3);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        Check(length != 0 && i + length <= utf8.size());
        for (std::size_t k = 1; k < length; ++k)
            Check((static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80);
        if (lead == 0xED)
            Check(static_cast<unsigned char>(utf8[i + 1]) < 0xA0);
        i += length;
    }
}

}  // namespace

// Any bytes read as UTF-8: what comes out is text that goes to UTF-8 and back
// unchanged, and, where nothing was replaced, it is the bytes that went in.
void CheckUtf8(const std::string& bytes)
{
    const std::wstring wide = FromUtf8(bytes);
    Check(wide.size() <= bytes.size());
    const std::string again = ToUtf8(wide);
    Check(FromUtf8(again) == wide);
    if (wide.find(static_cast<wchar_t>(0xFFFD)) == std::wstring::npos)
        Check(again == bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckInteger(bytes);

    // Bytes widened one to one, so "\\", ":" and quotes come up often.
    std::wstring wide;
    for (unsigned char c : bytes)
        wide += static_cast<wchar_t>(c);
    CheckPath(wide);
    CheckCommandLine(wide);
    CheckMessage(bytes);
    CheckUtf8(bytes);
    return 0;
}
