// The system's name rules for settings files: the Windows ANSI code page and
// its ordinal comparison without regard to case.
#include <windows.h>

#include "FileNames.h"
#include "IniText.h"

namespace vcl::ini_text {

namespace {

class SystemRules final : public NameRules {
public:
    std::optional<std::string> ToAnsi(std::wstring_view name) const override
    {
        if (name.empty())
            return std::string();
        const UINT cp = GetACP();
        // With UTF-8 as the ANSI code page every name converts, but Windows
        // refuses to report a lossy conversion for it: ask for invalid input instead.
        const bool utf8 = cp == CP_UTF8;
        const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
        BOOL lossy = FALSE;
        const int size = static_cast<int>(name.size());
        const int n = WideCharToMultiByte(cp, flags, name.data(), size, nullptr, 0, nullptr,
                                          utf8 ? nullptr : &lossy);
        if (n <= 0 || lossy)
            return std::nullopt;
        std::string out(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(cp, flags, name.data(), size, out.data(), n, nullptr, nullptr);
        return out;
    }

    std::wstring FromAnsi(std::string_view text) const override
    {
        if (text.empty())
            return std::wstring();
        const int size = static_cast<int>(text.size());
        const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
        std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
        if (n > 0)
            MultiByteToWideChar(CP_ACP, 0, text.data(), size, out.data(), n);
        return out;
    }

    bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) const override
    {
        return SameNameIgnoringCase(a, b);
    }
};

} // namespace

const NameRules& SystemNameRules()
{
    static const SystemRules rules;
    return rules;
}

} // namespace vcl::ini_text
