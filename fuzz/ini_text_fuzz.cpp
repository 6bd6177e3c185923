// Fuzzes the text of a settings file: reading integers from any bytes, and
// setting them, in memory (no file is written).
//
// Build and run (from the source folder):
//   cmake --preset native && cmake --build --preset native --target ini_text_fuzz
//   mkdir -p build/native/ini-corpus && build/native/fuzz/ini_text_fuzz -max_total_time=180 build/native/ini-corpus
//
// The first eight bytes of an input are two values and the rest a file.
// Whatever the file, a read gives a value for every key, and a change that is
// made reads back as the values set, changes nothing more when made again,
// and keeps the file's encoding (its byte-order mark).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IniText.h"

namespace {

using vcl::IniIntegerEntry;
using vcl::ini_text::IntegersOf;
using vcl::ini_text::NewContent;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A stand-in for the system's code page: ISO 8859-1, whose every byte is
// the character of the same number, and letters compared without regard to
// case in ASCII and in its Latin-1 part.
class Latin1Rules final : public vcl::ini_text::NameRules {
public:
    std::optional<std::string> ToAnsi(std::wstring_view name) const override
    {
        std::string out;
        for (const wchar_t c : name) {
            if (static_cast<std::uint32_t>(c) > 0xFF)
                return std::nullopt;
            out += static_cast<char>(c);
        }
        return out;
    }
    std::wstring FromAnsi(std::string_view text) const override
    {
        std::wstring out;
        for (const char c : text)
            out += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return out;
    }
    bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) const override
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (Upper(a[i]) != Upper(b[i]))
                return false;
        }
        return true;
    }

private:
    static wchar_t Upper(wchar_t c)
    {
        if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            return static_cast<wchar_t>(c - 0x20);
        return c;
    }
};

std::int32_t Value(const std::uint8_t* data)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, sizeof bits);
    return static_cast<std::int32_t>(bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    const Latin1Rules rules;
    const std::vector<IniIntegerEntry> entries = {{L"Start", Value(data)}, {L"End", Value(data + 4)}};
    const std::string_view file(reinterpret_cast<const char*>(data + 8), size - 8);

    const std::vector<std::int32_t> read = IntegersOf(file, L"Ranvik", {{L"Start", -1}, {L"End", -1}}, rules);
    Check(read.size() == 2);

    const std::optional<std::string> changed = NewContent(file, L"Ranvik", entries, rules);
    if (!changed)
        return 0;
    const std::vector<std::int32_t> back = IntegersOf(*changed, L"Ranvik", {{L"Start", -1}, {L"End", -1}}, rules);
    Check(back[0] == entries[0].Value && back[1] == entries[1].Value);
    Check(NewContent(*changed, L"Ranvik", entries, rules) == changed);
    // The encoding stays: a UTF-16 file keeps its mark, an ANSI one gets none.
    for (const std::string_view mark : {std::string_view("\xFF\xFE"), std::string_view("\xFE\xFF")})
        Check(file.starts_with(mark) == changed->starts_with(mark));
    return 0;
}
