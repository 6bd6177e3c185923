// One key of a settings file at a time, for the tests: the program reads and
// saves its keys together (TIniFile::ReadIntegers, WriteIntegers), and these
// are those with a single entry, so that a case about one key says only that.
#pragma once

#include <cstdint>
#include <string>

#include "IniFiles.h"

namespace test_ini {

// The key's value, or `def` (see TIniFile::ReadIntegers).
inline std::int32_t ReadInteger(const vcl::TIniFile& ini, const std::wstring& section, const std::wstring& ident,
                                std::int32_t def)
{
    return ini.ReadIntegers(section, {{ident, def}}).front();
}

// Stores the value; throws vcl::EIniFileException, with the file as it was,
// when the write cannot be made (see TIniFile::WriteIntegers).
inline void WriteInteger(vcl::TIniFile& ini, const std::wstring& section, const std::wstring& ident,
                         std::int32_t value)
{
    ini.WriteIntegers(section, {{ident, value}});
}

// The same, through an object made for the one write.
inline void WriteInteger(vcl::TIniFile&& ini, const std::wstring& section, const std::wstring& ident,
                         std::int32_t value)
{
    WriteInteger(ini, section, ident, value);
}

}  // namespace test_ini
