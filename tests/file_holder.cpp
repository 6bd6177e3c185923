// Another program on the machine, as the tests need one: a backup tool, a
// sync client, a virus scanner or an editor that has the settings file open
// for a while, a second instance of the program that takes the file's lock
// and is killed holding it, or a clipboard manager or remote-desktop client
// that has the clipboard open for a moment after each change.
//
//     file_holder.exe <ready event> <let-go event> <hold ms> <how> <file or lock name>
//
// <how> is how it holds:
//   none, read, readwrite, all  the file open for reading, shared with no
//                               one, with readers, with readers and
//                               writers, or with everyone (delete too);
//   range                       the file open shared with everyone, and all
//                               of it locked (LockFileEx, exclusive);
//   mutex                       the named mutex, taken and never given back;
//   clipboard                   the clipboard open (the name is not used).
// Once it holds, it sets the ready event (named by the caller); it lets go
// when the let-go event is set or <hold ms> have passed ("forever": only the
// event), and then ends. A safety net ends it after a minute whatever
// happens, so that no test leaves it behind. Exit code 0 when it held, 2
// when it could not.
#include <windows.h>

#include <cwchar>
#include <string>

#include "Handles.h"

namespace {

constexpr DWORD kSafetyNetMs = 60000;
// Another program may have the clipboard open as this one starts.
constexpr DWORD kClipboardTriesMs = 5000;

DWORD ShareFor(const std::wstring& how)
{
    if (how == L"none")
        return 0;
    if (how == L"read")
        return FILE_SHARE_READ;
    if (how == L"readwrite")
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6)
        return 2;
    const vcl::HandleGuard ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]));
    const vcl::HandleGuard letGo(OpenEventW(SYNCHRONIZE, FALSE, argv[2]));
    const std::wstring holdArg = argv[3];
    const DWORD holdMs = holdArg == L"forever" ? kSafetyNetMs : static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
    const std::wstring how = argv[4];
    if (!ready.Valid() || !letGo.Valid())
        return 2;

    vcl::HandleGuard held;
    HWND clipboardOwner = nullptr;
    if (how == L"clipboard") {
        // The clipboard is opened for a window; one that only takes messages.
        clipboardOwner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        const ULONGLONG start = GetTickCount64();
        bool open = OpenClipboard(clipboardOwner) != FALSE;
        while (!open && GetTickCount64() - start < kClipboardTriesMs) {
            Sleep(5);
            open = OpenClipboard(clipboardOwner) != FALSE;
        }
        if (!open)
            return 2;
    } else if (how == L"mutex") {
        held = vcl::HandleGuard(CreateMutexW(nullptr, FALSE, argv[5]));
        if (!held.Valid() || WaitForSingleObject(held.Get(), 0) != WAIT_OBJECT_0)
            return 2;
    } else {
        held = vcl::HandleGuard(
            CreateFileW(argv[5], GENERIC_READ, ShareFor(how), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!held.Valid())
            return 2;
        OVERLAPPED whole{};
        if (how == L"range" && !LockFileEx(held.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                                           MAXDWORD, &whole))
            return 2;
    }
    SetEvent(ready.Get());
    WaitForSingleObject(letGo.Get(), holdMs < kSafetyNetMs ? holdMs : kSafetyNetMs);
    if (clipboardOwner) {
        CloseClipboard();
        DestroyWindow(clipboardOwner);
    }
    // A mutex is never given back: ending with it is what a killed instance
    // does, and the tests that use it kill this program first anyway.
    return 0;
}
