// The clipboard: text put there for other programs to paste.
#pragma once

#include <windows.h>

#include <string>

namespace vcl {

// Puts `text` on the clipboard as Unicode text (CF_UNICODETEXT), in place of
// whatever was there, so that every letter survives whatever the code page
// of the program that pastes it; the system offers it in the 8-bit forms
// too. `owner` owns the clipboard from then on (a window is needed: without
// one the system takes no data). Clipboard managers and remote-desktop
// clients open the clipboard for a moment after each change: while another
// program has it open, the copy tries again every kClipboardRetryMs for up
// to `patienceMs`. Throws Exception with the matching one of `failures` when
// the clipboard cannot be had by then or the text cannot be put there: the
// user reads it, so the program gives it in its own language.
struct TClipboardFailures {
    const wchar_t* NoMemory;   // no memory for the text
    const wchar_t* CannotOpen; // another program kept the clipboard open
    const wchar_t* CannotCopy; // the clipboard took no text
};
constexpr DWORD kClipboardPatienceMs = 500;
constexpr DWORD kClipboardRetryMs = 15;
void SetClipboardText(HWND owner, const std::wstring& text, const TClipboardFailures& failures,
                      DWORD patienceMs = kClipboardPatienceMs);

} // namespace vcl
