#include "SysUtils.h"

#include <utility>

namespace vcl {

Exception::Exception(std::wstring message)
    : message_(std::move(message)), utf8_(ToUtf8(message_))
{
}

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

constexpr char32_t kReplacement = 0xFFFD;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Value of a hex digit, or -1.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsCommandLineBlank(wchar_t c) { return c >= 1 && c <= 32; }

} // namespace

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            if (IsHighSurrogate(c) && i + 1 < text.size()
                && IsLowSurrogate(static_cast<char32_t>(text[i + 1]) & 0xFFFF)) {
                char32_t low = static_cast<char32_t>(text[++i]) & 0xFFFF;
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
                c = kReplacement;
            }
        } else if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

namespace {

void AppendWide(std::wstring& out, char32_t c)
{
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

} // namespace

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            continue;
        }
        // The length of the sequence and the range its second byte must lie
        // in, which excludes overlong forms, surrogates and codes past
        // U+10FFFF.
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            c = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            c = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out += static_cast<wchar_t>(kReplacement);
            continue;
        }
        bool whole = true;
        for (int k = 0; k < more; ++k, low = 0x80, high = 0xBF) {
            if (i >= text.size() || static_cast<unsigned char>(text[i]) < low ||
                static_cast<unsigned char>(text[i]) > high) {
                whole = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
        }
        AppendWide(out, whole ? c : kReplacement);
    }
    return out;
}

bool TryParseInteger(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    const std::string_view rest = text.substr(i);
    std::size_t prefix = 0;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        prefix = 1;
    else if (rest.starts_with("0x") || rest.starts_with("0X"))
        prefix = 2;

    if (prefix != 0) {
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty())
            return false;
        std::uint32_t bits = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0 || (bits >> 28) != 0)   // not a digit, or a 33rd bit
                return false;
            bits = (bits << 4) | static_cast<std::uint32_t>(d);
        }
        if (negative)
            bits = 0u - bits;   // 32-bit wrap-around, as the pattern is 32 bits
        value = static_cast<std::int32_t>(bits);   // two's complement (C++20)
        return true;
    }

    if (rest.empty())
        return false;
    // Accumulate the magnitude; the negative range reaches one further.
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    std::uint32_t magnitude = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return false;
        const auto d = static_cast<std::uint32_t>(c - '0');
        if (magnitude > (limit - d) / 10)
            return false;
        magnitude = magnitude * 10 + d;
    }
    value = negative ? static_cast<std::int32_t>(0u - magnitude) : static_cast<std::int32_t>(magnitude);
    return true;
}

std::wstring ExtractFileDir(const std::wstring& path)
{
    const std::size_t last = path.find_last_of(L"\\:");
    if (last == std::wstring::npos)
        return std::wstring();
    const bool keepSeparator =
        path[last] == L':' || last == 0 || path[last - 1] == L'\\' || path[last - 1] == L':';
    return path.substr(0, keepSeparator ? last + 1 : last);
}

std::wstring IncludeTrailingBackslash(const std::wstring& s)
{
    if (!s.empty() && s.back() == L'\\')
        return s;
    return s + L'\\';
}

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine)
{
    const std::size_t end = commandLine.find(L'\0');
    if (end != std::wstring_view::npos)
        commandLine = commandLine.substr(0, end);

    std::vector<std::wstring> tokens;
    std::size_t i = 0;
    for (;;) {
        while (i < commandLine.size() && IsCommandLineBlank(commandLine[i]))
            ++i;
        if (i == commandLine.size())
            return tokens;
        std::wstring token;
        bool quoted = false;
        for (; i < commandLine.size(); ++i) {
            const wchar_t c = commandLine[i];
            if (c == L'"')
                quoted = !quoted;
            else if (!quoted && IsCommandLineBlank(c))
                break;
            else
                token += c;
        }
        tokens.push_back(std::move(token));
    }
}

std::string IntToStr(long long value)
{
    char buf[24];
    char* p = buf + sizeof buf;
    // Work on the magnitude as unsigned so that the most negative value is exact.
    unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        *--p = '-';
    return std::string(p, buf + sizeof buf);
}

} // namespace vcl
