// The text of a settings (INI) file: pure functions over its bytes, with no
// file, lock or clock behind them, so that they can be read, tested and
// fuzzed in memory, on any host.
//
// The file is text in one of these encodings, which a change keeps:
//   - ANSI (the Windows ANSI code page), the default and what a new file gets;
//     a UTF-8 byte-order mark at the start is skipped and kept, and the rest
//     is read as ANSI (the names and numbers a program stores are ASCII);
//   - UTF-16 with its byte-order mark, little-endian (as Notepad and Windows
//     save "Unicode" files) or big-endian.
// Lines may end in CR LF, LF or CR. A section starts with a line "[name]"; an
// entry is a line "key=value". Section and key names are matched without
// regard to case; the first matching section, and in it the first matching
// key, wins.
//
// Plain C++ with no Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// One integer of a section: its key and its value (or, for a read, the
// default the value falls back to).
struct IniIntegerEntry {
    std::wstring Ident;
    std::int32_t Value;
};

namespace ini_text {

// How the names the program asks for meet the names in a file: their form
// in the ANSI code page, and comparison without regard to case. On Windows
// these are the system's (SystemNameRules, in the Windows build only).
class NameRules {
public:
    virtual ~NameRules() = default;
    // The name in the ANSI code page, or nothing when some character has no
    // exact ANSI form (such a name cannot be in an ANSI file).
    virtual std::optional<std::string> ToAnsi(std::wstring_view name) const = 0;
    virtual std::wstring FromAnsi(std::string_view text) const = 0;
    virtual bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) const = 0;
};

// The system's ANSI code page and case rules.
const NameRules& SystemNameRules();

// A file larger than this is not a settings file this program can have
// written: it is treated as unreadable, and no change may make a file larger.
inline constexpr std::uint64_t MaxFileSize = 4 * 1024 * 1024;

// The key's value without the blanks and one pair of quotes around it, as
// bytes for the number rules: a character outside ASCII, which no number
// holds, becomes one that is not a digit either. Nothing when the section or
// key is missing.
std::optional<std::string> ValueOf(std::string_view bytes, const std::wstring& section, const std::wstring& ident,
                                   const NameRules& rules);

// A value as an integer (TryParseInteger). Of a value longer than 2047
// characters only the first 2047 would count; as a cut number is not the
// number the user wrote, such a value is no integer, unless it is longer
// only by leading zeros of a number, which then reads as that number.
bool ValueAsInteger(std::string_view value, std::int32_t& result);

// The integer of each entry's key in the section, in the order given; an
// entry's own value where the key is missing or not an integer.
std::vector<std::int32_t> IntegersOf(std::string_view bytes, const std::wstring& section,
                                     const std::vector<IniIntegerEntry>& entries, const NameRules& rules);

// The new content of the file, in its own encoding, with every entry set as
// decimal text: in place where the key exists (only the value, with any
// quotes around it, changes), else after the last entry of the section, else
// in a new section at the end, set off by one blank line. New lines end in
// CR LF; every other byte stays as it was. Nothing when a name cannot be
// stored in this file, or the file ends in half a UTF-16 character.
std::optional<std::string> NewContent(std::string_view bytes, const std::wstring& section,
                                      const std::vector<IniIntegerEntry>& entries, const NameRules& rules);

} // namespace ini_text

} // namespace vcl
