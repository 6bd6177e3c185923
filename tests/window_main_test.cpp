// The main window as the user meets it: real windows driven by real input
// (SendInput, the real mouse pointer) or by the messages Windows itself would
// send, all handled by the program's own message loop.
#include "program_fixture.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Distances.h"
#include "Handles.h"
#include "IniFiles.h"
#include "SelectionStore.h"
#include "Towns.h"
#include "clipboard_support.h"
#include "message_sequence.h"
#include "process_support.h"
#include "settings_test_support.h"

namespace {

using test_files::ReadBytes;
using test_gui::Utf8;
using test_files::WriteBytes;
using test_gui::CentreOf;
using test_gui::Chord;
using test_gui::ClickAt;
using test_gui::MouseButton;
using test_gui::MoveMouseTo;
using test_gui::PumpUntil;
using test_gui::PumpUntilSettled;
using test_process::ClassName;
using test_process::WindowText;

// Put into the result label before an action: if the action runs the
// distance handler, the label shows a distance again.
constexpr wchar_t kUntouched[] = L"(untouched)";

std::wstring SettingsPath()
{
    return PrKataloog() + SettingsFileName;
}

// ---------------------------------------------------------------- places

POINT ClientToScreenPoint(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

// Whether this thread has seen Alt, Ctrl and Shift let go: the key-up
// messages of a chord have been handled.
bool ModifiersUp()
{
    for (int vk : {VK_MENU, VK_CONTROL, VK_SHIFT})
        if (GetKeyState(vk) < 0)
            return false;
    return true;
}

// Whether the pointer is at `p`: a movement of it has been handled.
bool PointerAt(POINT p)
{
    POINT now{};
    GetCursorPos(&now);
    return now.x == p.x && now.y == p.y;
}

// Points of the window's frame clear of its controls and menu entries:
// beyond the last menu entry, on the menu bar and on the title bar above it.
POINT OnMenuBarBeyondEntries(HWND hwnd)
{
    RECT last{};
    GetMenuItemRect(hwnd, GetMenu(hwnd), 1, &last);
    return {last.right + 30, (last.top + last.bottom) / 2};
}

POINT OnTitleBar(HWND hwnd)
{
    RECT last{};
    GetMenuItemRect(hwnd, GetMenu(hwnd), 1, &last);
    return {last.right + 30, last.top - GetSystemMetrics(SM_CYCAPTION) / 2};
}

// ---------------------------------------------------------------- timers

// Runs `step` from a thread timer until it returns false. Timer messages are
// dispatched by every loop of the thread, also by the nested ones of menus,
// message boxes and modal forms, so a step can look at the program while
// such a loop runs and then end it.
class Ticker {
public:
    Ticker(UINT everyMs, std::function<bool()> step) : step_(std::move(step))
    {
        current_ = this;
        id_ = SetTimer(nullptr, 0, everyMs, &Ticker::Proc);
    }
    ~Ticker()
    {
        Stop();
        current_ = nullptr;
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    bool Done() const { return done_; }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD)
    {
        Ticker* self = current_;
        if (!self || self->done_ || self->running_)
            return;
        self->running_ = true;
        if (!self->step_()) {
            self->done_ = true;
            self->Stop(); // a timer that ticks on would keep the queue from ever being quiet
        }
        self->running_ = false;
    }
    void Stop()
    {
        if (id_)
            KillTimer(nullptr, id_);
        id_ = 0;
    }
    static inline Ticker* current_ = nullptr;
    std::function<bool()> step_;
    UINT_PTR id_ = 0;
    bool done_ = false;
    bool running_ = false;
};

// Ends the message box of this thread that is open now, as its OK button would.
bool CloseOpenMessageBox()
{
    HWND box = GetActiveWindow();
    if (!box || ClassName(box) != L"#32770")
        return false;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
}

// ---------------------------------------------------------------- fixture

class MainWindow : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        DeleteFileW(SettingsPath().c_str());
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        DropQuitMessage();
        DeleteFileW(SettingsPath().c_str());
    }

    // A fresh run of the program in this process: the old one is gone with
    // its windows, the settings file stays.
    void RestartProgram()
    {
        ProgramFixture::TearDown();
        DropQuitMessage();
        ProgramFixture::SetUp();
        CreateForms();
    }

    // Both windows made, the main one shown and in front; the caller stops
    // when it is not (ASSERT_TRUE), as real input would go elsewhere.
    [[nodiscard]] ::testing::AssertionResult StartProgram()
    {
        CreateForms();
        if (const ::testing::AssertionResult shown = ShowMainForm(); !shown)
            return shown;
        if (!PumpUntil([] { return GetForegroundWindow() == Form1->Handle(); }))
            return ::testing::AssertionFailure() << "the main window must be in front for real input; in front is "
                                                 << GetForegroundWindow() << ", the main window is " << Form1->Handle();
        return ::testing::AssertionSuccess();
    }

    // Gives the list the focus the way the user can, and waits for it.
    void FocusList(vcl::TComboBox* list)
    {
        list->SetFocus();
        EXPECT_TRUE(PumpUntil([list] { return list->Focused(); }))
            << "expected the focus in " << Utf8(list->Name()) << ", actual " << FocusName();
        EXPECT_TRUE(PumpUntilSettled());
    }

    std::wstring ShownDistance() const { return Form1->Label4->Caption(); }
    std::wstring DistanceOfSelectedPair() const
    {
        return DistanceText(Form1->ComboBox1->ItemIndex(), Form1->ComboBox2->ItemIndex());
    }
    std::wstring SelectedTown(vcl::TComboBox* list) const
    {
        const int i = list->ItemIndex();
        return i < 0 ? L"(none)" : TownName(i);
    }

    std::string FocusName() const
    {
        HWND f = GetFocus();
        if (f == Form1->ComboBox1->Handle())
            return "ComboBox1";
        if (f == Form1->ComboBox2->Handle())
            return "ComboBox2";
        std::ostringstream s;
        s << "another window (" << f << ")";
        return s.str();
    }
    std::string CallKinds() const
    {
        std::string kinds;
        for (const auto& c : platform.Calls)
            kinds += (kinds.empty() ? "" : ", ") + c.Kind;
        return "[" + kinds + "]";
    }
};

// ------------------------------------------------------- first activation

// Notes the text of a label each time it paints itself: what the user sees.
LRESULT CALLBACK RecordPaintedText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    if (msg == WM_PAINT)
        reinterpret_cast<std::vector<std::wstring>*>(ref)->push_back(WindowText(hwnd));
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

TEST_F(MainWindow, FirstActivationShowsTheDistanceOfTheRestoredPair)
{
    CreateForms();
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 46);
    EXPECT_EQ(Form1->ComboBox2->ItemIndex(), 49);
    EXPECT_EQ(ShownDistance(), L"? km") << "restoring must not look the distance up";
    ASSERT_TRUE(PumpUntilSettled()); // a hidden window with messages handled is still not shown
    EXPECT_EQ(ShownDistance(), L"? km") << "nothing may look the distance up before the window is shown";
    std::vector<std::wstring> painted;
    SetWindowSubclass(Form1->Label4->Handle(), &RecordPaintedText, 1, reinterpret_cast<DWORD_PTR>(&painted));
    ASSERT_TRUE(ShowMainForm());
    RemoveWindowSubclass(Form1->Label4->Handle(), &RecordPaintedText, 1);
    EXPECT_EQ(ShownDistance(), DistanceText(46, 49));
    ASSERT_FALSE(painted.empty()) << "the result label was never drawn";
    for (const std::wstring& text : painted)
        EXPECT_EQ(text, DistanceText(46, 49)) << "the first text the user sees in the result label is the distance";
    EXPECT_EQ(GetActiveWindow(), Form1->Handle());
    EXPECT_TRUE(Form1->ComboBox1->Focused()) << "focus is in " << FocusName();
}

// The order is the behaviour: the window is activated, the activation
// gives the start list the focus, and only then is the distance looked up
// (the activation event comes once the focus is in a control).
TEST_F(MainWindow, FirstActivationFocusesTheStartListAndThenShowsTheDistance)
{
    CreateForms();
    test_sequence::MessageRecorder recorder;
    recorder.Watch(Form1->Handle(), "Form1", {WM_ACTIVATE});
    recorder.Watch(Form1->ComboBox1->Handle(), "ComboBox1", {WM_SETFOCUS});
    recorder.Watch(Form1->ComboBox2->Handle(), "ComboBox2", {WM_SETFOCUS});
    recorder.Watch(Form1->Label4->Handle(), "Label4", {WM_SETTEXT});
    ASSERT_TRUE(ShowMainForm());
    const std::vector<std::string> expected = {
        "Form1 WM_ACTIVATE (active)",
        "ComboBox1 WM_SETFOCUS",
        "Label4 WM_SETTEXT \"" + Utf8(DistanceText(46, 49)) + "\"",
    };
    EXPECT_PRED_FORMAT2(test_sequence::SequenceIs, recorder.Seen(), expected);
}

TEST_F(MainWindow, ASavedPairIsRestoredWithoutAChangeAndShownOnFirstActivation)
{
    ASSERT_TRUE(WriteBytes(SettingsPath(), "[Ranvik]\r\nStart=3\r\nEnd=58\r\n"));
    CreateForms();
    EXPECT_EQ(SelectedTown(Form1->ComboBox1), L"Haapsalu");
    EXPECT_EQ(SelectedTown(Form1->ComboBox2), L"V\u00e4ndra");
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_EQ(ShownDistance(), L"? km") << "restoring is no change by the user";
    ASSERT_TRUE(ShowMainForm());
    EXPECT_EQ(ShownDistance(), DistanceText(3, 58));
}

// ------------------------------------------------------- window settings

TEST_F(MainWindow, WindowHasItsFixedSizeCaptionBorderAndMenu)
{
    ASSERT_TRUE(StartProgram());
    HWND hwnd = Form1->Handle();
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right - client.left, 288) << "client width";
    EXPECT_EQ(client.bottom - client.top, 210) << "client height, below the menu bar";
    EXPECT_EQ(WindowText(hwnd), L"Teekaja");

    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    struct {
        const char* name;
        LONG_PTR bit;
        bool wanted;
    } const styles[] = {
        {"WS_CAPTION", WS_CAPTION, true},      {"WS_SYSMENU", WS_SYSMENU, true},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX, true}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX, false},
        {"WS_THICKFRAME", WS_THICKFRAME, false},
    };
    for (const auto& s : styles)
        EXPECT_EQ((style & s.bit) != 0, s.wanted) << s.name << " in style 0x" << std::hex << style;

    HMENU menu = GetMenu(hwnd);
    ASSERT_NE(menu, nullptr) << "the window has a menu bar";
    const wchar_t* const entries[] = {L"&Info", L"&Programmist"};
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    for (int i = 0; i < 2; ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(text), entries[i]) << "menu-bar entry " << i;
        EXPECT_EQ(GetSubMenu(menu, i), nullptr) << "entry " << i << " is a command, not a submenu";
    }
}

TEST_F(MainWindow, FirstShowCentresOnTheVirtualScreenAndLaterShowsDoNot)
{
    ASSERT_TRUE(StartProgram());
    HWND hwnd = Form1->Handle();
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // The test display is one screen of 1280 x 1024 (tools/test.sh): the
    // window's outer size, read from it, is what is centred there.
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "the test display has one screen";
    ASSERT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1280) << "the test display's width";
    ASSERT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1024) << "the test display's height";
    const int expectLeft = (1280 - w) / 2;
    const int expectTop = (1024 - h) / 2;
    EXPECT_EQ(r.left, expectLeft) << "outer width " << w << ": expected " << expectLeft << ", actual " << r.left;
    EXPECT_EQ(r.top, expectTop) << "outer height " << h << ": expected " << expectTop << ", actual " << r.top;

    // The user moves it; hidden and shown again, it stays where it was put.
    SetWindowPos(hwnd, nullptr, 17, 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Form1->Hide();
    ASSERT_TRUE(PumpUntil([hwnd] { return !IsWindowVisible(hwnd); })) << "the window did not hide";
    Form1->Show();
    ASSERT_TRUE(PumpUntil([hwnd] { return IsWindowVisible(hwnd) && GetActiveWindow() == hwnd; }))
        << "the window did not come back active";
    ASSERT_TRUE(PumpUntilSettled());
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 17);
    EXPECT_EQ(r.top, 23);
}

// ------------------------------------------------------- user changes

struct UserChange {
    const char* name;
    bool endList;                                       // false: ComboBox1
    std::function<int(vcl::TComboBox* list)> perform;   // returns the index the user chose
};

// Clicks the entry `offset` rows below the first shown one in the opened list.
int ClickEntryOfOpenList(vcl::TComboBox* list, int offset)
{
    SendMessageW(list->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(list->Handle(), &info);
    const int top = static_cast<int>(SendMessageW(info.hwndList, LB_GETTOPINDEX, 0, 0));
    int target = top + offset;
    if (target == list->ItemIndex())
        ++target;
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&item));
    MapWindowPoints(info.hwndList, nullptr, reinterpret_cast<POINT*>(&item), 2);
    ClickAt(CentreOf(item));
    return target;
}

TEST_F(MainWindow, EveryUserChangeOfEitherListShowsTheNewDistance)
{
    const UserChange changes[] = {
        {"arrow down in the start list", false,
         [](vcl::TComboBox* l) { const int to = l->ItemIndex() + 1; Chord({VK_DOWN}); return to; }},
        {"arrow up in the end list", true,
         [](vcl::TComboBox* l) { const int to = l->ItemIndex() - 1; Chord({VK_UP}); return to; }},
        {"arrow down in the end list", true,
         [](vcl::TComboBox* l) { const int to = l->ItemIndex() + 1; Chord({VK_DOWN}); return to; }},
        {"mouse wheel over the start list", false,
         [](vcl::TComboBox* l) {
             const int to = l->ItemIndex() + 1;
             const POINT p = CentreOf(l->Handle());
             SetCursorPos(p.x, p.y);
             INPUT in{};
             in.type = INPUT_MOUSE;
             in.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA); // one notch towards the user
             in.mi.dwFlags = MOUSEEVENTF_WHEEL;
             SendInput(1, &in, sizeof in);
             return to;
         }},
        {"click on an entry of the open start list", false,
         [](vcl::TComboBox* l) { return ClickEntryOfOpenList(l, 2); }},
        {"click on an entry of the open end list", true,
         [](vcl::TComboBox* l) { return ClickEntryOfOpenList(l, 5); }},
    };
    ASSERT_TRUE(StartProgram());
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        vcl::TComboBox* list = c.endList ? Form1->ComboBox2 : Form1->ComboBox1;
        FocusList(list);
        Form1->Label4->SetCaption(kUntouched);
        const int chosen = c.perform(list);
        EXPECT_TRUE(PumpUntil([&] { return list->ItemIndex() == chosen && ShownDistance() == DistanceOfSelectedPair(); }))
            << "expected entry " << chosen << " and its distance, actual entry " << list->ItemIndex() << " and \""
            << Utf8(ShownDistance()) << "\"";
        EXPECT_EQ(list->ItemIndex(), chosen);
        EXPECT_EQ(ShownDistance(), DistanceOfSelectedPair())
            << "pair (" << Form1->ComboBox1->ItemIndex() << ", " << Form1->ComboBox2->ItemIndex() << ")";
    }
}

TEST_F(MainWindow, AListClosedAnyWayShowsTheDistanceOfTheEntryItKept)
{
    // An open list selects the entry the mouse pointer rests on, and Wine's
    // keeps it however the list is then closed, without telling of a change;
    // it is the user's choice all the same, and the distance must follow.
    ASSERT_TRUE(StartProgram());
    auto keys = [](std::vector<WORD> k) { return [k] { Chord(k); }; };
    RECT box{};
    GetWindowRect(Form1->ComboBox1->Handle(), &box);
    const POINT onThirdRow{(box.left + box.right) / 2, box.bottom + 45}; // of the list once open
    const POINT onBox = CentreOf(box);
    const POINT onBackground = ClientToScreenPoint(Form1->Handle(), 4, 108);
    auto dropped = [] { return SendMessageW(Form1->ComboBox1->Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; };
    struct {
        const char* name;
        POINT pointer; // where the pointer rests while the list opens
        std::function<void()> open, close;
    } const cases[] = {
        {"F4, then Enter", onThirdRow, keys({VK_F4}), keys({VK_RETURN})},
        {"F4, then Escape", onThirdRow, keys({VK_F4}), keys({VK_ESCAPE})},
        {"F4, then F4", onThirdRow, keys({VK_F4}), keys({VK_F4})},
        {"Alt+Down, then Alt+Up", onThirdRow, keys({VK_MENU, VK_DOWN}), keys({VK_MENU, VK_UP})},
        {"F4, then Tab", onThirdRow, keys({VK_F4}), keys({VK_TAB})},
        {"a click on the box, the pointer over an entry, then a click beside the list", onBox,
         [&] {
             ClickAt(onBox);
             EXPECT_TRUE(PumpUntil(dropped)) << "the list did not open on a click on its box";
             MoveMouseTo(onThirdRow);
         },
         [&] {
             MoveMouseTo(onBackground);
             EXPECT_TRUE(PumpUntil([&] { return PointerAt(onBackground); })) << "the pointer did not get there";
             MouseButton(true);
             MouseButton(false);
         }},
        {"a click on the box, the pointer over an entry, then Enter", onBox,
         [&] {
             ClickAt(onBox);
             EXPECT_TRUE(PumpUntil(dropped)) << "the list did not open on a click on its box";
             MoveMouseTo(onThirdRow);
         },
         keys({VK_RETURN})},
    };
    constexpr int before = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusList(Form1->ComboBox1);
        Form1->ComboBox1->SetItemIndex(before);
        SetCursorPos(c.pointer.x, c.pointer.y);
        ASSERT_TRUE(PumpUntilSettled());
        Form1->Label4->SetCaption(kUntouched);
        c.open();
        ASSERT_TRUE(PumpUntil([&] { return dropped() && Form1->ComboBox1->ItemIndex() != before; }))
            << "expected the list open on another entry than " << before << ", actual: "
            << (dropped() ? "open" : "closed") << " on " << Form1->ComboBox1->ItemIndex();
        ASSERT_TRUE(dropped()) << "the list did not open";
        ASSERT_NE(Form1->ComboBox1->ItemIndex(), before) << "the open list did not take the entry under the pointer";
        c.close();
        // Closed, and, if it kept another entry, showing that entry's distance.
        ASSERT_TRUE(PumpUntil([&] {
            return !dropped() &&
                   (Form1->ComboBox1->ItemIndex() == before || ShownDistance() == DistanceOfSelectedPair());
        })) << "expected the list closed with the distance of its entry, actual: " << (dropped() ? "open" : "closed")
            << " on " << Form1->ComboBox1->ItemIndex() << ", showing \"" << Utf8(ShownDistance()) << "\"";
        ASSERT_TRUE(PumpUntilSettled());
        ASSERT_FALSE(dropped()) << "the list did not close";
        if (Form1->ComboBox1->ItemIndex() == before)
            EXPECT_EQ(ShownDistance(), kUntouched) << "the list went back to its entry; nothing changed";
        else
            EXPECT_EQ(ShownDistance(), DistanceOfSelectedPair())
                << "the list kept " << Utf8(SelectedTown(Form1->ComboBox1)) << " (" << Form1->ComboBox1->ItemIndex()
                << ")";
    }
}

// Letters as the list's search gets them, each with the time it was typed
// (its message time), so that the half second is given, not waited for.
struct Typing {
    const char* name;
    bool endList;
    DWORD first;                                    // the time of the first letter
    std::vector<std::pair<wchar_t, DWORD>> letters; // letter, ms after the first
    const wchar_t* expected;
};

TEST_F(MainWindow, LettersTypedLessThanHalfASecondApartSelectByOnePrefix)
{
    // Each case starts long after the one before, so none continues it.
    const Typing cases[] = {
        {"T a r", false, 10000, {{L'T', 0}, {L'a', 120}, {L'r', 240}}, L"Tartu"},
        {"t A L: case does not count", true, 20000, {{L't', 0}, {L'A', 0}, {L'L', 0}}, L"Tallinn"},
        {"P \u00d5 L V: nor for Estonian letters", false, 30000,
         {{L'P', 0}, {L'\u00d5', 100}, {L'L', 200}, {L'V', 300}}, L"P\u00f5lva"},
        {"v, then \u00e4 300 ms later: one prefix", false, 40000, {{L'v', 0}, {L'\u00e4', 300}}, L"V\u00e4ndra"},
        {"k, then i 499 ms later: one prefix", true, 50000, {{L'k', 0}, {L'i', 499}}, L"Kilingi-N\u00f5mme"},
        {"k, then i 500 ms later: i starts anew", true, 60000, {{L'k', 0}, {L'i', 500}}, L"Ikla"},
        {"T a r while the message clock wraps around", false, 0xFFFFFF00,
         {{L'T', 0}, {L'a', 0x80}, {L'r', 0x120}}, L"Tartu"},
    };
    ASSERT_TRUE(StartProgram());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vcl::TComboBox* list = c.endList ? Form1->ComboBox2 : Form1->ComboBox1;
        list->SetItemIndex(0); // Abja-Paluoja, which no case selects
        Form1->Label4->SetCaption(kUntouched);
        for (const auto& [letter, after] : c.letters)
            list->PrefixSearch(letter, c.first + after);
        EXPECT_EQ(SelectedTown(list), c.expected);
        EXPECT_EQ(ShownDistance(), DistanceOfSelectedPair()) << "the selection changed, so the distance must follow";
    }
}

// The same from the keyboard, through the program's own loop: the letters
// carry the times they were typed.
TEST_F(MainWindow, TypingTarQuicklySelectsTartu)
{
    ASSERT_TRUE(StartProgram());
    FocusList(Form1->ComboBox1);
    ASSERT_NE(SelectedTown(Form1->ComboBox1), L"Tartu");
    Form1->Label4->SetCaption(kUntouched);
    for (WORD key : {'T', 'A', 'R'})
        Chord({key});
    EXPECT_TRUE(PumpUntil([this] {
        return Form1->ComboBox1->ItemIndex() == 49 && ShownDistance() == DistanceOfSelectedPair();
    })) << "expected Tartu (49) and its distance, actual " << Form1->ComboBox1->ItemIndex() << " and \""
        << Utf8(ShownDistance()) << "\"";
    EXPECT_EQ(SelectedTown(Form1->ComboBox1), L"Tartu");
    EXPECT_EQ(ShownDistance(), DistanceOfSelectedPair());
}

// The result label takes the width of its text, and draws a new text as it
// takes it: where a longer text stood, nothing of it may stay.
TEST_F(MainWindow, AShorterDistanceLeavesNothingOfTheLongerOne)
{
    ASSERT_TRUE(StartProgram());
    HWND group = Form1->GroupBox2->Handle();
    HWND label = Form1->Label4->Handle();
    auto rectInGroup = [&] {
        RECT r{};
        GetWindowRect(label, &r);
        MapWindowPoints(nullptr, group, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    struct {
        const wchar_t* longer;
        const wchar_t* shorter;
    } const cases[] = {{L"431 km", L"0 km"}, {L"186 km", L"95 km"}, {L"88 km", L"88 km"}};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.longer) + " then " + Utf8(c.shorter));
        const auto painted = [&] { return !GetUpdateRect(group, nullptr, FALSE) && !GetUpdateRect(label, nullptr, FALSE); };
        Form1->Label4->SetCaption(c.longer);
        ASSERT_TRUE(PumpUntil(painted)) << "the longer text was never painted";
        const RECT before = rectInGroup();
        Form1->Label4->SetCaption(c.shorter);
        ASSERT_TRUE(PumpUntil(painted)) << "the shorter text was never painted";
        const RECT after = rectInGroup();
        EXPECT_EQ(WindowText(label), c.shorter);
        // Every pixel that the longer text's label covered and the shorter
        // one's does not is the group's face again.
        const vcl::WindowDC dc(group);
        int left = 0;
        for (int y = before.top; y < before.bottom; ++y)
            for (int x = before.left; x < before.right; ++x)
                if (!(x < after.right && y < after.bottom) && GetPixel(dc.Get(), x, y) != face)
                    ++left;
        EXPECT_EQ(left, 0) << "pixels of the longer text left beside the label, which spans " << after.left << ".."
                           << after.right << " of " << before.left << ".." << before.right;
        // And the label itself shows the shorter text in navy on the face.
        const vcl::WindowDC labelDC(label);
        int text = 0, other = 0;
        for (int y = 0; y < after.bottom - after.top; ++y)
            for (int x = 0; x < after.right - after.left; ++x) {
                const COLORREF pixel = GetPixel(labelDC.Get(), x, y);
                if (pixel == RGB(0, 0, 128))
                    ++text;
                else if (pixel != face)
                    ++other;
            }
        EXPECT_GT(text, 0) << "the label shows no text";
        EXPECT_EQ(other, 0) << "pixels neither text nor face in the label";
    }
}

// ------------------------------------------------------- colour schemes

// Screen pixels (as ScreenPixels reads them, 0x00RRGGBB) of a colour.
DWORD ScreenPixel(COLORREF c)
{
    return (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}

// The system colours a test sets, given back as they were however the test
// ends: they are the whole session's, not this process's.
class SystemColours {
public:
    SystemColours()
    {
        for (int i : kChanged)
            saved_.push_back(GetSysColor(i));
    }
    ~SystemColours() { SetSysColors(static_cast<int>(std::size(kChanged)), kChanged, saved_.data()); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

    // A scheme of a face colour (behind the labels) and the text colours;
    // false if the system did not take it. Nothing is set when the colours
    // are those in force already, so that nothing but the caller's next
    // step can make the window repaint.
    bool Set(COLORREF face, COLORREF windowText)
    {
        const COLORREF wanted[] = {face, windowText, windowText};
        bool same = true;
        for (std::size_t i = 0; i < std::size(kChanged); ++i)
            same = same && GetSysColor(kChanged[i]) == wanted[i];
        if (same)
            return true;
        return SetSysColors(static_cast<int>(std::size(kChanged)), kChanged, wanted) != FALSE;
    }

private:
    static constexpr int kChanged[] = {COLOR_BTNFACE, COLOR_WINDOWTEXT, COLOR_BTNTEXT};
    std::vector<COLORREF> saved_;
};

// The pixels of a label that are neither its background nor its text.
struct TextPixels {
    int Text = 0;
    int Other = 0;
    DWORD AnOther = 0;
};

TextPixels TextPixelsOf(HWND label, COLORREF background, COLORREF text)
{
    RECT r{};
    GetWindowRect(label, &r);
    TextPixels counted;
    for (DWORD pixel : test_process::ScreenPixels(r)) {
        if (pixel == ScreenPixel(text))
            ++counted.Text;
        else if (pixel != ScreenPixel(background)) {
            ++counted.Other;
            counted.AnOther = pixel;
        }
    }
    return counted;
}

// The distance stays readable whatever colours the user's scheme has: under
// high contrast in the system's text colour, and never below 4.5:1 against
// its background (navy on a black face is 1.31:1); where the navy reads
// well, it stays. The window follows each change as it comes, with no new
// start.
TEST_F(MainWindow, TheDistanceIsDrawnReadablyInEveryColourScheme)
{
    ASSERT_TRUE(StartProgram());
    const HWND label = Form1->Label4->Handle();
    SystemColours colours;
    constexpr COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), navy = RGB(0, 0, 128),
                       yellow = RGB(255, 255, 0);
    const struct {
        const char* What;
        COLORREF Face, WindowText;
        bool HighContrast;
        COLORREF Expected;
    } cases[] = {
        {"a black scheme: white text on a black face", black, white, false, white},
        {"high contrast, yellow text on a black face", black, yellow, true, yellow},
        {"high contrast, black text on a white face", white, black, true, black},
        {"the white face without high contrast", white, black, false, navy},
        {"a black face and black text: black or white, whichever reads", black, black, false, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(colours.Set(c.Face, c.WindowText)) << "the system took no new colours";
        if (platform.HighContrastOn != c.HighContrast) {
            // What Windows sends every top-level window when the user turns
            // high contrast on or off.
            platform.HighContrastOn = c.HighContrast;
            SendMessageW(Form1->Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        }
        TextPixels seen;
        EXPECT_TRUE(PumpUntil([&] {
            seen = TextPixelsOf(label, c.Face, c.Expected);
            return seen.Text > 0 && seen.Other == 0;
        })) << "never drawn in the expected colour";
        EXPECT_TRUE(PumpUntilSettled());
        seen = TextPixelsOf(label, c.Face, c.Expected);
        EXPECT_GT(seen.Text, 0) << "no pixel of the label in the expected colour " << std::hex << ScreenPixel(c.Expected);
        EXPECT_EQ(seen.Other, 0) << "pixels neither face nor the expected colour, such as " << std::hex << seen.AnOther;
        EXPECT_GE(vcl::ContrastRatio(c.Expected, c.Face), vcl::kMinTextContrast) << "the case itself";
    }
}

// The contrast ratio as WCAG defines it (its own examples: navy on black is
// the unreadable 1.31:1, grey 118 on white just passes 4.5:1).
TEST(TextContrast, RatiosAsWcagDefinesThem)
{
    constexpr COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), navy = RGB(0, 0, 128);
    const struct {
        COLORREF A, B;
        double Ratio;
    } ratios[] = {{black, white, 21.0}, {white, white, 1.0}, {navy, black, 1.31}, {navy, RGB(240, 240, 240), 14.05},
                  {RGB(118, 118, 118), white, 4.54}};
    for (const auto& r : ratios)
        EXPECT_NEAR(vcl::ContrastRatio(r.A, r.B), r.Ratio, 0.01)
            << std::hex << "0x" << r.A << " against 0x" << r.B;
}

// ------------------------------------------------------- large fonts

// The system's non-client metrics (the status-bar font among them) as a
// test sets them, given back as they were however the test ends: they are
// the whole session's. Set without telling other windows or saving them.
class NonClientMetrics {
public:
    NonClientMetrics()
    {
        saved_.cbSize = sizeof saved_;
        savedOk_ = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof saved_, &saved_, 0) != FALSE;
    }
    ~NonClientMetrics()
    {
        if (savedOk_)
            SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof saved_, &saved_, 0);
    }
    NonClientMetrics(const NonClientMetrics&) = delete;
    NonClientMetrics& operator=(const NonClientMetrics&) = delete;

    // The status-bar font at `height` (as LOGFONT's lfHeight); false if the
    // system did not take it.
    bool SetStatusFontHeight(LONG height)
    {
        if (!savedOk_)
            return false;
        NONCLIENTMETRICSW m = saved_;
        m.lfStatusFont.lfHeight = height;
        if (!SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof m, &m, 0))
            return false;
        NONCLIENTMETRICSW now{};
        now.cbSize = sizeof now;
        return SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof now, &now, 0) && now.lfStatusFont.lfHeight == height;
    }

private:
    NONCLIENTMETRICSW saved_{};
    bool savedOk_ = false;
};

// A control's rectangle in the main window's client area.
RECT InMainClient(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, Form1->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// With the system's text made larger (Windows' text size: 225 % makes the
// status-bar font 27 pixels high), the status bar is taller: the window
// grows by what the bar needs beyond the room the layout leaves it below the
// result group, so that the bar covers nothing, and the layout above it
// stays as designed.
TEST_F(MainWindow, ALargerStatusBarFontGrowsTheWindowAndTheBarCoversNothing)
{
    NonClientMetrics metrics;
    const struct {
        const char* What;
        LONG Height;
    } cases[] = {{"text size 100 %", -12}, {"text size 225 %", -27}, {"a status font 40 pixels high", -40}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(metrics.SetStatusFontHeight(c.Height)) << "the system took no status-bar font of " << c.Height;
        if (!first)
            RestartProgram();
        else
            CreateForms();
        first = false;
        ASSERT_TRUE(ShowMainForm());
        ASSERT_TRUE(PumpUntilSettled());
        RECT client{};
        GetClientRect(Form1->Handle(), &client);
        const RECT bar = InMainClient(Form1->StatusBar1->Handle());
        const RECT group = InMainClient(Form1->GroupBox2->Handle());
        const RECT distance = InMainClient(Form1->Label4->Handle());
        const int barHeight = bar.bottom - bar.top;
        EXPECT_EQ(bar.bottom, client.bottom) << "the status bar sits at the bottom";
        EXPECT_GE(bar.top, group.bottom) << "the status bar (" << barHeight << " high, from " << bar.top
                                         << ") covers the result group, which ends at " << group.bottom;
        EXPECT_GE(bar.top, distance.bottom) << "the status bar covers the distance, which ends at " << distance.bottom;
        EXPECT_EQ(client.right, 288) << "the client width";
        EXPECT_EQ(client.bottom, std::max(210, 185 + barHeight))
            << "the client height: 210 as designed, or what a bar of " << barHeight
            << " needs below the result group (which ends at 185)";
        EXPECT_EQ(group.top, 112) << "the result group stays where it was designed";
    }
}

// The text size changed while the window is open (Windows tells every
// window): the status bar takes the new font, and the window fits itself to
// the bar's new height, larger and back.
TEST_F(MainWindow, ATextSizeChangedWhileTheWindowIsOpenRefitsTheWindowToTheBar)
{
    NonClientMetrics metrics;
    ASSERT_TRUE(metrics.SetStatusFontHeight(-12)) << "the system took no status-bar font";
    ASSERT_TRUE(StartProgram());
    const HWND bar = Form1->StatusBar1->Handle();
    const struct {
        const char* What;
        LONG Height;
        bool Taller; // than at 100 %
    } steps[] = {{"to 225 %", -27, true}, {"to a font 40 pixels high", -40, true}, {"back to 100 %", -12, false}};
    const int barAtStart = InMainClient(bar).bottom - InMainClient(bar).top;
    int barBefore = barAtStart;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        ASSERT_TRUE(metrics.SetStatusFontHeight(step.Height)) << "the system took no status-bar font of " << step.Height;
        SendMessageW(Form1->Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
        const auto fitted = [&] {
            RECT client{};
            GetClientRect(Form1->Handle(), &client);
            const RECT r = InMainClient(bar);
            return r.bottom - r.top != barBefore && r.bottom == client.bottom &&
                   client.bottom == std::max(210, 185 + static_cast<int>(r.bottom - r.top));
        };
        EXPECT_TRUE(PumpUntil(fitted)) << "the window never fitted itself to a bar of another height";
        ASSERT_TRUE(PumpUntilSettled());
        RECT client{};
        GetClientRect(Form1->Handle(), &client);
        const RECT r = InMainClient(bar);
        const int height = r.bottom - r.top;
        EXPECT_EQ(height > barAtStart, step.Taller) << "the bar is " << height << " high, " << barAtStart << " at start";
        EXPECT_EQ(r.bottom, client.bottom) << "the status bar sits at the bottom";
        EXPECT_GE(r.top, InMainClient(Form1->GroupBox2->Handle()).bottom) << "the status bar covers the result group";
        EXPECT_EQ(client.bottom, std::max(210, 185 + height)) << "the client height for a bar " << height << " high";
        EXPECT_EQ(client.right, 288) << "the client width";
        barBefore = height;
    }
}

// ------------------------------------------------------- keyboard focus

TEST_F(MainWindow, EnterMovesToTheOtherListAndChangesNothing)
{
    ASSERT_TRUE(StartProgram());
    struct {
        vcl::TComboBox* from;
        vcl::TComboBox* to;
    } const cases[] = {
        {Form1->ComboBox1, Form1->ComboBox2},
        {Form1->ComboBox2, Form1->ComboBox1},
    };
    // What the window's key handler leaves of each character for the list.
    int leftForTheList = -1;
    for (vcl::TComboBox* list : {Form1->ComboBox1, Form1->ComboBox2})
        list->OnKeyPress = [&leftForTheList, handler = list->OnKeyPress](vcl::TObject* s, wchar_t& k) {
            handler(s, k);
            leftForTheList = k;
        };
    for (const auto& c : cases) {
        SCOPED_TRACE("Enter in " + Utf8(c.from->Name()));
        FocusList(c.from);
        const int start = Form1->ComboBox1->ItemIndex();
        const int end = Form1->ComboBox2->ItemIndex();
        Form1->Label4->SetCaption(kUntouched);
        leftForTheList = -1;
        Chord({VK_RETURN});
        EXPECT_TRUE(PumpUntil([&] { return leftForTheList == 0 && c.to->Focused(); }))
            << "expected the Enter character kept from the list and the focus in " << Utf8(c.to->Name())
            << ", actual: " << leftForTheList << " left for the list, the focus in " << FocusName();
        EXPECT_TRUE(PumpUntilSettled());
        EXPECT_EQ(leftForTheList, 0) << "the Enter character must not reach the list";
        EXPECT_TRUE(c.to->Focused()) << "focus is in " << FocusName();
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), start);
        EXPECT_EQ(Form1->ComboBox2->ItemIndex(), end);
        EXPECT_EQ(ShownDistance(), kUntouched) << "Enter is no change of the selection";
    }
}

TEST_F(MainWindow, TabAndShiftTabAlternateBetweenTheLists)
{
    ASSERT_TRUE(StartProgram());
    struct {
        const char* keys;
        std::vector<WORD> chord;
        vcl::TComboBox* from;
        vcl::TComboBox* to;
    } const cases[] = {
        {"Tab", {VK_TAB}, Form1->ComboBox1, Form1->ComboBox2},
        {"Tab", {VK_TAB}, Form1->ComboBox2, Form1->ComboBox1},
        {"Shift+Tab", {VK_SHIFT, VK_TAB}, Form1->ComboBox1, Form1->ComboBox2},
        {"Shift+Tab", {VK_SHIFT, VK_TAB}, Form1->ComboBox2, Form1->ComboBox1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " in " + Utf8(c.from->Name()));
        FocusList(c.from);
        const int start = Form1->ComboBox1->ItemIndex();
        const int end = Form1->ComboBox2->ItemIndex();
        Chord(c.chord);
        EXPECT_TRUE(PumpUntil([&] { return c.to->Focused(); }))
            << "expected the focus in " << Utf8(c.to->Name()) << ", actual " << FocusName();
        EXPECT_TRUE(PumpUntilSettled());
        EXPECT_TRUE(c.to->Focused()) << "focus is in " << FocusName();
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), start);
        EXPECT_EQ(Form1->ComboBox2->ItemIndex(), end);
    }
}

// ------------------------------------------------------- copying

using test_clipboard::UnicodeText;

// Puts text of the test's own there, so that a copy that does not happen shows.
void PutOnClipboard(const std::wstring& text)
{
    ASSERT_TRUE(test_clipboard::Put(text)) << "the clipboard did not take \"" << Utf8(text) << "\"";
}

// Runs in this process, and again under a Cyrillic ANSI code page below.
TEST_F(MainWindow, CtrlCCopiesThePairAndItsDistanceFromEitherListOpenOrClosed)
{
    RecordProperty("AnsiCodePage", static_cast<int>(GetACP()));
    ASSERT_TRUE(StartProgram());
    constexpr wchar_t kBefore[] = L"(the test's own text)";
    struct Case {
        const char* name;
        bool endList; // which list has the focus
        bool open;    // whether it is dropped down
        int start, end;
        const wchar_t* expected;
    };
    // Distances the published table states, so that the cases stand however
    // the computed cells change with the road data.
    const Case cases[] = {
        {"the start list", false, false, 46, 49, L"Tallinn \u2013 Tartu 186 km"},
        {"the end list", true, false, 26, 46, L"M\u00f5isak\u00fcla \u2013 Tallinn 189 km"},
        {"the start list, dropped down", false, true, 13, 36, L"Kivi\u00f5li \u2013 P\u00fcssi 4 km"},
        {"the end list, dropped down", true, true, 46, 30, L"Tallinn \u2013 Otep\u00e4\u00e4 225 km"},
        {"the end list, the same town", true, false, 58, 58, L"V\u00e4ndra \u2013 V\u00e4ndra 0 km"},
    };
    // The pointer away from the lists, so that an open one keeps its entry.
    const POINT titleBar = OnTitleBar(Form1->Handle());
    SetCursorPos(titleBar.x, titleBar.y);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Ctrl+C in ") + c.name);
        vcl::TComboBox* list = c.endList ? Form1->ComboBox2 : Form1->ComboBox1;
        Form1->ComboBox1->SetItemIndex(c.start);
        Form1->ComboBox2->SetItemIndex(c.end);
        FocusList(list);
        if (c.open) {
            SendMessageW(list->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
            ASSERT_TRUE(PumpUntilSettled());
        }
        const bool dropped = SendMessageW(list->Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
        ASSERT_EQ(dropped, c.open);
        Form1->Label4->SetCaption(kUntouched);
        const std::wstring hint = Form1->StatusBar1->PanelText();
        PutOnClipboard(kBefore);

        Chord({VK_CONTROL, 'C'});
        EXPECT_TRUE(PumpUntil([&] { return UnicodeText() == c.expected && ModifiersUp(); }))
            << "expected \"" << Utf8(c.expected) << "\" on the clipboard and Ctrl let go, actual \""
            << Utf8(UnicodeText()) << "\"";
        EXPECT_TRUE(PumpUntilSettled());
        EXPECT_EQ(UnicodeText(), c.expected)
            << "copied \"" << Utf8(UnicodeText()) << "\", expected \"" << Utf8(c.expected) << "\"";

        // Nothing else happens: no change of the selection or the distance,
        // the list as it was, the same hint, no box.
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), c.start);
        EXPECT_EQ(Form1->ComboBox2->ItemIndex(), c.end);
        EXPECT_EQ(ShownDistance(), kUntouched) << "the copy ran the distance handler";
        EXPECT_EQ(SendMessageW(list->Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE, c.open);
        EXPECT_TRUE(list->Focused()) << "focus is in " << FocusName();
        EXPECT_EQ(Form1->StatusBar1->PanelText(), hint);
        EXPECT_TRUE(platform.Calls.empty()) << CallKinds();
        if (c.open) {
            SendMessageW(list->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
            EXPECT_TRUE(PumpUntilSettled());
        }
    }
}

// The clipboard is the whole system's: while another program has it open,
// nothing can be put there. The copy fails then, and says so.
// The clipboard held open by another thread, as another program would hold
// it, from when this is made until it lets go (or goes).
class ClipboardHeldByAnotherThread {
public:
    ClipboardHeldByAnotherThread()
        : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = std::thread([this] {
            HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            const bool open = OpenClipboard(owner) != FALSE;
            SetEvent(opened_.Get());
            WaitForSingleObject(release_.Get(), test_gui::kWaitLimitMs);
            if (open)
                CloseClipboard();
            DestroyWindow(owner);
        });
        WaitForSingleObject(opened_.Get(), test_gui::kWaitLimitMs);
    }
    ~ClipboardHeldByAnotherThread() { LetGo(); }
    ClipboardHeldByAnotherThread(const ClipboardHeldByAnotherThread&) = delete;
    ClipboardHeldByAnotherThread& operator=(const ClipboardHeldByAnotherThread&) = delete;

    void LetGo()
    {
        if (!thread_.joinable())
            return;
        SetEvent(release_.Get());
        thread_.join();
    }

private:
    vcl::HandleGuard opened_;
    vcl::HandleGuard release_;
    std::thread thread_;
};

TEST_F(MainWindow, CtrlCWhileAnotherProgramHoldsTheClipboardOpenReportsIt)
{
    ASSERT_TRUE(StartProgram());
    constexpr wchar_t kBefore[] = L"(the test's own text)";
    PutOnClipboard(kBefore);
    ClipboardHeldByAnotherThread holder;
    ASSERT_FALSE(OpenClipboard(nullptr)) << "the other thread does not hold the clipboard";

    FocusList(Form1->ComboBox1);
    Form1->Label4->SetCaption(kUntouched);
    Chord({VK_CONTROL, 'C'});
    // Not ASSERT: the other thread is let go of and joined whatever happens.
    EXPECT_TRUE(PumpUntil([&] { return !platform.Calls.empty() && ModifiersUp(); }))
        << "expected a box and Ctrl let go, actual " << CallKinds();
    EXPECT_TRUE(PumpUntilSettled());
    holder.LetGo();

    ASSERT_EQ(CallKinds(), "[MessageBox]");
    EXPECT_EQ(platform.Calls[0].Caption, L"Teekaja");
    EXPECT_EQ(Utf8(platform.Calls[0].Text), Utf8(L"L\u00f5ikelauda ei saa avada"));
    EXPECT_EQ(platform.Calls[0].Type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(platform.Calls[0].Owner, Form1->Handle());
    EXPECT_EQ(UnicodeText(), kBefore);
    EXPECT_EQ(ShownDistance(), kUntouched);
    EXPECT_TRUE(Form1->ComboBox1->Focused()) << "focus is in " << FocusName();
}

// ------------------------------------------------------- hints

TEST_F(MainWindow, StatusBarShowsTheHintOfWhatThePointerIsOver)
{
    ASSERT_TRUE(StartProgram());
    HWND hwnd = Form1->Handle();
    auto inside = [](vcl::TControl* c, int dxFromRight, int dyFromBottom) {
        RECT r{};
        GetWindowRect(c->Handle(), &r);
        return POINT{r.right - dxFromRight, r.bottom - dyFromBottom};
    };
    const POINT menuBarBeyondEntries = OnMenuBarBeyondEntries(hwnd);
    const POINT titleBar = OnTitleBar(hwnd);

    struct Case {
        const char* over;
        POINT at;
        std::wstring hint;
        LRESULT hitTest; // where Windows says the point is
    };
    const Case cases[] = {
        {"ComboBox1", CentreOf(Form1->ComboBox1->Handle()), L"Alguspunkt", HTCLIENT},
        {"ComboBox2", CentreOf(Form1->ComboBox2->Handle()), L"L\u00f5pp-punkt", HTCLIENT},
        {"Label4", CentreOf(Form1->Label4->Handle()), L" Tulemus", HTCLIENT},
        {"Label3", CentreOf(Form1->Label3->Handle()), L" Tulemus", HTCLIENT},
        {"GroupBox2 beside its labels", inside(Form1->GroupBox2, 12, 10), L" Tulemus", HTCLIENT},
        {"Label1", CentreOf(Form1->Label1->Handle()), L"", HTCLIENT},
        {"Label2", CentreOf(Form1->Label2->Handle()), L"", HTCLIENT},
        {"GroupBox1 beside its lists", inside(Form1->GroupBox1, 6, 8), L"", HTCLIENT},
        {"StatusBar1", CentreOf(Form1->StatusBar1->Handle()), L"", HTCLIENT},
        {"the window's background", ClientToScreenPoint(hwnd, 4, 108), L"", HTCLIENT},
        {"the menu bar", menuBarBeyondEntries, L"", HTMENU},
        {"the title bar", titleBar, L"", HTCAPTION},
    };
    const POINT withHint = CentreOf(Form1->ComboBox1->Handle());
    const POINT withoutHint = ClientToScreenPoint(hwnd, 4, 108);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pointer over ") + c.over);
        ASSERT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.hitTest)
            << "the test's point (" << c.at.x << ", " << c.at.y << ") is not where it should be";
        // Start from a different hint, so that a bar that does not change fails.
        SetCursorPos(c.hint.empty() ? withHint.x : withoutHint.x, c.hint.empty() ? withHint.y : withoutHint.y);
        ASSERT_TRUE(PumpUntil([&] { return Form1->StatusBar1->PanelText() != c.hint; }))
            << "could not start from another hint than \"" << Utf8(c.hint) << "\"";
        ASSERT_NE(Form1->StatusBar1->PanelText(), c.hint) << "could not start from another hint";
        SetCursorPos(c.at.x, c.at.y);
        EXPECT_TRUE(PumpUntil([&] { return Form1->StatusBar1->PanelText() == c.hint; }))
            << "expected \"" << Utf8(c.hint) << "\", actual \"" << Utf8(Form1->StatusBar1->PanelText()) << "\"";
        EXPECT_EQ(Form1->StatusBar1->PanelText(), c.hint);
    }
}

// A tool tip of the test's own on the window under a point, made as a
// program makes one (the system's delays, shown whether or not its window is
// active): once it shows, a tool tip of the program's there would have too.
class ProbeToolTip {
public:
    explicit ProbeToolTip(POINT at) : tool_(WindowFromPoint(at))
    {
        // The tool tip's notifications go to a window of the test's, not
        // to the program's.
        sink_ = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, sink_, nullptr, nullptr,
                               nullptr);
        wchar_t text[] = L"probe";
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = sink_;
        info.uId = reinterpret_cast<UINT_PTR>(tool_);
        info.lpszText = text;
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    ~ProbeToolTip()
    {
        DestroyWindow(tip_);
        DestroyWindow(sink_);
    }
    ProbeToolTip(const ProbeToolTip&) = delete;
    ProbeToolTip& operator=(const ProbeToolTip&) = delete;

    HWND Handle() const { return tip_; }
    bool Shown() const { return IsWindowVisible(tip_) != FALSE; }

private:
    HWND tool_;
    HWND sink_ = nullptr;
    HWND tip_ = nullptr;
};

TEST_F(MainWindow, NoToolTipWindowBelongsToTheMainWindow)
{
    ASSERT_TRUE(StartProgram());
    const POINT away = ClientToScreenPoint(Form1->Handle(), 4, 108);
    for (vcl::TControl* c : {static_cast<vcl::TControl*>(Form1->ComboBox1), static_cast<vcl::TControl*>(Form1->ComboBox2),
                             static_cast<vcl::TControl*>(Form1->Label4), static_cast<vcl::TControl*>(Form1->GroupBox2)}) {
        SCOPED_TRACE("pointer resting on " + Utf8(c->Name()));
        // Rest on the control until a tool tip would have come.
        const POINT p = CentreOf(c->Handle());
        SetCursorPos(away.x, away.y);
        ASSERT_TRUE(PumpUntilSettled());
        ProbeToolTip probe(p);
        SetCursorPos(p.x, p.y);
        ASSERT_TRUE(PumpUntil([&] { return probe.Shown(); })) << "the probe's tool tip never showed";
        // What showed the probe's has been handled: a tool tip of the
        // program's would be showing too.
        ASSERT_TRUE(PumpUntilSettled());
        std::vector<HWND> tips;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM out) {
                if (ClassName(w) == TOOLTIPS_CLASSW)
                    reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&tips));
        for (HWND tip : tips) {
            if (tip == probe.Handle())
                continue;
            EXPECT_NE(GetWindow(tip, GW_OWNER), Form1->Handle()) << "a tool tip window is owned by the main window";
            EXPECT_FALSE(IsWindowVisible(tip)) << "a tool tip is shown: \"" << Utf8(WindowText(tip)) << "\"";
        }
    }
}

// A program at rest does no work: wherever the pointer rests, the loop
// sleeps until something happens, and the status bar still shows the hint
// of what the pointer is over. Where the loop asks to hear when the pointer
// leaves (over a control with a leave event), a notice that came at once
// would wake the loop again at once, and the program would never rest while
// the pointer stays where it is.
TEST_F(MainWindow, AtRestTheLoopIsNotWokenWhereverThePointerRests)
{
    ASSERT_TRUE(StartProgram());
    HWND hwnd = Form1->Handle();
    struct Case {
        const char* over;
        POINT at;
        LRESULT hitTest;
        std::wstring hint;
    };
    const Case cases[] = {
        {"the start list", CentreOf(Form1->ComboBox1->Handle()), HTCLIENT, L"Alguspunkt"},
        {"the end list", CentreOf(Form1->ComboBox2->Handle()), HTCLIENT, L"L\u00f5pp-punkt"},
        {"the result", CentreOf(Form1->Label4->Handle()), HTCLIENT, L" Tulemus"},
        {"the window's background", ClientToScreenPoint(hwnd, 4, 108), HTCLIENT, L""},
        {"the title bar", OnTitleBar(hwnd), HTCAPTION, L""},
        {"the menu bar", OnMenuBarBeyondEntries(hwnd), HTMENU, L""},
    };
    const POINT withHint = CentreOf(Form1->ComboBox1->Handle());
    const POINT withoutHint = ClientToScreenPoint(hwnd, 4, 108);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pointer on ") + c.over);
        ASSERT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.hitTest)
            << "the test's point (" << c.at.x << ", " << c.at.y << ") is not where it should be";
        // From a point of another hint, so that the hint says when the
        // program has followed the pointer there.
        SetCursorPos(c.hint.empty() ? withHint.x : withoutHint.x, c.hint.empty() ? withHint.y : withoutHint.y);
        ASSERT_TRUE(PumpUntil([&] { return Form1->StatusBar1->PanelText() != c.hint; }))
            << "could not start from another hint than \"" << Utf8(c.hint) << "\"";
        SetCursorPos(c.at.x, c.at.y);
        ASSERT_TRUE(PumpUntil([&] { return Form1->StatusBar1->PanelText() == c.hint; }))
            << "expected \"" << Utf8(c.hint) << "\", actual \"" << Utf8(Form1->StatusBar1->PanelText()) << "\"";
        ASSERT_TRUE(PumpUntilSettled());
        test_gui::HandleWaiting(); // one more idle pass, the pointer still
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_MOUSELEAVE, WM_MOUSELEAVE, PM_NOREMOVE))
            << "the idle pass was told at once that the pointer left";
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_NCMOUSELEAVE, WM_NCMOUSELEAVE, PM_NOREMOVE))
            << "the idle pass was told at once that the pointer left the frame";
        ASSERT_EQ(Form1->StatusBar1->PanelText(), c.hint) << "the pointer's hint before the quiet second";
        const QuietSecond quiet = RunTheLoopForAQuietSecond();
        EXPECT_EQ(quiet.wakeUps, 0) << "messages taken:" << quiet.messages;
        EXPECT_EQ(Form1->StatusBar1->PanelText(), c.hint) << "after the quiet second";
    }
}

// Records the status bar's text at the moment the menu loop ends, before
// the program has handled anything else.
LRESULT CALLBACK RecordHintOnMenuExit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    if (msg == WM_EXITMENULOOP)
        *reinterpret_cast<std::wstring*>(ref) = Form1->StatusBar1->PanelText();
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

TEST_F(MainWindow, HighlightedMenuEntryShowsItsHintUntilTheMenuIsLeft)
{
    ASSERT_TRUE(StartProgram());
    HWND hwnd = Form1->Handle();
    RECT info{}, programmist{};
    GetMenuItemRect(hwnd, GetMenu(hwnd), 0, &info);
    GetMenuItemRect(hwnd, GetMenu(hwnd), 1, &programmist);
    const POINT onComboBox1 = CentreOf(Form1->ComboBox1->Handle());
    const POINT onBackground = ClientToScreenPoint(hwnd, 4, 108);
    auto key = [hwnd](WORD vk) { return [hwnd, vk] { PostMessageW(hwnd, WM_KEYDOWN, vk, 0); }; };

    struct Visit {
        const char* name;
        POINT pointerBefore;
        std::function<void()> enter;
        std::vector<std::function<void()>> moves; // one after each reading; the last leaves the menu
        std::vector<std::wstring> expected;        // the reading before each move
        std::wstring afterwards;                   // the hint of what the pointer rests on then
    };
    const Visit visits[] = {
        // Alt or F10: the first entry is highlighted; Right moves on, and past
        // the last entry to the system menu; Escape leaves.
        {"with the keyboard", onComboBox1, [hwnd] { PostMessageW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0); },
         {key(VK_RIGHT), key(VK_RIGHT), key(VK_ESCAPE)}, {L"Info", L"Programmist", L""}, L"Alguspunkt"},
        // The mouse button held down on an entry and moved to the next one,
        // then let go over the window, away from the menu: nothing is chosen.
        {"with the mouse button held", CentreOf(info), [] { MouseButton(true); },
         {[&] { MoveMouseTo(CentreOf(programmist)); },
          [&] {
              MoveMouseTo(onBackground);
              MouseButton(false);
          }},
         {L"Info", L"Programmist"}, L""},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.name);
        SetCursorPos(v.pointerBefore.x, v.pointerBefore.y);
        ASSERT_TRUE(PumpUntilSettled());
        std::wstring onExit = L"(menu not left)";
        SetWindowSubclass(hwnd, &RecordHintOnMenuExit, 1, reinterpret_cast<DWORD_PTR>(&onExit));
        std::vector<std::wstring> seen;
        Ticker ticker(60, [&] {
            GUITHREADINFO gui{};
            gui.cbSize = sizeof gui;
            GetGUIThreadInfo(GetCurrentThreadId(), &gui);
            if (!(gui.flags & GUI_INMENUMODE))
                return seen.empty(); // not yet in the menu, or left it
            seen.push_back(Form1->StatusBar1->PanelText());
            if (seen.size() <= v.moves.size())
                v.moves[seen.size() - 1]();
            else
                PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0); // however many it takes
            return true;
        });
        v.enter();
        const bool left = PumpUntil([&] { return ticker.Done(); });
        RemoveWindowSubclass(hwnd, &RecordHintOnMenuExit, 1);
        ASSERT_TRUE(left) << "the menu was not left";
        EXPECT_TRUE(PumpUntil([&] { return Form1->StatusBar1->PanelText() == v.afterwards; }))
            << "expected \"" << Utf8(v.afterwards) << "\" once the program is idle again, actual \""
            << Utf8(Form1->StatusBar1->PanelText()) << "\"";
        EXPECT_TRUE(PumpUntilSettled());
        seen.resize(v.expected.size(), L"(not seen)");
        EXPECT_EQ(seen, v.expected);
        EXPECT_EQ(onExit, L"") << "the moment the menu was left";
        EXPECT_EQ(Form1->StatusBar1->PanelText(), v.afterwards) << "once the program is idle again";
        EXPECT_TRUE(platform.Calls.empty()) << "no entry may have been chosen: " << CallKinds();
    }
}

// ------------------------------------------------------- Info

struct MenuWay {
    const char* name;
    std::function<void(HWND form, UINT command, int position, wchar_t letter)> choose;
};

const MenuWay kMenuWays[] = {
    {"WM_COMMAND as the menu sends it",
     [](HWND f, UINT command, int, wchar_t) { PostMessageW(f, WM_COMMAND, MAKEWPARAM(command, 0), 0); }},
    {"Alt+letter typed",
     [](HWND, UINT, int, wchar_t letter) { Chord({VK_MENU, static_cast<WORD>(towupper(letter))}); }},
    {"Alt+letter as the system command",
     [](HWND f, UINT, int, wchar_t letter) { PostMessageW(f, WM_SYSCOMMAND, SC_KEYMENU, letter); }},
    {"a click on the menu-bar entry",
     [](HWND f, UINT, int position, wchar_t) {
         RECT r{};
         GetMenuItemRect(f, GetMenu(f), static_cast<UINT>(position), &r);
         ClickAt(CentreOf(r));
     }},
};

TEST_F(MainWindow, InfoBeepsThenShowsTheDataSourceOwnedByTheMainWindow)
{
    ASSERT_TRUE(StartProgram());
    for (const MenuWay& way : kMenuWays) {
        SCOPED_TRACE(way.name);
        platform.Calls.clear();
        Form1->Label4->SetCaption(kUntouched);
        way.choose(Form1->Handle(), Form1->Sulge1->Command, 0, L'i');
        ASSERT_TRUE(PumpUntil([&] { return platform.Calls.size() >= 2 && ModifiersUp(); }))
            << "expected a beep and a box and Alt let go, actual " << CallKinds();
        ASSERT_TRUE(PumpUntilSettled());
        ASSERT_EQ(CallKinds(), "[MessageBeep, MessageBox]");
        EXPECT_EQ(platform.Calls[0].Type, 0x40u) << "MB_ICONINFORMATION";
        const RecordedCall& box = platform.Calls[1];
        EXPECT_EQ(box.Owner, Form1->Handle());
        EXPECT_EQ(box.Text, L"Andmed:\rMaanteeameti koduleht seisuga 25.01.2006");
        EXPECT_EQ(box.Caption, L"Info");
        EXPECT_EQ(box.Type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(ShownDistance(), kUntouched);
        EXPECT_EQ(GetActiveWindow(), Form1->Handle());
    }
}

// ------------------------------------------------------- About

TEST_F(MainWindow, ProgrammistOpensTheAboutDialogModally)
{
    ASSERT_TRUE(StartProgram());
    for (const MenuWay& way : kMenuWays) {
        SCOPED_TRACE(way.name);
        FocusList(Form1->ComboBox2);
        Form1->Label4->SetCaption(kUntouched);
        bool sawModal = false;
        bool mainEnabledMeanwhile = true;
        vcl::TForm* activeMeanwhile = nullptr;
        Ticker closer(30, [&] {
            if (!frmAbout->IsModal() || !frmAbout->Visible())
                return true;
            sawModal = true;
            mainEnabledMeanwhile = IsWindowEnabled(Form1->Handle()) != 0;
            activeMeanwhile = vcl::Screen->ActiveForm();
            PostMessageW(frmAbout->Handle(), WM_CLOSE, 0, 0);
            return false;
        });
        way.choose(Form1->Handle(), Form1->Programmist1->Command, 1, L'p');
        EXPECT_TRUE(PumpUntil([&] {
            return closer.Done() && !frmAbout->Visible() && GetActiveWindow() == Form1->Handle() &&
                   Form1->ComboBox2->Focused() && ModifiersUp();
        })) << "expected the dialog closed and the focus back in ComboBox2, actual: the dialog "
            << (frmAbout->Visible() ? "shown" : "hidden") << ", active window " << GetActiveWindow() << " (main "
            << Form1->Handle() << "), the focus in " << FocusName();
        EXPECT_TRUE(PumpUntilSettled());
        EXPECT_TRUE(sawModal) << "the about dialog was not shown modally";
        EXPECT_FALSE(mainEnabledMeanwhile) << "the main window takes no input while the dialog is open";
        EXPECT_EQ(activeMeanwhile, frmAbout);
        EXPECT_FALSE(frmAbout->Visible());
        EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
        EXPECT_EQ(GetActiveWindow(), Form1->Handle());
        EXPECT_EQ(vcl::Screen->ActiveForm(), Form1);
        EXPECT_TRUE(Form1->ComboBox2->Focused()) << "focus is in " << FocusName();
        EXPECT_EQ(ShownDistance(), kUntouched) << "no new activation of the main window";
        EXPECT_TRUE(platform.Calls.empty()) << CallKinds();
    }
}

// ------------------------------------------------------- commands in a row

// Counts the times a window is shown.
LRESULT CALLBACK CountShowings(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    if (msg == WM_SHOWWINDOW && wParam)
        ++*reinterpret_cast<int*>(ref);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Two menu commands in the queue at once (a double choice, or another
// program posting them): the second is handled inside the loop of the box or
// dialog that the first opened, while the main window takes no input, and
// does nothing there, neither a second box nor an error box.
TEST_F(MainWindow, ACommandWhileABoxOrTheDialogIsOpenDoesNothing)
{
    ASSERT_TRUE(StartProgram());
    vcl::PlatformServices real;
    // Real boxes, so that they disable their owner and run their own loop as
    // they do for the user; each is closed from a timer once it is up.
    platform.WhileBoxOpen = [&] {
        const RecordedCall c = platform.Calls.back();
        real.MessageBoxW(c.Owner, c.Text, c.Caption, c.Type);
    };
    const UINT info = Form1->Sulge1->Command;
    const UINT about = Form1->Programmist1->Command;
    struct {
        const char* name;
        UINT first, second;
        int infoBoxes, aboutShowings;
    } const cases[] = {
        {"Info twice", info, info, 1, 0},
        {"Programmist twice", about, about, 0, 1},
        {"Info, then Programmist", info, about, 1, 0},
        {"Programmist, then Info", about, info, 0, 1},
    };
    int aboutShowings = 0;
    frmAbout->HandleNeeded();
    SetWindowSubclass(frmAbout->Handle(), &CountShowings, 1, reinterpret_cast<DWORD_PTR>(&aboutShowings));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.Calls.clear();
        aboutShowings = 0;
        PostMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(c.first, 0), 0);
        PostMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(c.second, 0), 0);
        // Timer messages come only once the queue is empty: by the first
        // tick both commands have been handled.
        Ticker closer(30, [&] {
            bool closed = false;
            for (HWND w : ThreadWindows())
                if (IsWindowVisible(w) && ClassName(w) == L"#32770")
                    closed = PostMessageW(w, WM_COMMAND, IDOK, 0) || closed;
            if (closed)
                return true;
            if (frmAbout->IsModal()) {
                frmAbout->Close();
                return true;
            }
            return false;
        });
        EXPECT_TRUE(PumpUntil([&] {
            return closer.Done() && !frmAbout->Visible() && IsWindowEnabled(Form1->Handle()) &&
                   GetActiveWindow() == Form1->Handle();
        })) << "expected the box or dialog closed and the main window active again, actual: the dialog "
            << (frmAbout->Visible() ? "shown" : "hidden") << ", active window " << GetActiveWindow() << " (main "
            << Form1->Handle() << ")";
        EXPECT_TRUE(PumpUntilSettled());
        int infoBoxes = 0;
        std::string errors;
        for (const RecordedCall& box : platform.Of("MessageBox")) {
            if (box.Caption == unit1::InfoCaption)
                ++infoBoxes;
            else
                errors += " \"" + Utf8(box.Text) + "\"";
        }
        EXPECT_EQ(infoBoxes, c.infoBoxes) << "Info boxes shown";
        EXPECT_EQ(aboutShowings, c.aboutShowings) << "showings of the about dialog";
        EXPECT_EQ(errors, "") << "other boxes shown";
        EXPECT_FALSE(frmAbout->Visible());
        EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
        EXPECT_EQ(GetActiveWindow(), Form1->Handle());
    }
    RemoveWindowSubclass(frmAbout->Handle(), &CountShowings, 1);
}

// ------------------------------------------------------- reactivation

TEST_F(MainWindow, ComingBackToTheMainWindowIsNoNewActivation)
{
    ASSERT_TRUE(StartProgram());
    vcl::PlatformServices real;
    // The Info box for real this time, so that the main window really loses
    // the activation to it and gets it back when it closes.
    platform.WhileBoxOpen = [&] {
        const RecordedCall c = platform.Calls.back();
        Ticker closer(50, [] { return !CloseOpenMessageBox(); });
        real.MessageBoxW(c.Owner, c.Text, c.Caption, c.Type);
    };
    struct {
        const char* name;
        std::function<void()> leaveAndComeBack;
    } const cases[] = {
        {"the Info box closes",
         [&] { PostMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Sulge1->Command, 0), 0); }},
        {"the about dialog closes",
         [&] {
             Ticker closer(30, [&] {
                 if (!frmAbout->Visible())
                     return true;
                 frmAbout->Close();
                 return false;
             });
             SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Programmist1->Command, 0), 0);
         }},
        {"the user comes back from another program's window",
         [&] {
             HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                          200, 100, nullptr, nullptr, nullptr, nullptr);
             SetForegroundWindow(other);
             EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == other; }))
                 << "the other window did not take over: the active window is " << GetActiveWindow();
             EXPECT_EQ(GetActiveWindow(), other) << "the other window did not take over";
             SetForegroundWindow(Form1->Handle());
             EXPECT_TRUE(PumpUntil([] { return GetActiveWindow() == Form1->Handle(); }))
                 << "the main window did not come back: the active window is " << GetActiveWindow();
             DestroyWindow(other);
         }},
        {"the window is minimised and restored",
         [&] {
             SendMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
             EXPECT_TRUE(PumpUntil([] { return IsIconic(Form1->Handle()) != FALSE; })) << "not minimised";
             EXPECT_TRUE(IsIconic(Form1->Handle()));
             SendMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("when ") + c.name);
        FocusList(Form1->ComboBox2);
        Form1->Label4->SetCaption(kUntouched);
        c.leaveAndComeBack();
        EXPECT_TRUE(PumpUntil([] { return GetActiveWindow() == Form1->Handle() && Form1->ComboBox2->Focused(); }))
            << "expected the main window active with the focus in ComboBox2, actual: active window "
            << GetActiveWindow() << " (main " << Form1->Handle() << "), the focus in " << FocusName();
        EXPECT_TRUE(PumpUntilSettled());
        EXPECT_EQ(GetActiveWindow(), Form1->Handle());
        EXPECT_TRUE(Form1->ComboBox2->Focused()) << "focus is in " << FocusName();
        EXPECT_EQ(ShownDistance(), kUntouched) << "the distance was looked up again";
    }
}

// ------------------------------------------------------- errors

TEST_F(MainWindow, AnExceptionFromAHandlerIsReportedAndTheProgramGoesOn)
{
    ASSERT_TRUE(StartProgram());
    struct {
        const char* name;
        std::function<void()> breakAndTrigger;
        const wchar_t* message;
    } const cases[] = {
        {"a menu entry's click",
         [] {
             Form1->Programmist1->OnClick = [](vcl::TObject*) { throw std::runtime_error("menu handler failed"); };
             PostMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Programmist1->Command, 0), 0);
         },
         L"menu handler failed"},
        {"a list's change",
         [this] {
             Form1->ComboBox1->OnChange = [](vcl::TObject*) { throw std::runtime_error("change handler failed"); };
             FocusList(Form1->ComboBox1);
             Chord({VK_DOWN});
         },
         L"change handler failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("thrown from ") + c.name);
        platform.Calls.clear();
        c.breakAndTrigger();
        ASSERT_TRUE(PumpUntil([&] { return !platform.Calls.empty(); })) << "no box came";
        ASSERT_EQ(CallKinds(), "[MessageBox]");
        EXPECT_EQ(platform.Calls[0].Caption, L"Teekaja");
        EXPECT_NE(platform.Calls[0].Text.find(c.message), std::wstring::npos)
            << "box text: " << Utf8(platform.Calls[0].Text);
        EXPECT_EQ(platform.Calls[0].Owner, Form1->Handle());

        // The program goes on: the Info entry still works.
        platform.Calls.clear();
        PostMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Sulge1->Command, 0), 0);
        EXPECT_TRUE(PumpUntil([&] { return platform.Calls.size() >= 2; }))
            << "expected a beep and a box, actual " << CallKinds();
        EXPECT_TRUE(PumpUntilSettled());
        EXPECT_EQ(CallKinds(), "[MessageBeep, MessageBox]");
        EXPECT_TRUE(IsWindowVisible(Form1->Handle()));
    }
}

// ------------------------------------------------------- saving

TEST_F(MainWindow, ClosingSavesThePairThatTheNextStartRestores)
{
    ASSERT_TRUE(StartProgram());
    FocusList(Form1->ComboBox1);
    Chord({VK_DOWN});
    ASSERT_TRUE(PumpUntil([] { return Form1->ComboBox1->ItemIndex() == 47; }))
        << "expected the start list on 47, actual " << Form1->ComboBox1->ItemIndex();
    FocusList(Form1->ComboBox2);
    Chord({VK_UP});
    Chord({VK_UP});
    ASSERT_TRUE(PumpUntil([] { return Form1->ComboBox2->ItemIndex() == 47; }))
        << "expected the end list on 47, actual " << Form1->ComboBox2->ItemIndex();
    ASSERT_TRUE(PumpUntilSettled());
    const int start = Form1->ComboBox1->ItemIndex();
    const int end = Form1->ComboBox2->ItemIndex();
    ASSERT_EQ(start, 47);
    ASSERT_EQ(end, 47);

    platform.MessageBoxAnswer = IDNO; // to the question about the home page
    PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([] { return vcl::Application->Terminated(); })) << "closing the main window ends the program";
    EXPECT_TRUE(platform.Of("ShellExecute").empty());
    EXPECT_EQ(ReadBytes(SettingsPath()), "[Ranvik]\r\nStart=47\r\nEnd=47\r\n");

    RestartProgram();
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 47);
    EXPECT_EQ(Form1->ComboBox2->ItemIndex(), 47);
    EXPECT_EQ(ShownDistance(), L"? km");
    ASSERT_TRUE(ShowMainForm());
    EXPECT_EQ(ShownDistance(), DistanceText(47, 47));
}

// ------------------------------------------------------- the waits' lengths
// How long the program waits for another program, at the lengths it
// promises (a second at the start, two in all at the close, half a second
// for the clipboard), seen on a clock of the test's: the program's own
// lengths, none set by the test, and none of them waited for real.

// Another program holds the settings file all through the start: the start
// waits a second for it, then shows the defaults.
TEST_F(MainWindow, TheStartWaitsOneSecondForAHeldSettingsFile)
{
    ASSERT_TRUE(WriteBytes(SettingsPath(), "[Ranvik]\r\nStart=3\r\nEnd=17\r\n"));
    {
        const test_files::HeldOpen other(SettingsPath());
        const test_files::TestRetryClock clock;
        CreateForms();
        EXPECT_EQ(clock.PassedMs(), 1000u) << "the start's wait for the file, in " << clock.Pauses() << " pauses";
    }
    EXPECT_EQ(SelectedTown(Form1->ComboBox1), L"Tallinn");
    EXPECT_EQ(SelectedTown(Form1->ComboBox2), L"Tartu");
}

// Another program holds the settings file all through the close: both saves
// of the close wait two seconds in all for it, then give up. Also when
// another instance of ours takes the file's lock while the first save waits
// for the file: the wait for the turn comes out of the same two seconds.
TEST_F(MainWindow, TheCloseWaitsTwoSecondsInAllForAHeldSettingsFile)
{
    const std::string saved = "[Ranvik]\r\nStart=3\r\nEnd=17\r\n";
    for (const bool lockToo : {false, true}) {
        SCOPED_TRACE(lockToo ? "the file held, then its lock" : "the file held");
        ASSERT_TRUE(WriteBytes(SettingsPath(), saved));
        if (lockToo)
            RestartProgram();
        else
            CreateForms();
        ASSERT_TRUE(ShowMainForm());
        Form1->ComboBox1->SetItemIndex(5);

        const std::wstring lockName = vcl::TIniFile(SettingsPath()).LockName();
        const vcl::HandleGuard lockHeld(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        const vcl::HandleGuard letGo(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::thread otherInstance;
        {
            const test_files::HeldOpen other(SettingsPath());
            test_files::TestRetryClock clock;
            if (lockToo)
                clock.OnFirstPause = [&] {
                    otherInstance = std::thread([&] {
                        const vcl::HandleGuard lock(CreateMutexW(nullptr, FALSE, lockName.c_str()));
                        WaitForSingleObject(lock.Get(), INFINITE);
                        SetEvent(lockHeld.Get());
                        WaitForSingleObject(letGo.Get(), test_gui::kWaitLimitMs);
                        ReleaseMutex(lock.Get());
                    });
                    WaitForSingleObject(lockHeld.Get(), test_gui::kWaitLimitMs);
                };
            platform.MessageBoxAnswer = IDNO; // to the question about the home page
            PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
            EXPECT_TRUE(PumpUntil([] { return vcl::Application->Terminated(); }));
            EXPECT_EQ(clock.PassedMs(), 2000u) << "the close's waits for the file, in " << clock.Pauses() << " pauses";
            EXPECT_EQ(WaitForSingleObject(lockHeld.Get(), 0), lockToo ? WAIT_OBJECT_0 : WAIT_TIMEOUT)
                << "the other instance's lock";
        }
        SetEvent(letGo.Get());
        if (otherInstance.joinable())
            otherInstance.join();
        EXPECT_EQ(ReadBytes(SettingsPath()), saved);
    }
}

// Another program holds the clipboard open all through Ctrl+C: the copy
// waits half a second for it, then reports it.
TEST_F(MainWindow, CtrlCWaitsHalfASecondForAHeldClipboard)
{
    ASSERT_TRUE(StartProgram());
    ClipboardHeldByAnotherThread holder;
    ASSERT_FALSE(OpenClipboard(nullptr)) << "the other thread does not hold the clipboard";
    FocusList(Form1->ComboBox1);
    {
        const test_files::TestRetryClock clock;
        Chord({VK_CONTROL, 'C'});
        EXPECT_TRUE(PumpUntil([&] { return !platform.Calls.empty() && ModifiersUp(); }))
            << "expected a box and Ctrl let go, actual " << CallKinds();
        EXPECT_EQ(clock.PassedMs(), 500u) << "the copy's wait for the clipboard, in " << clock.Pauses() << " pauses";
    }
    EXPECT_TRUE(PumpUntilSettled());
    holder.LetGo();
    EXPECT_EQ(CallKinds(), "[MessageBox]");
}

// ------------------------------------------------------- town names

// Runs in this process, and again under a Cyrillic ANSI code page below.
TEST_F(MainWindow, BothListsHoldEveryTownNameExactly)
{
    RecordProperty("AnsiCodePage", static_cast<int>(GetACP()));
    CreateForms();
    for (vcl::TComboBox* list : {Form1->ComboBox1, Form1->ComboBox2}) {
        SCOPED_TRACE(Utf8(list->Name()));
        HWND h = list->Handle();
        ASSERT_EQ(SendMessageW(h, CB_GETCOUNT, 0, 0), TownCount);
        std::string wrong;
        for (int i = 0; i < TownCount; ++i) {
            wchar_t text[64] = {};
            SendMessageW(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            if (std::wstring(text) != TownName(i))
                wrong += "\n  " + std::to_string(i) + ": \"" + Utf8(text) + "\", expected \"" + Utf8(TownName(i)) + "\"";
        }
        EXPECT_TRUE(wrong.empty()) << "entries that differ:" << wrong;
    }
    struct {
        vcl::TControl* control;
        const wchar_t* text;
    } const captions[] = {
        {Form1->Label1, L"Algus:"},  {Form1->Label2, L"L\u00f5pp:"},      {Form1->Label3, L"Vahekaugus:"},
        {Form1->GroupBox1, L"Asulad "}, {Form1->GroupBox2, L"Tulemus "},
    };
    for (const auto& c : captions)
        EXPECT_EQ(WindowText(c.control->Handle()), c.text) << Utf8(c.control->Name());
}

// Wine takes a process's ANSI code page from the locale of the Unix
// environment it starts in, and a program started from a Windows program
// inherits its parent's; so the child is started through /usr/bin/env, a
// Unix program, which starts Wine again with the locale set. The child's
// GoogleTest report is read back from `report`, a Windows path.
using DosFileName = wchar_t*(CDECL*)(const char* unixPath);

DosFileName WineDosFileName()
{
    return reinterpret_cast<DosFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
}

bool RunUnderUnixLocale(const std::wstring& locale, const std::wstring& arguments, const std::wstring& report,
                        std::string& reportText)
{
    wchar_t* env = WineDosFileName()("/usr/bin/env");
    const std::wstring envProgram = env ? env : L"";
    HeapFree(GetProcessHeap(), 0, env);
    wchar_t loader[MAX_PATH] = {};
    wchar_t self[MAX_PATH] = {};
    GetEnvironmentVariableW(L"WINELOADER", loader, MAX_PATH);
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"/usr/bin/env LC_ALL=" + locale + L" \"" + loader + L"\" \"" + self + L"\" " +
                               arguments + L" \"--gtest_output=xml:" + report + L"\"";
    DeleteFileW(report.c_str());

    // Its own output is not wanted in ours.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    vcl::HandleGuard nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                     OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul.Get();
    si.hStdOutput = nul.Get();
    si.hStdError = nul.Get();
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(envProgram.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &si, &pi);
    nul.Close();
    if (!started) {
        reportText = "could not start " + Utf8(commandLine);
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The Unix side is no Windows process to wait for: the report, written
    // last, says when the child is done.
    const bool complete = PumpUntil(
        [&] {
            reportText = ReadBytes(report);
            return reportText.find("</testsuites>") != std::string::npos;
        },
        40000);
    if (!complete) {
        reportText = "no complete report from " + Utf8(commandLine) + ":\n" + reportText;
        return false;
    }
    DeleteFileW(report.c_str());
    return true;
}

// Moved to a monitor of another scale, the window lays itself out again
// from its 96-dpi design: frame, controls and fonts, and back.
TEST_F(MainWindow, ScreenScaleChangeRescalesTheWholeLayout)
{
    CreateForms();
    ASSERT_TRUE(ShowMainForm());
    struct Case {
        UINT dpi;
        int clientWidth, clientHeight, listLeft, listTop, resultFontHeight;
    };
    const Case cases[] = {{144, 432, 315, 132, 42, -29}, {192, 576, 420, 176, 56, -38}, {96, 288, 210, 88, 28, -19}};
    for (const Case& c : cases) {
        RECT suggested{};
        GetWindowRect(Form1->Handle(), &suggested);
        SendMessageW(Form1->Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT client{};
        EXPECT_TRUE(PumpUntil([&] {
            GetClientRect(Form1->Handle(), &client);
            return client.right == c.clientWidth && client.bottom == c.clientHeight;
        })) << c.dpi << " dpi: expected the client area " << c.clientWidth << "x" << c.clientHeight << ", actual "
            << client.right << "x" << client.bottom;
        EXPECT_TRUE(PumpUntilSettled());
        GetClientRect(Form1->Handle(), &client);
        EXPECT_EQ(client.right, c.clientWidth) << c.dpi << " dpi";
        EXPECT_EQ(client.bottom, c.clientHeight) << c.dpi << " dpi";
        RECT list{};
        GetWindowRect(Form1->ComboBox1->Handle(), &list);
        MapWindowPoints(nullptr, Form1->GroupBox1->Handle(), reinterpret_cast<POINT*>(&list), 2);
        EXPECT_EQ(list.left, c.listLeft) << c.dpi << " dpi: the start list's left edge in its group";
        EXPECT_EQ(list.top, c.listTop) << c.dpi << " dpi: the start list's top edge in its group";
        LOGFONTW font{};
        auto hfont = reinterpret_cast<HFONT>(SendMessageW(Form1->Label4->Handle(), WM_GETFONT, 0, 0));
        ASSERT_NE(hfont, nullptr);
        GetObjectW(hfont, sizeof font, &font);
        EXPECT_EQ(font.lfHeight, c.resultFontHeight) << c.dpi << " dpi: the distance's font";
        RECT bar{};
        GetWindowRect(Form1->StatusBar1->Handle(), &bar);
        MapWindowPoints(nullptr, Form1->Handle(), reinterpret_cast<POINT*>(&bar), 2);
        EXPECT_EQ(bar.bottom, c.clientHeight) << c.dpi << " dpi: the status bar stays at the bottom";
        EXPECT_EQ(bar.right - bar.left, c.clientWidth) << c.dpi << " dpi: the status bar spans the window";
    }
}

// A change of the screen's scale repaints the distance whole: told the
// scale again (as Windows may tell it, the same 96 dpi), or taken to 144 dpi
// and back, the result group shows the same pixels as before.
TEST_F(MainWindow, AScaleChangeRepaintsTheDistanceWhole)
{
    ASSERT_TRUE(StartProgram());
    const HWND group = Form1->GroupBox2->Handle();
    const HWND label = Form1->Label4->Handle();
    const auto painted = [&] {
        return !GetUpdateRect(Form1->Handle(), nullptr, FALSE) && !GetUpdateRect(group, nullptr, FALSE) &&
               !GetUpdateRect(label, nullptr, FALSE);
    };
    auto groupPixels = [&] {
        RECT r{};
        GetWindowRect(group, &r);
        return test_process::ScreenPixels(r);
    };
    auto tellDpi = [&](UINT dpi) {
        RECT suggested{};
        GetWindowRect(Form1->Handle(), &suggested);
        SendMessageW(Form1->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    };
    ASSERT_EQ(WindowText(label), L"186 km");
    ASSERT_TRUE(PumpUntil(painted)) << "the window was never painted";
    const std::vector<DWORD> before = groupPixels();
    const struct {
        const char* What;
        std::vector<UINT> Dpis;
    } cases[] = {{"96 dpi told again", {96}}, {"144 dpi, then 96 again", {144, 96}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        for (UINT dpi : c.Dpis) {
            tellDpi(dpi);
            ASSERT_TRUE(PumpUntil(painted)) << dpi << " dpi: never painted";
            ASSERT_TRUE(PumpUntilSettled());
        }
        const std::vector<DWORD> after = groupPixels();
        ASSERT_EQ(after.size(), before.size()) << "the result group changed its size";
        std::size_t differ = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            differ += before[i] != after[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "pixels of the result group that differ from before, of " << before.size()
                              << "; the label shows \"" << Utf8(WindowText(label)) << "\"";
    }
}

// Screen readers name an unlabelled control after the static text that comes
// just before it among its siblings (in z-order), so each list must follow
// the label that names it, and the label must not be focusable.
TEST_F(MainWindow, EachListComesRightAfterTheLabelThatNamesIt)
{
    CreateForms();
    struct Case {
        vcl::TComboBox* list;
        const wchar_t* name;
    };
    const Case cases[] = {{Form1->ComboBox1, L"Algus:"}, {Form1->ComboBox2, L"L\u00f5pp:"}};
    for (const Case& c : cases) {
        HWND before = GetWindow(c.list->Handle(), GW_HWNDPREV);
        ASSERT_NE(before, nullptr) << Utf8(c.list->Name()) << " has nothing before it";
        EXPECT_EQ(ClassName(before), L"Static") << Utf8(c.list->Name());
        EXPECT_EQ(WindowText(before), c.name)
            << Utf8(c.list->Name()) << ": expected \"" << Utf8(c.name) << "\", got \"" << Utf8(WindowText(before)) << "\"";
        EXPECT_EQ(GetWindowLongPtrW(before, GWL_STYLE) & WS_TABSTOP, 0) << "a label is no tab stop";
    }
}

// Runs one test of this file again in a child process under the ANSI code
// page of Russian, 1251, where the bytes that õ, ä and ü have in code pages
// 1257 and 1252 are Cyrillic letters.
void ExpectPassesUnderACyrillicAnsiCodePage(const wchar_t* test)
{
    const std::wstring report = test_process::TempPath() + L"teekaja-codepage-" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    std::string xml;
    ASSERT_TRUE(RunUnderUnixLocale(L"ru_RU.UTF-8", std::wstring(L"--gtest_filter=") + test, report, xml)) << xml;
    ASSERT_NE(xml.find("name=\"AnsiCodePage\" value=\"1251\""), std::string::npos)
        << "the child did not run under code page 1251:\n" << xml;
    EXPECT_NE(xml.find("tests=\"1\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<failure"), std::string::npos) << xml;
}

TEST(MainWindowCodePage, TownNamesAreExactUnderACyrillicAnsiCodePage)
{
    if (!WineDosFileName())
        GTEST_SKIP() << "only under Wine can one process have an ANSI code page of its own";
    ExpectPassesUnderACyrillicAnsiCodePage(L"MainWindow.BothListsHoldEveryTownNameExactly");
}

TEST(MainWindowCodePage, TheCopiedAnswerIsExactUnderACyrillicAnsiCodePage)
{
    if (!WineDosFileName())
        GTEST_SKIP() << "only under Wine can one process have an ANSI code page of its own";
    ExpectPassesUnderACyrillicAnsiCodePage(L"MainWindow.CtrlCCopiesThePairAndItsDistanceFromEitherListOpenOrClosed");
}

} // namespace
