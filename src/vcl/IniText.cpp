#include "IniText.h"

#include <algorithm>
#include <utility>

#include "SysUtils.h"

namespace vcl::ini_text {

namespace {

// The longest value that counts in full (see ValueAsInteger).
constexpr std::size_t kMaxValueLength = 2047;
// A UTF-8 byte-order mark as its three bytes read as ANSI.
constexpr std::wstring_view kUtf8Mark = L"\xEF\xBB\xBF";

// ---- Text -----------------------------------------------------------------
// A file is parsed and changed as UTF-16 code units whatever its encoding: an
// ANSI file's bytes become one unit each, of the same value, so that it goes
// back byte for byte; only its names are read in their ANSI meaning.

enum class Encoding { Ansi, Utf16LE, Utf16BE };

struct Text {
    Encoding encoding = Encoding::Ansi;
    std::wstring units;
    bool halfUnitAtEnd = false;   // a UTF-16 file with an odd number of bytes
};

// Bytes as units of the same values.
std::wstring Units(std::string_view bytes)
{
    std::wstring units(bytes.size(), L'\0');
    std::transform(bytes.begin(), bytes.end(), units.begin(),
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
    return units;
}

Text Decode(std::string_view bytes)
{
    Text text;
    if (bytes.starts_with("\xFF\xFE"))
        text.encoding = Encoding::Utf16LE;
    else if (bytes.starts_with("\xFE\xFF"))
        text.encoding = Encoding::Utf16BE;
    if (text.encoding == Encoding::Ansi) {
        text.units = Units(bytes);
        return text;
    }
    // The byte-order mark stays, as U+FEFF, the first unit.
    const bool bigEndian = text.encoding == Encoding::Utf16BE;
    text.units.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < text.units.size(); ++i) {
        const unsigned first = static_cast<unsigned char>(bytes[2 * i]);
        const unsigned second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text.units[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    text.halfUnitAtEnd = bytes.size() % 2 != 0;
    return text;
}

std::string Encode(Encoding encoding, std::wstring_view units)
{
    if (encoding == Encoding::Ansi)
        return std::string(units.begin(), units.end());   // each unit is one byte
    const bool bigEndian = encoding == Encoding::Utf16BE;
    std::string bytes(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto unit = static_cast<std::uint16_t>(units[i]);
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes[2 * i] = bigEndian ? high : low;
        bytes[2 * i + 1] = bigEndian ? low : high;
    }
    return bytes;
}

// A name as it goes into the file, and as it is compared with the names
// found there. In an ANSI file the wanted name is its ANSI form read back,
// so both went the same way, in any ANSI code page.
struct Name {
    std::wstring units;
    std::wstring wanted;
};

std::optional<Name> NameFor(const std::wstring& name, Encoding encoding, const NameRules& rules)
{
    if (encoding != Encoding::Ansi)
        return Name{name, name};
    const std::optional<std::string> ansi = rules.ToAnsi(name);
    if (!ansi)
        return std::nullopt;
    return Name{Units(*ansi), rules.FromAnsi(*ansi)};
}

// A name as the file spells it compared with the wanted one, without regard
// to case.
bool SameName(std::wstring_view inFile, Encoding encoding, const std::wstring& wanted, const NameRules& rules)
{
    if (encoding == Encoding::Ansi)
        return rules.SameIgnoringCase(rules.FromAnsi(std::string(inFile.begin(), inFile.end())), wanted);
    return rules.SameIgnoringCase(inFile, wanted);
}

// ---- Parsing --------------------------------------------------------------

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

std::wstring_view Trim(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A name that reads back as itself once written on its own line.
bool StorableName(std::wstring_view name, wchar_t forbidden)
{
    if (name.empty() || Trim(name) != name)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [&](wchar_t c) { return IsLineBreak(c) || c == L'\0' || c == forbidden; });
}

bool StorableSection(std::wstring_view name) { return StorableName(name, L']'); }

bool StorableKey(std::wstring_view name)
{
    return StorableName(name, L'=') && name.front() != L'[' && name.front() != L';' && name.front() != L'#';
}

struct Line {
    enum Kind { Blank, Comment, Section, Entry, Other };
    Kind kind = Blank;
    std::size_t end = 0;    // offset just past the text (before the line break)
    std::size_t next = 0;   // offset of the next line (end when there is no break)
    std::wstring_view name; // section or key name, trimmed
    std::size_t valueBegin = 0, valueEnd = 0;  // the value, blanks around it excluded
};

Line ParseLine(std::wstring_view all, std::size_t begin, std::size_t end, std::size_t next)
{
    Line line;
    line.end = end;
    line.next = next;
    const std::wstring_view text = all.substr(begin, end - begin);
    const std::wstring_view trimmed = Trim(text);
    if (trimmed.empty()) {
        line.kind = Line::Blank;
    } else if (trimmed.front() == L';' || trimmed.front() == L'#') {
        line.kind = Line::Comment;
    } else if (const std::size_t close = trimmed.find(L']'); trimmed.front() == L'[' && close != trimmed.npos) {
        line.kind = Line::Section;
        line.name = Trim(trimmed.substr(1, close - 1));
    } else if (const std::size_t eq = text.find(L'='); eq != text.npos) {
        line.kind = Line::Entry;
        line.name = Trim(text.substr(0, eq));
        const std::wstring_view value = Trim(text.substr(eq + 1));
        line.valueBegin = value.empty() ? begin + eq + 1 : begin + static_cast<std::size_t>(value.data() - text.data());
        line.valueEnd = line.valueBegin + value.size();
    } else {
        line.kind = Line::Other;
    }
    return line;
}

// Where a key is, or where it would go. One pass over the lines, keeping only
// the few that matter, so a file of many short lines costs no extra memory.
struct Place {
    std::optional<Line> section;   // the header of the first matching section
    std::optional<Line> entry;     // the first matching entry in that section
    Line lastContent;              // the section's last line that is neither blank nor a comment
    std::optional<Line> lastLine;  // the file's last line
};

Place Find(std::wstring_view text, Encoding encoding, const std::wstring& section, const std::wstring& ident,
           const NameRules& rules)
{
    Place place;
    bool inSection = false;
    bool sectionDone = false;
    // A byte-order mark from an editor is not part of the first line.
    std::size_t begin = 0;
    if (encoding != Encoding::Ansi)
        begin = text.starts_with(L'\xFEFF') ? 1 : 0;
    else if (text.starts_with(kUtf8Mark))
        begin = kUtf8Mark.size();
    while (begin < text.size()) {
        std::size_t end = begin;
        while (end < text.size() && !IsLineBreak(text[end]))
            ++end;
        std::size_t next = end;
        if (next < text.size())
            next += (text[next] == L'\r' && next + 1 < text.size() && text[next + 1] == L'\n') ? 2 : 1;
        const Line line = ParseLine(text, begin, end, next);
        begin = next;
        place.lastLine = line;

        if (sectionDone)
            continue;
        if (line.kind == Line::Section) {
            if (inSection) {
                sectionDone = true;   // the first matching section has ended
            } else if (SameName(line.name, encoding, section, rules)) {
                inSection = true;
                place.section = line;
                place.lastContent = line;
            }
            continue;
        }
        if (!inSection || line.kind == Line::Blank || line.kind == Line::Comment)
            continue;
        place.lastContent = line;
        if (!place.entry && line.kind == Line::Entry && SameName(line.name, encoding, ident, rules))
            place.entry = line;
    }
    return place;
}

// The key's value without the blanks and one pair of quotes around it, as
// bytes for the number rules: a character outside ASCII, which no number
// holds, becomes one that is not a digit either.
std::optional<std::string> ValueIn(const Text& text, const std::wstring& section, const std::wstring& ident,
                                   const NameRules& rules)
{
    const std::optional<Name> sectionName = NameFor(section, text.encoding, rules);
    const std::optional<Name> identName = NameFor(ident, text.encoding, rules);
    if (!sectionName || !identName)
        return std::nullopt;
    const std::wstring_view units = text.units;
    const Place place = Find(units, text.encoding, sectionName->wanted, identName->wanted, rules);
    if (!place.entry)
        return std::nullopt;
    std::wstring_view value = units.substr(place.entry->valueBegin, place.entry->valueEnd - place.entry->valueBegin);
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::string narrow(value.size(), '\0');
    std::transform(value.begin(), value.end(), narrow.begin(), [](wchar_t c) {
        const auto unit = static_cast<std::uint16_t>(c);
        return unit < 0x80 ? static_cast<char>(unit) : '\x7F';
    });
    return narrow;
}

// ---- Writing --------------------------------------------------------------

// The text with the key set to `digits`: in place where it exists, else after
// the section's last entry, else in a new section at the end.
std::wstring WithValue(const std::wstring& text, Encoding encoding, const Name& section, const Name& ident,
                       const std::wstring& digits, const NameRules& rules)
{
    const Place place = Find(text, encoding, section.wanted, ident.wanted, rules);
    if (place.entry) {
        // In place: only the value (with any quotes around it) changes; the
        // key's spelling, indentation and the blanks around "=" stay.
        return text.substr(0, place.entry->valueBegin) + digits + text.substr(place.entry->valueEnd);
    }
    const std::wstring entry = ident.units + L"=" + digits + L"\r\n";
    if (place.section) {
        // After the last entry of the section, before the blank lines and
        // comments that usually introduce the next section.
        const Line& after = place.lastContent;
        const wchar_t* lineBreak = after.next == after.end ? L"\r\n" : L"";
        return text.substr(0, after.next) + lineBreak + entry + text.substr(after.next);
    }
    // At the end of the file, set off from the text before it by one blank
    // line.
    std::wstring updated = text;
    if (place.lastLine) {
        if (place.lastLine->next == place.lastLine->end)
            updated += L"\r\n";
        if (place.lastLine->kind != Line::Blank)
            updated += L"\r\n";
    }
    return updated + L"[" + section.units + L"]\r\n" + entry;
}

} // namespace

// Only the first 2047 characters of a value count. A longer value cut there
// is not the number the user wrote, unless all that is cut away are leading
// zeros: then it is that number.
bool ValueAsInteger(std::string_view value, std::int32_t& result)
{
    if (value.size() <= kMaxValueLength)
        return TryParseInteger(value, result);
    std::int32_t number = 0;
    if (!TryParseInteger(value, number))
        return false;
    // It parsed, so it is blanks, a sign, a hex prefix and digits, in that
    // order, each but the digits optional.
    std::size_t i = value.find_first_not_of(" \t");
    if (value[i] == '+' || value[i] == '-')
        ++i;
    if (value.substr(i).starts_with("0x") || value.substr(i).starts_with("0X"))
        i += 2;
    else if (value[i] == '$' || value[i] == 'x' || value[i] == 'X')
        i += 1;
    std::size_t zeros = 0;
    while (i + zeros + 1 < value.size() && value[i + zeros] == '0')
        ++zeros;
    if (value.size() - zeros > kMaxValueLength)
        return false;
    result = number;
    return true;
}

std::optional<std::string> ValueOf(std::string_view bytes, const std::wstring& section, const std::wstring& ident,
                                   const NameRules& rules)
{
    return ValueIn(Decode(bytes), section, ident, rules);
}

std::vector<std::int32_t> IntegersOf(std::string_view bytes, const std::wstring& section,
                                     const std::vector<IniIntegerEntry>& entries, const NameRules& rules)
{
    std::vector<std::int32_t> values;
    values.reserve(entries.size());
    // One decoding of the file serves every key.
    const Text text = Decode(bytes);
    for (const IniIntegerEntry& e : entries) {
        const std::optional<std::string> value = ValueIn(text, section, e.Ident, rules);
        std::int32_t result = e.Value;
        if (!value || !ValueAsInteger(*value, result))
            result = e.Value;
        values.push_back(result);
    }
    return values;
}

// The new content of the file, in its own encoding, with every entry set; or
// nothing when a name cannot be stored in this file.
std::optional<std::string> NewContent(std::string_view bytes, const std::wstring& section,
                                      const std::vector<IniIntegerEntry>& entries, const NameRules& rules)
{
    Text text = Decode(bytes);
    // Half a character at the end: not a file this writer can vouch for.
    if (text.halfUnitAtEnd)
        return std::nullopt;
    const std::optional<Name> sectionName = NameFor(section, text.encoding, rules);
    if (!sectionName || !StorableSection(sectionName->units))
        return std::nullopt;
    for (const IniIntegerEntry& e : entries) {
        const std::optional<Name> identName = NameFor(e.Ident, text.encoding, rules);
        if (!identName || !StorableKey(identName->units))
            return std::nullopt;
        text.units = WithValue(text.units, text.encoding, *sectionName, *identName, Units(IntToStr(e.Value)), rules);
    }
    return Encode(text.encoding, text.units);
}

} // namespace vcl::ini_text
