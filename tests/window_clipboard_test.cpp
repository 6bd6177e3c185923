// Ctrl+C in the main window against the clipboard as other programs leave
// it: held open by another program for a moment or for long, and holding
// richer formats of an earlier copy that a paste would prefer to our text.
#include "program_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Handles.h"
#include "process_support.h"
#include "settings_test_support.h"

namespace {

using test_gui::Chord;
using test_gui::PumpUntil;
using test_gui::Utf8;

constexpr wchar_t kEarlierText[] = L"(an earlier copy)";
constexpr wchar_t kCopied[] = L"Tallinn \u2013 Tartu 186 km";

// The clipboard opened by this thread for one look or one change.
class ClipboardOpened {
public:
    ClipboardOpened()
        : owner_(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)),
          open_(OpenClipboard(owner_) != FALSE)
    {
    }
    ~ClipboardOpened()
    {
        if (open_)
            CloseClipboard();
        DestroyWindow(owner_);
    }
    ClipboardOpened(const ClipboardOpened&) = delete;
    ClipboardOpened& operator=(const ClipboardOpened&) = delete;
    bool Open() const { return open_; }

    // Adds `bytes` in `format` to what is there.
    bool Put(UINT format, const void* bytes, std::size_t size)
    {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!memory)
            return false;
        std::copy_n(static_cast<const char*>(bytes), size, static_cast<char*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        if (SetClipboardData(format, memory))
            return true;
        GlobalFree(memory);
        return false;
    }

    std::wstring Text() const
    {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const auto* p = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        if (!p)
            return L"(no Unicode text)";
        std::wstring text = p;
        GlobalUnlock(data);
        return text;
    }

    std::vector<UINT> Formats() const
    {
        std::vector<UINT> formats;
        for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
            formats.push_back(f);
        return formats;
    }

private:
    HWND owner_;
    bool open_;
};

std::wstring ClipboardText()
{
    const ClipboardOpened clipboard;
    return clipboard.Open() ? clipboard.Text() : L"(the clipboard is held)";
}

std::string FormatName(UINT format)
{
    switch (format) {
    case CF_TEXT: return "CF_TEXT";
    case CF_OEMTEXT: return "CF_OEMTEXT";
    case CF_UNICODETEXT: return "CF_UNICODETEXT";
    case CF_LOCALE: return "CF_LOCALE";
    default: break;
    }
    wchar_t name[128] = {};
    if (GetClipboardFormatNameW(format, name, 128) > 0)
        return "\"" + Utf8(name) + "\"";
    return std::to_string(format);
}

std::string FormatNames(const std::vector<UINT>& formats)
{
    std::string names;
    for (UINT f : formats)
        names += (names.empty() ? "" : ", ") + FormatName(f);
    return "[" + names + "]";
}

class Copying : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        DeleteFileW(SettingsPath().c_str());
        CreateForms();
        ASSERT_TRUE(ShowMainForm());
        Form1->ComboBox1->SetItemIndex(46);
        Form1->ComboBox2->SetItemIndex(49);
        Form1->ComboBox1->SetFocus();
        ASSERT_TRUE(PumpUntil([] { return Form1->ComboBox1->Focused(); })) << "the start list never had the focus";
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        DropQuitMessage();
        DeleteFileW(SettingsPath().c_str());
    }
    static std::wstring SettingsPath() { return PrKataloog() + SettingsFileName; }

    // Our own text there first, so that a copy that does not happen shows.
    static void PutEarlierText()
    {
        ClipboardOpened clipboard;
        ASSERT_TRUE(clipboard.Open());
        EmptyClipboard();
        ASSERT_TRUE(clipboard.Put(CF_UNICODETEXT, kEarlierText, sizeof kEarlierText));
    }
};

// A clipboard manager or remote-desktop client opens the clipboard for a
// moment after each change: the copy waits for it. One that keeps it longer
// than a moment gets the error box, soon, while it still holds it.
TEST_F(Copying, CtrlCWaitsAMomentForAClipboardAnotherProgramHoldsThenReportsIt)
{
    ASSERT_EQ(GetForegroundWindow(), Form1->Handle()) << "real keys need the main window in front";
    const struct {
        const char* What;
        DWORD HoldMs;
        std::wstring Expected; // on the clipboard once the other program lets go
        bool Box;
    } cases[] = {
        {"held for 200 ms", 200, kCopied, false},
        {"held for 5 s", 5000, kEarlierText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PutEarlierText();
        platform.Calls.clear();
        bool boxWhileHeld = false;
        {
            test_files::OtherProgramHolding other(L"clipboard", L"", c.HoldMs);
            ASSERT_TRUE(other.Holding()) << "the other program could not open the clipboard";
            Chord({VK_CONTROL, 'C'});
            // The key's handler returns once it has copied or given up.
            EXPECT_TRUE(PumpUntil([&] { return !platform.Calls.empty() || ClipboardText() == kCopied; }))
                << "neither copied nor reported";
            boxWhileHeld = !platform.Calls.empty() && other.StillRunning();
        }
        EXPECT_EQ(ClipboardText(), c.Expected)
            << "on the clipboard \"" << Utf8(ClipboardText()) << "\", expected \"" << Utf8(c.Expected) << "\"";
        std::string kinds;
        for (const RecordedCall& call : platform.Calls)
            kinds += call.Kind + " \"" + Utf8(call.Text) + "\" ";
        EXPECT_EQ(platform.Calls.size(), c.Box ? 1u : 0u) << "calls: " << kinds;
        if (c.Box) {
            EXPECT_TRUE(boxWhileHeld) << "the box must come while the other program still holds the clipboard, "
                                         "long before its 5 s are over";
            ASSERT_FALSE(platform.Calls.empty());
            EXPECT_EQ(platform.Calls[0].Text, unit1::CopyFailures.CannotOpen) << Utf8(platform.Calls[0].Text);
        }
    }
}

// On Windows a paste takes the richest format there: an earlier copy's
// formatted text left beside ours would be pasted instead of the answer.
TEST_F(Copying, CtrlCLeavesOnlyItsTextOnTheClipboard)
{
    ASSERT_EQ(GetForegroundWindow(), Form1->Handle()) << "real keys need the main window in front";
    const UINT rtf = RegisterClipboardFormatW(L"Rich Text Format");
    const UINT html = RegisterClipboardFormatW(L"HTML Format");
    {
        ClipboardOpened clipboard;
        ASSERT_TRUE(clipboard.Open());
        EmptyClipboard();
        const char rtfText[] = "{\\rtf1 an earlier copy}";
        const char htmlText[] = "Version:0.9\r\n<b>an earlier copy</b>";
        ASSERT_TRUE(clipboard.Put(CF_UNICODETEXT, kEarlierText, sizeof kEarlierText));
        ASSERT_TRUE(clipboard.Put(rtf, rtfText, sizeof rtfText));
        ASSERT_TRUE(clipboard.Put(html, htmlText, sizeof htmlText));
    }
    ASSERT_TRUE(IsClipboardFormatAvailable(rtf)) << "the earlier copy's formatted text is not there to begin with";

    Chord({VK_CONTROL, 'C'});
    EXPECT_TRUE(PumpUntil([&] { return !platform.Calls.empty() || ClipboardText() == kCopied; }))
        << "neither copied nor reported";

    EXPECT_TRUE(platform.Calls.empty()) << "a box or call: " << platform.Calls.size();
    const ClipboardOpened clipboard;
    ASSERT_TRUE(clipboard.Open());
    EXPECT_EQ(clipboard.Text(), kCopied);
    // The text, and what the system makes of it for programs that ask for
    // the 8-bit forms.
    const std::vector<UINT> ours = {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT, CF_LOCALE};
    std::vector<UINT> others;
    for (UINT f : clipboard.Formats())
        if (std::find(ours.begin(), ours.end(), f) == ours.end())
            others.push_back(f);
    EXPECT_TRUE(others.empty()) << "left on the clipboard beside the text: " << FormatNames(others)
                                << "; all there: " << FormatNames(clipboard.Formats());
}

} // namespace
