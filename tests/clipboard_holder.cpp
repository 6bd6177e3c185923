// Another program that has the clipboard open for a while, as clipboard
// managers and remote-desktop clients do for a moment after each change.
//
//     clipboard_holder.exe <ready event> <let-go event> <hold ms>
//
// Once it has the clipboard open, it sets the ready event (named by the
// caller); it closes the clipboard when the let-go event is set or <hold ms>
// have passed, and then ends. A safety net ends it after a minute whatever
// happens. Exit code 0 when it held the clipboard, 2 when it could not.
#include <windows.h>

#include <cwchar>

#include "Handles.h"

namespace {
constexpr DWORD kSafetyNetMs = 60000;
// Another program may have the clipboard open as this one starts.
constexpr DWORD kOpenTriesMs = 5000;
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const vcl::HandleGuard ready(argc == 4 ? OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]) : nullptr);
    const vcl::HandleGuard letGo(argc == 4 ? OpenEventW(SYNCHRONIZE, FALSE, argv[2]) : nullptr);
    if (!ready.Valid() || !letGo.Valid())
        return 2;
    const DWORD holdMs = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
    // The clipboard is opened for a window; one that only takes messages.
    const HWND owner =
        CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const ULONGLONG start = GetTickCount64();
    bool open = OpenClipboard(owner) != FALSE;
    while (!open && GetTickCount64() - start < kOpenTriesMs) {
        Sleep(5);
        open = OpenClipboard(owner) != FALSE;
    }
    if (!open)
        return 2;
    SetEvent(ready.Get());
    WaitForSingleObject(letGo.Get(), holdMs < kSafetyNetMs ? holdMs : kSafetyNetMs);
    CloseClipboard();
    DestroyWindow(owner);
    return 0;
}
