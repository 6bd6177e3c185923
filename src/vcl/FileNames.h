// What the file code shares about paths and names, as Windows has them.
#pragma once

#include <windows.h>

#include <string_view>

namespace vcl {

// The longest path Windows takes, in characters with its NUL.
inline constexpr DWORD kMaxPathChars = 32768;

// Whether two names are the same to Windows: compared ordinally, without
// regard to case, as the file system compares names.
inline bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
           == CSTR_EQUAL;
}

} // namespace vcl
