// What the tests that look at the program from outside share: its windows
// found by process and caption, processes started and waited for, the
// temporary folder, and whole files read as raw bytes. No GoogleTest in
// here, so the small probe programs can use it too.
#pragma once

#include <windows.h>

#include "Handles.h"
#include "gui_support.h"

#include <optional>
#include <string>
#include <vector>

namespace test_process {

inline std::wstring WindowText(HWND hwnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

inline std::wstring ClassName(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// Each pixel of a screen rectangle as the user sees it, as 0x00RRGGBB, row
// by row.
inline std::vector<DWORD> ScreenPixels(const RECT& r)
{
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const vcl::WindowDC screen(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const vcl::GdiObject<HBITMAP> dib(CreateDIBSection(screen.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    const vcl::MemoryDC memory(screen.Get());
    const vcl::SelectGuard select(memory.Get(), dib.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(p, p + width * height);
    for (DWORD& px : pixels)
        px &= 0xFFFFFF;
    return pixels;
}

// The top-level windows of a process with the given caption, hidden ones too.
inline std::vector<HWND> TopLevelWindows(DWORD pid, const std::wstring& caption)
{
    struct Search {
        DWORD pid;
        std::wstring caption;
        std::vector<HWND> found;
    } search{pid, caption, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == s->pid && WindowText(w) == s->caption)
                s->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first visible top-level window of a process with the given caption,
// waited for up to `limitMs`; null if none appeared.
inline HWND WaitForVisibleWindow(DWORD pid, const std::wstring& caption, DWORD limitMs)
{
    HWND found = nullptr;
    const bool appeared = test_gui::PumpUntil(
        [&] {
            for (HWND w : TopLevelWindows(pid, caption))
                if (!found && IsWindowVisible(w))
                    found = w;
            return found != nullptr;
        },
        limitMs);
    return appeared ? found : nullptr;
}

// Every window under `parent`, children of children too, in the order
// EnumChildWindows gives them.
inline std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

inline std::vector<HWND> ChildrenOfClass(HWND parent, const std::wstring& className)
{
    std::vector<HWND> found;
    for (HWND w : ChildWindows(parent))
        if (_wcsicmp(ClassName(w).c_str(), className.c_str()) == 0)
            found.push_back(w);
    return found;
}

inline std::vector<std::wstring> ChildTexts(HWND parent)
{
    std::vector<std::wstring> texts;
    for (HWND w : ChildWindows(parent))
        texts.push_back(WindowText(w));
    return texts;
}

// The user's temporary folder, ending in a backslash.
inline std::wstring TempPath()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    return std::wstring(temp, n);
}

// Starts `program` with the whole `commandLine` (its own name first), in
// `folder` (null: this process's current one), with the show command a
// shortcut would hand it (or none, when `show` is negative). The caller
// closes both handles.
inline bool StartProcess(const std::wstring& program, std::wstring commandLine, const wchar_t* folder, int show,
                         PROCESS_INFORMATION& pi)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (show >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(show);
    }
    pi = PROCESS_INFORMATION{};
    return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &si,
                          &pi) != FALSE;
}

// Waits up to `limitMs` for a process to end; one still running then is
// ended by force, so that nothing is left behind. True if it ended on its
// own; its exit code goes to `exitCode` when given.
inline bool WaitForExit(HANDLE process, DWORD limitMs, DWORD* exitCode = nullptr)
{
    const bool ended = WaitForSingleObject(process, limitMs) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 10000);
    }
    if (exitCode)
        GetExitCodeProcess(process, exitCode);
    return ended;
}

// The whole file, or nothing when it cannot be opened.
inline std::optional<std::string> ReadFileBytes(const std::wstring& path)
{
    const vcl::HandleGuard file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

} // namespace test_process
