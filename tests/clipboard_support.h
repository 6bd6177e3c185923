// The clipboard as the tests read and set it, from outside the program's own
// copying: what a paste would find there, and text of a test's own put there
// first, so that a copy that does not happen shows.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

namespace test_clipboard {

// The clipboard's Unicode text, `none` when it has none.
inline std::wstring UnicodeText(const wchar_t* none = L"(no Unicode text)")
{
    if (!OpenClipboard(nullptr))
        return L"(clipboard not to be had)";
    std::wstring text = none;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Puts `text` there as the clipboard's only content; whether it is there.
inline bool Put(const std::wstring& text)
{
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // The clipboard takes an owner window: one of the test's own, not
    // whichever window has the focus.
    HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    bool put = false;
    if (OpenClipboard(owner)) {
        put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    if (!put)
        GlobalFree(memory);
    if (owner)
        DestroyWindow(owner);
    return put && UnicodeText() == text;
}

} // namespace test_clipboard
