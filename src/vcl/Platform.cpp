#include "Platform.h"

#include <objbase.h>
#include <shellapi.h>

namespace vcl {

int PlatformServices::MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

BOOL PlatformServices::MessageBeep(UINT type)
{
    return ::MessageBeep(type);
}

bool PlatformServices::HighContrast()
{
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

namespace {

// Some of the shell's handlers are COM objects, and Microsoft asks callers of
// ShellExecute to have COM started on their thread first: a single-threaded
// apartment, with OLE1 DDE off. Started once, on the program's one thread,
// when a link is first opened (most runs never open one), and left running
// until the program ends; from System32 only, as the shell is.
void StartComOnce()
{
    static const bool started = [] {
        using CoInitializeExProc = HRESULT(WINAPI*)(LPVOID, DWORD);
        HMODULE ole = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const auto coInitializeEx = ole ? reinterpret_cast<CoInitializeExProc>(
                                              reinterpret_cast<void*>(GetProcAddress(ole, "CoInitializeEx")))
                                        : nullptr;
        // A failure leaves the shell to do without, as before.
        return coInitializeEx && SUCCEEDED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }();
    (void)started;
}

} // namespace

HINSTANCE PlatformServices::ShellExecuteW(HWND owner, const wchar_t* verb, const std::wstring& file,
                                          const wchar_t* parameters, const wchar_t* directory, int showCommand)
{
    StartComOnce();
    // The shell is loaded when a link is first opened, not at every start
    // where most runs never need it; and only from System32, never as a
    // planted copy from beside the program or the current folder.
    using ShellExecuteProc = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static const ShellExecuteProc shellExecute = []() -> ShellExecuteProc {
        HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!shell)
            return nullptr;
        return reinterpret_cast<ShellExecuteProc>(reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteW")));
    }();
    if (!shellExecute)
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
    return shellExecute(owner, verb, file.c_str(), parameters, directory, showCommand);
}

namespace {
PlatformServices gRealServices;
PlatformServices* gServices = &gRealServices;
} // namespace

PlatformServices& Platform()
{
    return *gServices;
}

PlatformServices* SetPlatform(PlatformServices* services)
{
    PlatformServices* previous = gServices;
    gServices = services ? services : &gRealServices;
    return previous;
}

} // namespace vcl
