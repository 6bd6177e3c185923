// What every test that waits or acts like a user shares: one pump that
// waits for this thread's messages until something holds or the queue is
// quiet, one way to move the real mouse pointer, keys pressed as the
// keyboard sends them, and one text helper for failure messages. Plain
// Win32, no GoogleTest and of the component layer only its text rules
// (vcl_text), so the probe programs can use it too; the program fixture
// plugs the program's own message loop in.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"

namespace test_gui {

// ---------------------------------------------------------------- text

// UTF-8 of a wide text, for failure messages and reports: the program's own
// converter, so that there is one.
inline std::string Utf8(std::wstring_view text)
{
    return vcl::ToUtf8(text);
}

// ---------------------------------------------------------------- waiting

// How the pump hands on this thread's messages: through the program's own
// loop while a test has built the program (its idle pass is where the
// pointer's control and the hints are followed), else as any loop does.
struct MessageLoop {
    void (*HandleOne)() = nullptr; // handles one waiting message
    void (*Idle)() = nullptr;      // what the loop does once the queue is empty
};

// Each thread has its own: a thread that only watches (another process, a
// box the program shows) must never run the program's loop.
inline MessageLoop& CurrentLoop()
{
    static thread_local MessageLoop loop;
    return loop;
}

// A bound against hanging, generous for a slow machine; never a measurement.
constexpr DWORD kWaitLimitMs = 10000;
// How often a condition on something outside this thread (another process,
// a file) is looked at while no message comes.
constexpr DWORD kPollMs = 10;

// A quit message at the head of the queue ends the loop it belongs to; the
// pump leaves it there.
inline bool QuitWaiting()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// Handles every message waiting now, then runs the loop's idle pass; stops
// early, as the loop it stands in for would, once `done` holds.
inline void HandleWaiting(const std::function<bool()>& done = nullptr)
{
    const MessageLoop& loop = CurrentLoop();
    MSG msg;
    while (!(done && done()) && PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
        if (loop.HandleOne) {
            loop.HandleOne();
        } else if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (loop.Idle && !(done && done()))
        loop.Idle();
}

// Waits up to `ms` for a message to arrive; true if one did.
inline bool WaitForMessage(DWORD ms)
{
    if (QuitWaiting()) {
        Sleep(ms); // nothing but the quit message would wake the wait
        return false;
    }
    return MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0;
}

// Handles this thread's messages until `done` holds, looking after every
// batch of messages and at least every kPollMs; false if it still does not
// hold after `limitMs`.
[[nodiscard]] inline bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = kWaitLimitMs)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        HandleWaiting(done);
        if (done())
            return true;
        const ULONGLONG waited = GetTickCount64() - start;
        if (waited >= limitMs)
            return false;
        WaitForMessage(static_cast<DWORD>(std::min<ULONGLONG>(kPollMs, limitMs - waited)));
    }
}

// Handles this thread's messages until everything waiting in the queue now
// has been handled: what was posted, the input that has come, the windows to
// paint; then one more pass of the loop, the idle pass included. A timer
// message comes only when no other message waits, so the first tick of a
// timer set now says so. Input still on its way from the system (through the
// X server, under Wine) is not waited for: wait for what it does instead.
// False if the tick did not come within `limitMs`.
[[nodiscard]] inline bool PumpUntilSettled(DWORD limitMs = kWaitLimitMs)
{
    static thread_local bool ticked = false;
    ticked = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR, DWORD) { ticked = true; });
    const bool settled = PumpUntil([] { return ticked; }, limitMs);
    KillTimer(nullptr, timer);
    HandleWaiting();
    return settled;
}

// ---------------------------------------------------------------- input
// Real input through SendInput: the system moves the pointer and sends the
// mouse, set-cursor and key messages as it does for a user's hand.

// A real movement of the pointer to a point on the screen, as a mouse makes
// it. Absolute positions are in 1/65536 of the (virtual) screen; rounding up
// makes the pixel reached the one asked for.
inline void MoveMouseTo(POINT screen)
{
    const long long x0 = GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const long long w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(((screen.x - x0) * 65536 + w - 1) / w);
    in.mi.dy = static_cast<LONG>(((screen.y - y0) * 65536 + h - 1) / h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    SendInput(1, &in, sizeof in);
}

// The left mouse button going down or up where the pointer is.
inline void MouseButton(bool down)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof in);
}

inline void ClickAt(POINT screen)
{
    MoveMouseTo(screen);
    MouseButton(true);
    MouseButton(false);
}

// A real key going down or up, as the keyboard sends it.
inline void SendKey(WORD vk, bool down)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

// Presses the keys in order and lets go of them in reverse: {VK_SHIFT, VK_TAB}
// is Shift+Tab.
inline void Chord(const std::vector<WORD>& keys)
{
    for (WORD vk : keys)
        SendKey(vk, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        SendKey(*it, false);
}

// ---------------------------------------------------------------- places

inline POINT CentreOf(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline POINT CentreOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return CentreOf(r);
}

} // namespace test_gui
