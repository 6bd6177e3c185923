// Where the order is the behaviour: a test records, as they come, the
// messages or events it cares about and compares them with the order it
// expects, as Wine's conformance tests do with ok_sequence. A failure shows
// both sequences in full and the step where they part.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui_support.h"

namespace test_sequence {

inline std::string Listed(const std::vector<std::string>& steps)
{
    std::ostringstream s;
    if (steps.empty())
        s << "    (nothing)\n";
    for (std::size_t i = 0; i < steps.size(); ++i)
        s << "    " << i + 1 << ". " << steps[i] << "\n";
    return s.str();
}

// For EXPECT_PRED_FORMAT2(SequenceIs, recorded, expected).
inline ::testing::AssertionResult SequenceIs(const char* actualExpr, const char* expectedExpr,
                                             const std::vector<std::string>& actual,
                                             const std::vector<std::string>& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    const auto step = [i](const std::vector<std::string>& steps) {
        return i < steps.size() ? "\"" + steps[i] + "\"" : std::string("the end");
    };
    return ::testing::AssertionFailure() << actualExpr << " is not the sequence " << expectedExpr
                                         << ": they part at step " << i + 1 << ", expected " << step(expected)
                                         << ", actual " << step(actual) << "\n  expected:\n"
                                         << Listed(expected) << "  actual:\n"
                                         << Listed(actual);
}

// Records chosen messages of chosen windows in the order they reach them
// (sent or posted, nested ones included), each as "<name> <message>". The
// windows are watched from Watch until the recorder goes.
class MessageRecorder {
public:
    MessageRecorder() = default;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    ~MessageRecorder()
    {
        for (const auto& w : watched_)
            if (IsWindow(w->Window))
                RemoveWindowSubclass(w->Window, &MessageRecorder::Proc, reinterpret_cast<UINT_PTR>(this));
    }

    void Watch(HWND hwnd, std::string name, std::initializer_list<UINT> messages)
    {
        watched_.push_back(std::make_unique<Watched>(Watched{this, hwnd, std::move(name), messages}));
        SetWindowSubclass(hwnd, &MessageRecorder::Proc, reinterpret_cast<UINT_PTR>(this),
                          reinterpret_cast<DWORD_PTR>(watched_.back().get()));
    }

    const std::vector<std::string>& Seen() const { return seen_; }

private:
    struct Watched {
        MessageRecorder* Recorder;
        HWND Window;
        std::string Name;
        std::vector<UINT> Messages;
    };

    static std::string Describe(UINT msg, WPARAM wParam, LPARAM lParam)
    {
        switch (msg) {
        case WM_ACTIVATE:
            return LOWORD(wParam) == WA_INACTIVE ? "WM_ACTIVATE (inactive)" : "WM_ACTIVATE (active)";
        case WM_SETFOCUS: return "WM_SETFOCUS";
        case WM_KILLFOCUS: return "WM_KILLFOCUS";
        case WM_SETTEXT:
            return "WM_SETTEXT \"" + test_gui::Utf8(reinterpret_cast<const wchar_t*>(lParam)) + "\"";
        }
        std::ostringstream s;
        s << "message 0x" << std::hex << msg;
        return s.str();
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
    {
        const auto* w = reinterpret_cast<const Watched*>(ref);
        for (UINT m : w->Messages)
            if (m == msg)
                w->Recorder->seen_.push_back(w->Name + " " + Describe(msg, wParam, lParam));
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }

    std::vector<std::unique_ptr<Watched>> watched_;
    std::vector<std::string> seen_;
};

} // namespace test_sequence
