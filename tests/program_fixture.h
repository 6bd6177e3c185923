// What the window tests share: a stand-in for message boxes, sounds and the
// shell that records each call instead of showing or starting anything, a
// fixture that builds the program's two windows as start-up does, with the
// program's own message loop behind the pump, and that loop run for a quiet
// second to count its wake-ups.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"
#include "gui_support.h"

struct RecordedCall {
    std::string Kind; // "MessageBox", "MessageBeep" or "ShellExecute"
    HWND Owner = nullptr;
    std::wstring Text;    // box text, or the file handed to the shell
    std::wstring Caption; // box caption, or the shell verb
    UINT Type = 0;        // box style, or beep type
    int Show = 0;         // shell show command
    bool ParametersNull = false;
    bool DirectoryNull = false;
    bool MainWindowVisible = false; // as it was when the call came
};

class FakePlatform : public vcl::PlatformServices {
public:
    std::vector<RecordedCall> Calls;
    int MessageBoxAnswer = IDOK;
    // Runs inside a message box call, while the "box" would be open.
    std::function<void()> WhileBoxOpen;

    int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override
    {
        Calls.push_back({"MessageBox", owner, text, caption, type, 0, false, false, MainVisible()});
        if (WhileBoxOpen)
            WhileBoxOpen();
        return MessageBoxAnswer;
    }
    BOOL MessageBeep(UINT type) override
    {
        Calls.push_back({"MessageBeep", nullptr, L"", L"", type, 0, false, false, MainVisible()});
        return TRUE;
    }
    HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const std::wstring& file, const wchar_t* parameters,
                            const wchar_t* directory, int show) override
    {
        Calls.push_back({"ShellExecute", owner, file, verb ? verb : L"(null)", 0, show, parameters == nullptr,
                         directory == nullptr, MainVisible()});
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    }
    // What the system's high-contrast setting says: off, unless a test turns
    // it on (the system under Wine cannot).
    bool HighContrastOn = false;
    bool HighContrast() override { return HighContrastOn; }
    std::vector<RecordedCall> Of(const std::string& kind) const
    {
        std::vector<RecordedCall> out;
        for (const auto& c : Calls)
            if (c.Kind == kind)
                out.push_back(c);
        return out;
    }

private:
    static bool MainVisible()
    {
        return vcl::Application && vcl::Application->MainForm() && vcl::Application->MainForm()->Visible();
    }
};

// Builds the application as the program's start-up does (title, main window,
// about dialog), with the recording platform in force.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = vcl::SetPlatform(&platform);
        app_ = std::make_unique<vcl::TApplication>();
        vcl::Application->SetTitle(L"Teekaja");
        test_gui::CurrentLoop() = {[] { vcl::Application->HandleMessage(); }, [] { vcl::Application->Idle(); }};
    }

    void TearDown() override
    {
        test_gui::CurrentLoop() = {};
        app_.reset();
        Form1 = nullptr;
        frmAbout = nullptr;
        vcl::SetPlatform(previous_);
    }

    // CreateForm for both windows, as the program's main block does.
    void CreateForms()
    {
        vcl::Application->CreateForm(Form1);
        vcl::Application->CreateForm(frmAbout);
    }

    // What Application->Run does before its loop: the first show. Waits for
    // the first activation to be over: the window active, the focus in one
    // of its controls, and what that set going handled.
    [[nodiscard]] ::testing::AssertionResult ShowMainForm()
    {
        vcl::TForm* form = vcl::Application->MainForm();
        if (!form) {
            // Start-up could not make the main window (a machine short of
            // memory or window handles): it said why in its error box.
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "there is no main window to show: start-up did not make it (exit code "
                    << vcl::Application->ExitCode() << "); its error boxes:";
            const std::vector<RecordedCall> boxes = platform.Of("MessageBox");
            if (boxes.empty())
                failure << " none";
            for (const RecordedCall& box : boxes)
                failure << " \"" << test_gui::Utf8(box.Text) << "\"";
            return failure;
        }
        form->Show();
        const HWND main = form->Handle();
        const auto activated = [main] { return GetActiveWindow() == main && IsChild(main, GetFocus()); };
        if (!test_gui::PumpUntil(activated))
            return ::testing::AssertionFailure() << "the main window " << main << " was not activated with the focus in "
                                                 << "one of its controls: the active window is " << GetActiveWindow()
                                                 << ", the focus is in " << GetFocus();
        if (!test_gui::PumpUntilSettled())
            return ::testing::AssertionFailure() << "the messages of the first activation never ran out";
        return ::testing::AssertionSuccess();
    }

    // An ended program leaves its quit message in the thread's queue; the
    // next program in this process (and its message boxes) must not see it.
    static void DropQuitMessage()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    FakePlatform platform;

private:
    vcl::PlatformServices* previous_ = nullptr;
    std::unique_ptr<vcl::TApplication> app_;
};

// ------------------------------------------------------ at rest

// The messages this thread's loops take from the queue while it is on.
class MessagesTaken {
public:
    MessagesTaken()
    {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, &MessagesTaken::Proc, nullptr, GetCurrentThreadId());
    }
    ~MessagesTaken()
    {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    MessagesTaken(const MessagesTaken&) = delete;
    MessagesTaken& operator=(const MessagesTaken&) = delete;
    std::string Names() const
    {
        std::ostringstream s;
        for (UINT m : taken_)
            s << " 0x" << std::hex << m;
        return s.str();
    }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && wParam == PM_REMOVE && current_)
            current_->taken_.push_back(reinterpret_cast<const MSG*>(lParam)->message);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline MessagesTaken* current_ = nullptr;
    HHOOK hook_ = nullptr;
    std::vector<UINT> taken_;
};

// Runs the program's own loop, as Application->Run does, for one second in
// which nothing happens, and counts the times it was woken. A thread timer
// ends the second; its own wake-up is not counted.
struct QuietSecond {
    int wakeUps = 0;
    std::string messages; // what the loop took from the queue meanwhile
};

inline QuietSecond RunTheLoopForAQuietSecond()
{
    static bool over = false;
    over = false;
    MessagesTaken taken;
    const UINT_PTR timer = SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR, DWORD) { over = true; });
    const unsigned long long before = vcl::Application->Waits();
    while (!over && !vcl::Application->Terminated())
        vcl::Application->HandleMessage();
    KillTimer(nullptr, timer);
    return {static_cast<int>(vcl::Application->Waits() - before) - 1, taken.Names()};
}

// ------------------------------------------------------ log-off, shut-down
// What Windows does: it asks every top-level window of the program whether
// the session may end, then tells each whether it really ends.

inline std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

inline bool QueryEndSession()
{
    bool all = true;
    for (HWND w : ThreadWindows())
        all = SendMessageW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != FALSE && all;
    return all;
}

inline void EndSession(bool ending)
{
    for (HWND w : ThreadWindows())
        SendMessageW(w, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF);
}
