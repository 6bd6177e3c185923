// The program's only doors to the world outside its windows: message boxes,
// the system sounds and the shell. Everything goes through one replaceable
// object so that tests can see what would have been shown or started
// without a person having to close a box or a browser opening.
#pragma once

#include <windows.h>

#include <string>

namespace vcl {

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    // MessageBoxW: shows the box and returns the button pressed.
    virtual int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
    // MessageBeep: plays one of the system sounds.
    virtual BOOL MessageBeep(UINT type);
    // ShellExecuteW: hands a document or link to the program registered for it.
    virtual HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const std::wstring& file,
                                    const wchar_t* parameters, const wchar_t* directory, int showCommand);
    // Whether the user has asked for high contrast (SPI_GETHIGHCONTRAST):
    // the program's own colours give way to the user's then.
    virtual bool HighContrast();
};

// The services in force; the real ones unless a test has put others in place.
PlatformServices& Platform();

// Puts `services` in force (nullptr brings back the real ones) and returns
// what was in force before.
PlatformServices* SetPlatform(PlatformServices* services);

} // namespace vcl
