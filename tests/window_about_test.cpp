// The about dialog as the user meets it: opened modally from the main
// window's menu, its two links and their sub-headings clicked with the real
// mouse, the links lighting up under the real pointer, and every way of
// closing it. Nothing reaches a real mail program or browser: the recording
// platform stands in for the shell.
#include "program_fixture.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Handles.h"
#include "SelectionStore.h"
#include "message_sequence.h"
#include "process_support.h"

namespace {

using test_gui::CentreOf;
using test_gui::ClickAt;
using test_gui::MoveMouseTo;
using test_gui::PumpUntil;
using test_gui::PumpUntilSettled;
using test_gui::SendKey;
using test_gui::Utf8;
using test_process::WindowText;
using vcl::TColor;
using vcl::TModalResult;

RECT WindowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Whether the window's top-left corner is at `p`.
bool WindowAt(HWND hwnd, POINT p)
{
    const RECT r = WindowRect(hwnd);
    return r.left == p.x && r.top == p.y;
}

std::string Describe(POINT p)
{
    std::string text = "(";
    text += std::to_string(p.x);
    text += ", ";
    text += std::to_string(p.y);
    text += ")";
    return text;
}

// ---------------------------------------------------------------- input

void PressKey(WORD vk)
{
    SendKey(vk, true);
    SendKey(vk, false);
}

// A place on no window of the program, so that no test starts with the
// pointer already resting on a control.
POINT NowhereOnTheProgram()
{
    return {GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2};
}

// ------------------------------------------------------ the modal dialog
// The dialog runs its own message loop; what a test does while it is open
// runs in steps from timers inside that loop, each step once the queue is
// quiet, so that the loop has handled what the dialog's showing or the step
// before caused when the next step looks. If the dialog is still open long
// after the test's last step, it is closed so that the run cannot hang, and
// the test fails.

using Steps = std::vector<std::function<void()>>;

Steps gSteps;
std::size_t gStepsRun = 0;
UINT_PTR gStepTimer = 0;
bool gForcedClose = false;

void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    gStepTimer = 0;
    if (gStepsRun == 0 && !frmAbout->IsModal()) {
        gStepTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &RunStep); // not open yet
        return;
    }
    if (gStepsRun >= gSteps.size() || !frmAbout->IsModal())
        return;
    EXPECT_TRUE(PumpUntilSettled()) << "the dialog's messages never ran out";
    const std::function<void()> step = gSteps[gStepsRun++];
    step();
    if (gStepsRun < gSteps.size())
        gStepTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &RunStep);
}

void CALLBACK ForceClose(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (frmAbout && frmAbout->IsModal()) {
        gForcedClose = true;
        frmAbout->ModalResult = vcl::mrCancel;
    }
}

class AboutDialog : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        SetCursorPos(NowhereOnTheProgram().x, NowhereOnTheProgram().y);
        DeleteFileW(IniPath().c_str());
        CreateForms();
        ASSERT_TRUE(ShowMainForm());
        // Counts activations of the main window from here on.
        auto original = Form1->OnActivate;
        Form1->OnActivate = [this, original](vcl::TObject* sender) {
            ++mainActivations;
            if (original)
                original(sender);
        };
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        DeleteFileW(IniPath().c_str());
        SetCursorPos(NowhereOnTheProgram().x, NowhereOnTheProgram().y);
    }

    static std::wstring IniPath() { return PrKataloog() + SettingsFileName; }

    // Shows the dialog with ShowModal, as the menu entry does, and runs the
    // steps while it is up. Returns ShowModal's result.
    TModalResult ShowModalWhile(Steps steps)
    {
        Arm(std::move(steps));
        const TModalResult result = frmAbout->ShowModal();
        Disarm();
        return result;
    }
    TModalResult ShowModalWhile(std::function<void()> step) { return ShowModalWhile(Steps{std::move(step)}); }

    // Opens the dialog the way the user does: the menu entry "Programmist"
    // (its command reaching the main window), and runs the steps inside.
    void OpenFromMenuWhile(Steps steps)
    {
        Arm(std::move(steps));
        PostMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->Programmist1->Command, 0), 0);
        EXPECT_TRUE(PumpUntil([] { return gStepsRun > 0 && !frmAbout->IsModal(); }, 20000))
            << "expected the dialog opened from the menu, its steps run and the dialog closed; the steps ran "
            << gStepsRun << " time(s), the dialog is " << (frmAbout->IsModal() ? "still open" : "not open");
        Disarm();
    }

    int mainActivations = 0;

private:
    void Arm(Steps steps)
    {
        gSteps = std::move(steps);
        gStepsRun = 0;
        gForcedClose = false;
        gStepTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &RunStep);
        guardTimer_ = SetTimer(nullptr, 0, 15000, &ForceClose);
    }

    void Disarm()
    {
        if (gStepTimer)
            KillTimer(nullptr, gStepTimer);
        gStepTimer = 0;
        KillTimer(nullptr, guardTimer_);
        EXPECT_EQ(gStepsRun, gSteps.size()) << "steps run before the dialog closed";
        EXPECT_FALSE(gForcedClose) << "the dialog was still open long after the test's last step";
    }

    UINT_PTR guardTimer_ = 0;
};

std::wstring MailLink(const std::wstring& title)
{
    return std::wstring(L"mailto:") + about::Email + L"?subject=" + title;
}

std::wstring WebLink(const std::wstring& title)
{
    return std::wstring(about::HomePage) + L"/?visitor=" + title;
}

// One hand-over to the shell as the links make it: the dialog's window as
// owner, "open", no parameters, no directory.
void ExpectShellCall(const RecordedCall& call, const std::wstring& file, int show, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(call.Kind, "ShellExecute");
    EXPECT_EQ(call.Text, file);
    EXPECT_EQ(call.Show, show) << "show command (1 normal, 3 maximised)";
    EXPECT_EQ(call.Caption, L"open") << "verb";
    EXPECT_TRUE(call.ParametersNull) << "parameters must be null";
    EXPECT_TRUE(call.DirectoryNull) << "directory must be null";
    EXPECT_EQ(call.Owner, frmAbout->Handle()) << "owner must be the dialog's window";
    EXPECT_TRUE(IsWindow(call.Owner)) << "the owner must be a live window";
}

struct Look {
    TColor Color;
    unsigned Style;
};

Look LookOf(vcl::TLabel* label)
{
    return {label->Font().Color(), label->Font().Style()};
}

constexpr Look kNormal{vcl::clWindowText, 0};
constexpr Look kLit{0x009D0000, vcl::fsUnderline};

::testing::AssertionResult HasLook(const char* labelExpr, const char*, vcl::TLabel* label, Look expected)
{
    const Look actual = LookOf(label);
    if (actual.Color == expected.Color && actual.Style == expected.Style)
        return ::testing::AssertionSuccess();
    char text[160];
    snprintf(text, sizeof text, "%s: colour 0x%08X style %u, expected colour 0x%08X style %u", labelExpr,
             static_cast<unsigned>(actual.Color), actual.Style, static_cast<unsigned>(expected.Color),
             expected.Style);
    return ::testing::AssertionFailure() << text;
}

// ------------------------------------------------------------- settings

std::vector<HWND> ToolTipsOwnedBy(HWND owner)
{
    struct Found {
        HWND Owner;
        std::vector<HWND> Tips;
    } found{owner, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Found*>(p);
            wchar_t cls[64]{};
            GetClassNameW(w, cls, 64);
            if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0 && GetWindow(w, GW_OWNER) == f->Owner)
                f->Tips.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.Tips;
}

// The text of the tool tip on show, or "(none shown)".
std::wstring ShownToolTip(HWND owner)
{
    for (HWND tip : ToolTipsOwnedBy(owner)) {
        if (!IsWindowVisible(tip))
            continue;
        wchar_t text[80]{};
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.lpszText = text;
        if (SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info)))
            return text;
    }
    return L"(none shown)";
}

TEST_F(AboutDialog, IsAHiddenFixedDialogWithItsCaptionSizeAndOkToolTip)
{
    const HWND dlg = frmAbout->Handle();
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_FALSE(IsWindowVisible(dlg)) << "created hidden at start-up";
    EXPECT_EQ(WindowText(dlg), L"Programmist");

    const UINT dpi = GetDpiForWindow(dlg);
    RECT client{};
    GetClientRect(dlg, &client);
    const int scale = static_cast<int>(dpi);
    EXPECT_EQ(client.right - client.left, MulDiv(370, scale, 96)) << "client width at " << dpi << " dpi";
    EXPECT_EQ(client.bottom - client.top, MulDiv(325, scale, 96)) << "client height at " << dpi << " dpi";

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(dlg, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(dlg, GWL_EXSTYLE));
    const struct {
        const char* Name;
        bool Set;
        bool Expected;
    } bits[] = {
        {"WS_CAPTION", (style & WS_CAPTION) == WS_CAPTION, true},
        {"WS_SYSMENU (close button)", (style & WS_SYSMENU) != 0, true},
        {"WS_EX_DLGMODALFRAME", (exStyle & WS_EX_DLGMODALFRAME) != 0, true},
        {"WS_MINIMIZEBOX", (style & WS_MINIMIZEBOX) != 0, false},
        {"WS_MAXIMIZEBOX", (style & WS_MAXIMIZEBOX) != 0, false},
        {"WS_THICKFRAME (resizable)", (style & WS_THICKFRAME) != 0, false},
    };
    for (const auto& b : bits)
        EXPECT_EQ(b.Set, b.Expected) << b.Name << ": style 0x" << std::hex << style << " ex 0x" << exStyle;

    // The OK button's tool tip: one tooltip window of the dialog, holding
    // "Tagasi" for the button (shown when the pointer rests there: see the
    // pointer test).
    const std::vector<HWND> tips = ToolTipsOwnedBy(dlg);
    ASSERT_EQ(tips.size(), 1u) << "tooltip windows owned by the dialog";
    EXPECT_EQ(SendMessageW(tips[0], TTM_GETTOOLCOUNT, 0, 0), 1) << "tools in the dialog's tooltip";
    wchar_t tip[80]{};
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = dlg;
    info.uId = reinterpret_cast<UINT_PTR>(frmAbout->Button1->Handle());
    info.lpszText = tip;
    SendMessageW(tips[0], TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::wstring(tip), L"Tagasi") << "tool tip of OK";
}

// ----------------------------------------------------------------- links

class AboutLinks : public AboutDialog, public ::testing::WithParamInterface<const wchar_t*> {};

// The exit prompt opens the home page through a dialog that was never
// shown; the title goes into both links exactly as set.
TEST_P(AboutLinks, CarryTheTitleUnchangedAlsoFromTheNeverShownDialog)
{
    const std::wstring title = GetParam();
    vcl::Application->SetTitle(title);
    EXPECT_EQ(frmAbout->Label7->Caption(), about::Email) << "the address shown is the address mailed";
    EXPECT_EQ(frmAbout->Label15->Caption(), about::HomePage) << "the address shown is the address opened";

    frmAbout->Label7Click(frmAbout->Label7);
    frmAbout->Label15Click(Form1);

    const auto calls = platform.Of("ShellExecute");
    ASSERT_EQ(calls.size(), 2u) << "hand-overs to the shell";
    ExpectShellCall(calls[0], MailLink(title), SW_SHOWNORMAL, "Label7Click");
    ExpectShellCall(calls[1], WebLink(title), SW_SHOWMAXIMIZED, "Label15Click");
    EXPECT_TRUE(platform.Of("MessageBox").empty()) << "the links show no message of their own";
    EXPECT_FALSE(IsWindowVisible(frmAbout->Handle())) << "a link must not show the hidden dialog";
}

const char* const kTitleNames[] = {"Teekaja", "WithABlank", "WithEstonianLettersAndSigns"};

INSTANTIATE_TEST_SUITE_P(Titles, AboutLinks,
                         ::testing::Values(L"Teekaja", L"Tee kaja", L"Teekaja \u00f5\u00e4\u00fc  & ? #"),
                         [](const auto& info) { return std::string(kTitleNames[info.index]); });

TEST_F(AboutDialog, ClickingAnAddressOrItsSubHeadingOpensItsLinkEveryTime)
{
    vcl::Application->SetTitle(L"Tee kaja");
    struct Row {
        const char* What;
        vcl::TLabel* Label;
        std::wstring Link;
        int Show;
    };
    const Row rows[] = {
        {"Label7, the e-mail address", frmAbout->Label7, MailLink(L"Tee kaja"), SW_SHOWNORMAL},
        {"Label16, \"e-mail:\"", frmAbout->Label16, MailLink(L"Tee kaja"), SW_SHOWNORMAL},
        {"Label15, the home-page address", frmAbout->Label15, WebLink(L"Tee kaja"), SW_SHOWMAXIMIZED},
        {"Label17, \"www:\"", frmAbout->Label17, WebLink(L"Tee kaja"), SW_SHOWMAXIMIZED},
    };
    std::vector<const Row*> clicked;
    bool openAfterClicks = false;

    const TModalResult result = ShowModalWhile({[&] {
        // Each label twice, never the same place twice in a row, so that no
        // two clicks make a double click.
        for (int round = 0; round < 2; ++round) {
            for (const Row& row : rows) {
                const std::size_t before = platform.Calls.size();
                ClickAt(CentreOf(row.Label->Handle()));
                const bool handed = PumpUntil([&] { return platform.Calls.size() > before; });
                EXPECT_TRUE(handed) << row.What << ": a click at " << Describe(CentreOf(row.Label->Handle()))
                                    << " handed nothing to the shell";
                // A second hand-over for the same click would show once the
                // button is up and what it set going handled.
                EXPECT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) >= 0; })) << "the button stayed down";
                EXPECT_TRUE(PumpUntilSettled());
                clicked.push_back(&row);
            }
        }
    }, [&] {
        openAfterClicks = IsWindowVisible(frmAbout->Handle()) != FALSE;
        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    }});

    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_TRUE(openAfterClicks) << "the dialog stays open after its links are used";
    const auto& calls = platform.Calls;
    ASSERT_EQ(calls.size(), clicked.size()) << "one hand-over to the shell per click, nothing else";
    for (std::size_t i = 0; i < calls.size(); ++i)
        ExpectShellCall(calls[i], clicked[i]->Link, clicked[i]->Show,
                        std::string("click ") + std::to_string(i + 1) + " on " + clicked[i]->What);
}

// ----------------------------------------------------------------- hover

TEST_F(AboutDialog, AddressesLightUpUnderThePointerAndTheFirstGoesOutBeforeTheNextLights)
{
    vcl::TLabel* const mail = frmAbout->Label7;
    vcl::TLabel* const web = frmAbout->Label15;
    std::vector<std::string> events;
    Look mailWhenWebLit{};

    ShowModalWhile([&] {
        EXPECT_PRED_FORMAT2(HasLook, mail, kNormal) << "before any hover";
        EXPECT_PRED_FORMAT2(HasLook, web, kNormal) << "before any hover";

        // Onto each address and off to the dialog's background.
        const POINT background = CentreOf(frmAbout->Label5->Handle()); // a plain heading
        for (vcl::TLabel* label : {mail, web}) {
            const std::string name = Utf8(label->Name());
            MoveMouseTo(CentreOf(label->Handle()));
            EXPECT_TRUE(PumpUntil([&] { return LookOf(label).Color == kLit.Color; })) << name << " never lit up";
            EXPECT_PRED_FORMAT2(HasLook, label, kLit) << "pointer on " << name;
            MoveMouseTo(background);
            EXPECT_TRUE(PumpUntil([&] { return LookOf(label).Color == kNormal.Color; })) << name << " never went out";
            EXPECT_PRED_FORMAT2(HasLook, label, kNormal) << "pointer moved off " << name;
        }

        // Straight from one address to the other: record the order of the
        // events and how the first looks when the second lights up.
        MoveMouseTo(CentreOf(mail->Handle()));
        EXPECT_TRUE(PumpUntil([&] { return LookOf(mail).Color == kLit.Color; })) << "Label7 never lit up";
        auto wrap = [&](vcl::TNotifyEvent& event, std::string name, bool webEnter) {
            event = [&events, &mailWhenWebLit, mail, name, webEnter, original = event](vcl::TObject* s) {
                events.push_back(name);
                if (webEnter)
                    mailWhenWebLit = LookOf(mail);
                original(s);
            };
        };
        wrap(mail->OnMouseEnter, "Label7 enter", false);
        wrap(mail->OnMouseLeave, "Label7 leave", false);
        wrap(web->OnMouseEnter, "Label15 enter", true);
        wrap(web->OnMouseLeave, "Label15 leave", false);
        MoveMouseTo(CentreOf(web->Handle()));
        EXPECT_TRUE(PumpUntil([&] { return LookOf(web).Color == kLit.Color; }))
            << "Label15 never lit up on the move from Label7";
        EXPECT_PRED_FORMAT2(HasLook, mail, kNormal) << "after moving straight to Label15";
        EXPECT_PRED_FORMAT2(HasLook, web, kLit) << "after moving straight to Label15";

        // Off the program altogether: the leave still comes.
        MoveMouseTo(NowhereOnTheProgram());
        EXPECT_TRUE(PumpUntil([&] { return LookOf(web).Color == kNormal.Color; }))
            << "Label15 never went out as the pointer left the program";
        EXPECT_PRED_FORMAT2(HasLook, web, kNormal) << "pointer moved off the program";

        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    });

    const std::vector<std::string> expected = {"Label7 leave", "Label15 enter", "Label15 leave"};
    EXPECT_PRED_FORMAT2(test_sequence::SequenceIs, events, expected);
    EXPECT_EQ(mailWhenWebLit.Color, kNormal.Color) << "Label7 must be out before Label15 lights up";
    EXPECT_EQ(mailWhenWebLit.Style, kNormal.Style) << "Label7 must be out before Label15 lights up";
    EXPECT_PRED_FORMAT2(HasLook, mail, kNormal) << "after the dialog closed";
    EXPECT_PRED_FORMAT2(HasLook, web, kNormal) << "after the dialog closed";
}

TEST_F(AboutDialog, PointerShowsTheHandOverLinksAndOkAndRestingOnOkShowsTagasi)
{
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    struct Row {
        const char* What;
        vcl::TControl* Control;
        HCURSOR Cursor;
        const wchar_t* StatusText; // the main window's status bar
        const wchar_t* ToolTip;    // once the pointer has rested there
    };
    const wchar_t* none = L"(none shown)";
    const Row rows[] = {
        {"Label16, \"e-mail:\"", frmAbout->Label16, hand, L"", none},
        {"Label17, \"www:\"", frmAbout->Label17, hand, L"", none},
        {"Label7, the e-mail address", frmAbout->Label7, hand, L"", none},
        {"Label15, the home-page address", frmAbout->Label15, hand, L"", none},
        {"Button1, OK", frmAbout->Button1, hand, L"Tagasi", L"Tagasi"},
        {"Label5, a plain heading", frmAbout->Label5, arrow, L"", none},
    };
    const HWND dlg = frmAbout->Handle();

    ShowModalWhile([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.What);
            MoveMouseTo(CentreOf(row.Control->Handle()));
            // The pointer's control is followed in the loop's idle pass: once
            // it is this one, the cursor and the hint are final.
            EXPECT_TRUE(PumpUntil([&] {
                return vcl::Application->MouseControl() == row.Control && GetCursor() == row.Cursor &&
                       Form1->StatusBar1->PanelText() == row.StatusText;
            })) << "expected the pointer's control followed, its cursor " << row.Cursor << " and the hint \""
                << Utf8(row.StatusText) << "\", actual cursor " << GetCursor() << " and \""
                << Utf8(Form1->StatusBar1->PanelText()) << "\"";
            EXPECT_EQ(GetCursor(), row.Cursor) << "cursor (hand " << hand << ", arrow " << arrow << ")";
            EXPECT_EQ(Form1->StatusBar1->PanelText(), row.StatusText) << "main window's status bar";
            // A tool tip comes after the pointer has rested a moment, and
            // goes when it moves off.
            EXPECT_TRUE(PumpUntil([&] { return ShownToolTip(dlg) == row.ToolTip; }))
                << "expected the tool tip \"" << Utf8(row.ToolTip) << "\", actual \"" << Utf8(ShownToolTip(dlg)) << "\"";
            EXPECT_EQ(ShownToolTip(dlg), row.ToolTip) << "tool tip";
            // The sub-headings open links but never change their look, nor
            // light up the addresses beside them.
            for (vcl::TLabel* label : {frmAbout->Label16, frmAbout->Label17})
                EXPECT_PRED_FORMAT2(HasLook, label, kNormal);
            if (row.Control == frmAbout->Label16 || row.Control == frmAbout->Label17) {
                EXPECT_PRED_FORMAT2(HasLook, frmAbout->Label7, kNormal);
                EXPECT_PRED_FORMAT2(HasLook, frmAbout->Label15, kNormal);
            }
        }
        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    });
}

// --------------------------------------------------------------- closing

struct Closer {
    const char* What;
    void (*Do)();
};

POINT CloseBoxOf(HWND hwnd)
{
    // Walk along the title bar from the right until the frame answers that
    // the point is on the close button.
    const RECT r = WindowRect(hwnd);
    const int y = r.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = r.right - 1; x > r.left; --x)
        if (SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
            return {x - 3, y};
    return {-1, -1};
}

const Closer kClosers[] = {
    {"OK clicked with the mouse", [] { ClickAt(CentreOf(frmAbout->Button1->Handle())); }},
    {"OK pressed with Enter", [] { PressKey(VK_RETURN); }},
    {"OK pressed with Space", [] { PressKey(VK_SPACE); }},
    {"OK's BM_CLICK", [] { PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0); }},
    {"close box clicked with the mouse",
     [] {
         const POINT box = CloseBoxOf(frmAbout->Handle());
         if (box.x < 0) {
             ADD_FAILURE() << "no close button found on the title bar";
             return;
         }
         ClickAt(box);
     }},
    {"Close of the system menu",
     [] { PostMessageW(frmAbout->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"Alt+F4 keys",
     [] {
         SendKey(VK_MENU, true);
         PressKey(VK_F4);
         SendKey(VK_MENU, false);
     }},
    // Esc closes it as OK does, as it closes any Windows dialog.
    {"Esc pressed", [] { PressKey(VK_ESCAPE); }},
    {"Esc as the key reaches the focused button, whatever the keyboard",
     [] {
         PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         PostMessageW(GetFocus(), WM_CHAR, 0x1B, 0x00010001);
         PostMessageW(GetFocus(), WM_KEYUP, VK_ESCAPE, 0xC0010001);
     }},
};

void PrintTo(const Closer& c, std::ostream* os)
{
    *os << c.What;
}

class AboutClosing : public AboutDialog, public ::testing::WithParamInterface<Closer> {};

TEST_P(AboutClosing, HidesTheDialogReturnsCancelAndGivesTheMainWindowBackUnchanged)
{
    const Closer& closer = GetParam();
    const HWND dlg = frmAbout->Handle();
    const HWND main = Form1->Handle();
    const std::wstring distance = Form1->Label4->Caption();
    ASSERT_EQ(GetActiveWindow(), main);

    bool mainEnabledWhileOpen = true;
    HWND activeWhileOpen = nullptr;
    HWND focusWhileOpen = nullptr;
    const TModalResult result = ShowModalWhile([&] {
        mainEnabledWhileOpen = IsWindowEnabled(main) != FALSE;
        activeWhileOpen = GetActiveWindow();
        focusWhileOpen = GetFocus();
        closer.Do();
    });

    EXPECT_FALSE(mainEnabledWhileOpen) << "the main window takes no input while the dialog is open";
    EXPECT_EQ(activeWhileOpen, dlg) << "active window while open (dialog " << dlg << ")";
    EXPECT_EQ(focusWhileOpen, frmAbout->Button1->Handle()) << "OK has the focus when the dialog opens";

    EXPECT_EQ(result, vcl::mrCancel) << "ShowModal's result";
    EXPECT_TRUE(IsWindow(dlg)) << "closing hides the dialog, it does not destroy it";
    EXPECT_EQ(frmAbout->Handle(), dlg) << "the same dialog window lives on";
    EXPECT_FALSE(IsWindowVisible(dlg)) << "dialog hidden";
    EXPECT_TRUE(IsWindowEnabled(main)) << "main window enabled again";
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GetActiveWindow(), main) << "main window " << main << " active again";
    EXPECT_EQ(vcl::Screen->ActiveForm(), static_cast<vcl::TForm*>(Form1));
    EXPECT_EQ(mainActivations, 0) << "returning from the dialog is no new activation of the main window";
    EXPECT_EQ(Form1->Label4->Caption(), distance);
    EXPECT_FALSE(vcl::Application->Terminated()) << "closing the dialog must not end the program";
    EXPECT_TRUE(platform.Calls.empty()) << "closing shows or opens nothing";

    // The same dialog opens again, as good as new.
    bool openAgain = false;
    EXPECT_EQ(ShowModalWhile([&] {
                  openAgain = IsWindowVisible(dlg) && GetFocus() == frmAbout->Button1->Handle();
                  PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
              }),
              vcl::mrCancel);
    EXPECT_TRUE(openAgain) << "the dialog shows again with the focus on OK";
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutClosing, ::testing::ValuesIn(kClosers), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.What; *p; ++p)
        if (isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
});

// ------------------------------------------------------------- placement

struct Placement {
    const char* Name;
    const char* What;
    POINT Main; // where the main window is moved before the first showing
};

void PrintTo(const Placement& p, std::ostream* os)
{
    *os << p.What << ", main window at " << Describe(p.Main);
}

class AboutPlacement : public AboutDialog, public ::testing::WithParamInterface<Placement> {};

TEST_P(AboutPlacement, FirstCentredOnTheMainWindowThenWhereTheUserLeftIt)
{
    const Placement& p = GetParam();
    const HWND main = Form1->Handle();
    const HWND dlg = frmAbout->Handle();
    SetWindowPos(main, nullptr, p.Main.x, p.Main.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return WindowAt(main, p.Main); }))
        << "the main window could not be moved to " << Describe(p.Main);

    const RECT m = WindowRect(main);
    ASSERT_EQ(m.left, p.Main.x) << "the main window could not be moved there";
    ASSERT_EQ(m.top, p.Main.y) << "the main window could not be moved there";
    const RECT d0 = WindowRect(dlg);
    const int dw = d0.right - d0.left;
    const int dh = d0.bottom - d0.top;
    // Halves round toward zero; a negative place becomes 0.
    const int halfW = ((m.right - m.left) - dw) / 2;
    const int halfH = ((m.bottom - m.top) - dh) / 2;
    const POINT expectedFirst{std::max(0L, m.left + halfW), std::max(0L, m.top + halfH)};

    const POINT moved{123, 77};
    POINT first{};
    OpenFromMenuWhile({[&] {
        const RECT r = WindowRect(dlg);
        first = {r.left, r.top};
        // The user drags the dialog somewhere else, then closes it.
        SetWindowPos(dlg, nullptr, moved.x, moved.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_TRUE(PumpUntil([&] { return WindowAt(dlg, moved); })) << "the dialog could not be moved";
        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    }});
    EXPECT_EQ(Describe(first), Describe(expectedFirst))
        << p.What << ": first showing, main window at " << Describe({m.left, m.top}) << " size "
        << (m.right - m.left) << "x" << (m.bottom - m.top) << ", dialog " << dw << "x" << dh;

    // The main window moves on; the dialog comes back where it was left.
    SetWindowPos(main, nullptr, 300, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return WindowAt(main, {300, 260}); })) << "the main window could not be moved";
    POINT second{};
    EXPECT_EQ(ShowModalWhile([&] {
                  const RECT r = WindowRect(dlg);
                  second = {r.left, r.top};
                  PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
              }),
              vcl::mrCancel);
    EXPECT_EQ(Describe(second), Describe(moved)) << "later showing: where the user left it";
    EXPECT_EQ(mainActivations, 0);
}

INSTANTIATE_TEST_SUITE_P(MainWindowAt, AboutPlacement,
                         ::testing::Values(Placement{"BothHalvesNegative", "both halves negative", {-200, -200}},
                                           Placement{"JustInsideTheCorner", "just inside the corner", {5, 3}},
                                           Placement{"LeftNegativeOnly", "left negative only", {-150, 300}},
                                           Placement{"WellInsideTheScreen", "well inside the screen", {401, 300}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ separator

struct SeparatorCase {
    const char* Name;
    UINT Dpi;
    bool Themed; // made with version 6 of the common controls, as Ranvik.exe's manifest asks
};

void PrintTo(const SeparatorCase& c, std::ostream* os)
{
    *os << c.Name;
}

class AboutSeparator : public AboutDialog, public ::testing::WithParamInterface<SeparatorCase> {};

// A system colour as a 32-bit DIB pixel.
DWORD Pixel(int sysColor)
{
    const COLORREF c = GetSysColor(sysColor);
    return (static_cast<DWORD>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// One letter for each pixel: F the face, S the shadow, H the highlight, ?
// anything else.
char Letter(DWORD px)
{
    return px == Pixel(COLOR_BTNSHADOW) ? 'S' : px == Pixel(COLOR_BTNHIGHLIGHT) ? 'H' : px == Pixel(COLOR_BTNFACE) ? 'F' : '?';
}

// "FFFSS" as "F3 S2": a row of pixels in a line that a failure can show.
std::string Runs(const std::string& letters)
{
    std::string runs;
    for (std::size_t i = 0; i < letters.size();) {
        std::size_t j = i;
        while (j < letters.size() && letters[j] == letters[i])
            ++j;
        runs += (runs.empty() ? "" : " ") + std::string(1, letters[i]) + std::to_string(j - i);
        i = j;
    }
    return runs;
}

// The caption-less group box between the licence row and the legal warning
// is a separator: one etched line (shadow over highlight) across its whole
// width, in the middle of its height. Read from the screen as the user sees
// it, down its middle column and along the line's two rows.
TEST_P(AboutSeparator, IsAnEtchedLineAcrossTheMiddleOfTheGroupBox)
{
    const SeparatorCase& c = GetParam();
    if (c.Themed) {
        // The dialog's windows are made under the program's manifest, so its
        // controls are the themed ones of version 6 of the common controls.
        ACTCTXW context{};
        context.cbSize = sizeof context;
        context.lpSource = L"" TEEKAJA_SOURCE_DIR "/resources/Ranvik.manifest";
        const HANDLE actCtx = CreateActCtxW(&context);
        ASSERT_NE(actCtx, INVALID_HANDLE_VALUE) << "no activation context, error " << GetLastError();
        ULONG_PTR cookie = 0;
        ASSERT_TRUE(ActivateActCtx(actCtx, &cookie));
        frmAbout->HandleNeeded();
        DeactivateActCtx(0, cookie);
        ReleaseActCtx(actCtx);
    }
    const HWND dlg = frmAbout->Handle();
    if (GetDpiForWindow(dlg) != c.Dpi) {
        RECT suggested = WindowRect(dlg);
        SendMessageW(dlg, WM_DPICHANGED, MAKEWPARAM(c.Dpi, c.Dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    const HWND box = frmAbout->GroupBox1->Handle();
    std::string column, shadowRow, highlightRow, expectedColumn;
    int height = 0;
    ShowModalWhile([&] {
        const RECT r = WindowRect(box);
        height = r.bottom - r.top;
        const int width = r.right - r.left;
        const std::vector<DWORD> pixels = test_process::ScreenPixels(r);
        for (int y = 0; y < height; ++y)
            column += Letter(pixels[y * width + width / 2]);
        // The etched line's two rows, shadow above highlight, in the middle.
        const int line = height / 2 - 1;
        for (int x = 0; x < width; ++x) {
            shadowRow += Letter(pixels[line * width + x]);
            highlightRow += Letter(pixels[(line + 1) * width + x]);
        }
        expectedColumn = std::string(line, 'F') + "SH" + std::string(height - line - 2, 'F');
        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(height, MulDiv(8, static_cast<int>(c.Dpi), 96)) << c.Name << ": the group box's height";
    EXPECT_EQ(column, expectedColumn) << c.Name << ": down the middle, top to bottom (F face, S shadow, H highlight)";
    EXPECT_EQ(Runs(shadowRow), Runs(std::string(shadowRow.size(), 'S')))
        << c.Name << ": the line's upper row, left to right";
    EXPECT_EQ(Runs(highlightRow), Runs(std::string(highlightRow.size(), 'H'))) << c.Name << ": the line's lower row";
}

INSTANTIATE_TEST_SUITE_P(Looks, AboutSeparator,
                         ::testing::Values(SeparatorCase{"Classic96", 96, false}, SeparatorCase{"Classic144", 144, false},
                                           SeparatorCase{"Themed96", 96, true}, SeparatorCase{"Themed144", 144, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------- keyboard

// The screen's pixels of a control as the user sees them.
std::vector<DWORD> PixelsOf(HWND hwnd)
{
    return test_process::ScreenPixels(WindowRect(hwnd));
}

// Where two pictures of the same control differ: "none", or how many pixels
// and how many of them lie off its outer edge (a focus rectangle changes
// only the edge).
struct Change {
    int Pixels = 0;
    int OffTheEdge = 0;
};

Change ChangeOf(HWND hwnd, const std::vector<DWORD>& before, const std::vector<DWORD>& after)
{
    const RECT r = WindowRect(hwnd);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    Change change;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            if (i >= before.size() || i >= after.size() || before[i] == after[i])
                continue;
            ++change.Pixels;
            if (x != 0 && y != 0 && x != width - 1 && y != height - 1)
                ++change.OffTheEdge;
        }
    return change;
}

// Tab walks from OK to the mail link, the home-page link and back to OK
// (Shift+Tab the other way); the link with the focus shows a focus
// rectangle on its edge and nothing else changes on it; Enter or Space on
// it opens its link, and Esc still closes the dialog from there.
TEST_F(AboutDialog, TabReachesEachLinkAfterOkShowsItsFocusAndEnterOrSpaceOpensIt)
{
    vcl::Application->SetTitle(L"Tee kaja");
    const HWND ok = frmAbout->Button1->Handle();
    const HWND mail = frmAbout->Label7->Handle();
    const HWND web = frmAbout->Label15->Handle();
    auto name = [&](HWND w) -> std::string {
        return w == ok ? "OK" : w == mail ? "Label7, the e-mail address" : w == web ? "Label15, the home page"
                                                                                    : "another window";
    };
    struct Step {
        const char* Keys;
        std::vector<WORD> Chord;
        HWND Focus;        // after the keys
        std::wstring Link; // handed to the shell, or none
        int Show;
    };
    const std::vector<WORD> tab{VK_TAB}, back{VK_SHIFT, VK_TAB}, enter{VK_RETURN}, space{VK_SPACE};
    const Step steps[] = {
        {"Tab", tab, mail, L"", 0},
        {"Enter", enter, mail, MailLink(L"Tee kaja"), SW_SHOWNORMAL},
        {"Space", space, mail, MailLink(L"Tee kaja"), SW_SHOWNORMAL},
        {"Tab", tab, web, L"", 0},
        {"Enter", enter, web, WebLink(L"Tee kaja"), SW_SHOWMAXIMIZED},
        {"Space", space, web, WebLink(L"Tee kaja"), SW_SHOWMAXIMIZED},
        {"Tab", tab, ok, L"", 0},
        {"Shift+Tab", back, web, L"", 0},
        {"Shift+Tab", back, mail, L"", 0},
        {"Shift+Tab", back, ok, L"", 0},
        {"Tab", tab, mail, L"", 0},
    };
    HWND focusAtOpen = nullptr;
    bool openAfterSteps = false;

    const TModalResult result = ShowModalWhile({[&] {
        focusAtOpen = GetFocus();
        const std::vector<DWORD> plainMail = PixelsOf(mail);
        const std::vector<DWORD> plainWeb = PixelsOf(web);
        for (std::size_t n = 0; n < std::size(steps); ++n) {
            const Step& step = steps[n];
            SCOPED_TRACE("step " + std::to_string(n + 1) + ": " + step.Keys + " to " + name(step.Focus));
            const std::size_t before = platform.Calls.size();
            const std::size_t expectedCalls = before + (step.Link.empty() ? 0 : 1);
            test_gui::Chord(step.Chord);
            EXPECT_TRUE(PumpUntil([&] { return GetFocus() == step.Focus && platform.Calls.size() >= expectedCalls; }))
                << "the focus never came to " << name(step.Focus) << " with " << expectedCalls << " hand-overs";
            EXPECT_EQ(name(GetFocus()), name(step.Focus)) << "the focus";
            ASSERT_EQ(platform.Calls.size(), expectedCalls) << "hand-overs to the shell";
            if (!step.Link.empty())
                ExpectShellCall(platform.Calls.back(), step.Link, step.Show, step.Keys);
            // Once painted: the focus rectangle on the edge of the focused
            // link, and nothing on the other.
            for (const auto& [link, plain] : {std::pair{mail, &plainMail}, std::pair{web, &plainWeb}}) {
                const bool focused = link == step.Focus;
                EXPECT_TRUE(PumpUntil([&] { return (ChangeOf(link, *plain, PixelsOf(link)).Pixels > 0) == focused; }))
                    << name(link) << (focused ? ": no focus rectangle came" : ": its focus rectangle stayed");
                const Change change = ChangeOf(link, *plain, PixelsOf(link));
                EXPECT_EQ(change.Pixels > 0, focused)
                    << name(link) << ": " << change.Pixels << " pixels changed, expected "
                    << (focused ? "a focus rectangle" : "none");
                EXPECT_EQ(change.OffTheEdge, 0) << name(link) << ": pixels changed inside the edge";
            }
            EXPECT_PRED_FORMAT2(HasLook, frmAbout->Label7, kNormal) << "the focus is no hover";
            EXPECT_PRED_FORMAT2(HasLook, frmAbout->Label15, kNormal) << "the focus is no hover";
        }
        openAfterSteps = IsWindowVisible(frmAbout->Handle()) != FALSE;
    }, [] { PressKey(VK_ESCAPE); }});

    EXPECT_EQ(name(focusAtOpen), "OK") << "the focus when the dialog opens";
    EXPECT_TRUE(openAfterSteps) << "the links leave the dialog open";
    EXPECT_EQ(result, vcl::mrCancel) << "Esc from a link closes the dialog as OK does";
    EXPECT_FALSE(IsWindowVisible(frmAbout->Handle()));
}

// A focused link repainted in part (another window uncovering half of it,
// say) still shows its whole focus rectangle: the part repainted gets it
// again, and the part left alone keeps it.
TEST_F(AboutDialog, AFocusedLinkRepaintedInPartKeepsItsWholeFocusRectangle)
{
    ShowModalWhile([&] {
        for (vcl::TLabel* label : {frmAbout->Label7, frmAbout->Label15}) {
            const HWND link = label->Handle();
            RECT client{};
            GetClientRect(link, &client);
            const int w = client.right, h = client.bottom;
            const auto painted = [&] { return !GetUpdateRect(link, nullptr, FALSE); };
            const std::vector<DWORD> plain = PixelsOf(link);
            label->SetFocus();
            ASSERT_TRUE(PumpUntil([&] { return GetFocus() == link && painted(); })) << "never focused and painted";
            ASSERT_TRUE(PumpUntilSettled());
            const std::vector<DWORD> focused = PixelsOf(link);
            const Change rectangle = ChangeOf(link, plain, focused);
            ASSERT_GT(rectangle.Pixels, 0) << Utf8(label->Name()) << ": no focus rectangle to begin with";
            const struct {
                const char* What;
                RECT Part;
            } parts[] = {
                {"left half", {0, 0, w / 2, h}},
                {"right half", {w / 2, 0, w, h}},
                {"top half", {0, 0, w, h / 2}},
                {"a strip in the middle", {w / 3, 0, 2 * w / 3, h}},
            };
            for (const auto& part : parts) {
                SCOPED_TRACE(Utf8(label->Name()) + ", " + part.What + " repainted");
                InvalidateRect(link, &part.Part, TRUE);
                ASSERT_TRUE(PumpUntil(painted)) << "never painted again";
                ASSERT_TRUE(PumpUntilSettled());
                const Change change = ChangeOf(link, focused, PixelsOf(link));
                EXPECT_EQ(change.Pixels, 0) << "pixels that differ from the link as focused, whole: " << change.Pixels
                                            << " (its focus rectangle is " << rectangle.Pixels << " pixels)";
            }
        }
        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    });
}

// A key held down repeats: Windows sends WM_KEYDOWN again and again, each
// repeat marked by bit 30 of lParam (the key was down already). Holding
// Enter or Space on a link opens it once, not once for every repeat.
TEST_F(AboutDialog, HoldingEnterOrSpaceOnALinkOpensItOnce)
{
    // lParam of a key message: repeat count 1, the key's scan code, and for
    // a repeat the bit that says the key was down before.
    auto keyParam = [](WORD vk, bool repeat, bool up) {
        LPARAM p = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
        if (repeat || up)
            p |= LPARAM{1} << 30;
        if (up)
            p |= LPARAM{1} << 31;
        return p;
    };
    ShowModalWhile([&] {
        const struct {
            const char* What;
            vcl::TLabel* Link;
            WORD Key;
            std::wstring Expected;
            int Show;
        } cases[] = {
            {"Enter held on the mail link", frmAbout->Label7, VK_RETURN, MailLink(L"Teekaja"), SW_SHOWNORMAL},
            {"Space held on the mail link", frmAbout->Label7, VK_SPACE, MailLink(L"Teekaja"), SW_SHOWNORMAL},
            {"Enter held on the home-page link", frmAbout->Label15, VK_RETURN, WebLink(L"Teekaja"), SW_SHOWMAXIMIZED},
            {"Space held on the home-page link", frmAbout->Label15, VK_SPACE, WebLink(L"Teekaja"), SW_SHOWMAXIMIZED},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.What);
            const HWND link = c.Link->Handle();
            c.Link->SetFocus();
            ASSERT_TRUE(PumpUntil([&] { return GetFocus() == link; })) << "the link never had the focus";
            ASSERT_TRUE(PumpUntilSettled()) << "the focus change's messages never ran out";
            platform.Calls.clear();
            // Pressed, held through three repeats, let go.
            PostMessageW(link, WM_KEYDOWN, c.Key, keyParam(c.Key, false, false));
            for (int i = 0; i < 3; ++i)
                PostMessageW(link, WM_KEYDOWN, c.Key, keyParam(c.Key, true, false));
            PostMessageW(link, WM_KEYUP, c.Key, keyParam(c.Key, false, true));
            ASSERT_TRUE(PumpUntilSettled()) << "the key messages were never all handled";
            std::string calls;
            for (const RecordedCall& call : platform.Calls)
                calls += " " + call.Kind + " \"" + Utf8(call.Text) + "\"";
            EXPECT_EQ(platform.Calls.size(), 1u) << "hand-overs to the shell for one press and three repeats:" << calls;
            if (!platform.Calls.empty())
                ExpectShellCall(platform.Calls[0], c.Expected, c.Show, c.What);
        }
        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    });
}

// ------------------------------------------------------ hover on screen

// RGB(0, 0, 157), a link's colour under the pointer, as a screen pixel.
constexpr DWORD kLitPixel = 0x00009D;

// How many pixels of the label show the lit colour, and the most in one row
// (its underline spans the text).
struct LitPixels {
    int All = 0;
    int MostInARow = 0;
    int Width = 0;
};

LitPixels LitPixelsOf(vcl::TLabel* label)
{
    const RECT r = WindowRect(label->Handle());
    const std::vector<DWORD> pixels = test_process::ScreenPixels(r);
    LitPixels lit;
    lit.Width = r.right - r.left;
    for (int y = 0; y < r.bottom - r.top; ++y) {
        int row = 0;
        for (int x = 0; x < lit.Width; ++x)
            row += pixels[static_cast<std::size_t>(y * lit.Width + x)] == kLitPixel ? 1 : 0;
        lit.All += row;
        lit.MostInARow = std::max(lit.MostInARow, row);
    }
    return lit;
}

bool ShowsLit(const LitPixels& lit)
{
    return lit.MostInARow * 2 >= lit.Width;
}

// What the user sees, not only what the font says: each address is painted
// again in its lit colour, underlined, as the pointer comes onto it, and
// plain once it leaves, with nothing else repainting it meanwhile.
TEST_F(AboutDialog, AddressesArePaintedLitUnderThePointerAndPlainOnceItLeaves)
{
    const POINT background = CentreOf(frmAbout->Label5->Handle()); // a plain heading
    ShowModalWhile([&] {
        for (vcl::TLabel* label : {frmAbout->Label7, frmAbout->Label15}) {
            SCOPED_TRACE(Utf8(label->Name()));
            const LitPixels before = LitPixelsOf(label);
            EXPECT_EQ(before.All, 0) << "lit pixels before the pointer came";

            MoveMouseTo(CentreOf(label->Handle()));
            EXPECT_TRUE(PumpUntil([&] { return LookOf(label).Color == kLit.Color && ShowsLit(LitPixelsOf(label)); }))
                << "never painted lit with the pointer on it";
            const LitPixels on = LitPixelsOf(label);
            EXPECT_TRUE(ShowsLit(on)) << "pointer on it: at most " << on.MostInARow << " lit pixels in a row of "
                                      << on.Width << " (an underline spans at least half), " << on.All << " in all";

            MoveMouseTo(background);
            EXPECT_TRUE(PumpUntil([&] { return LookOf(label).Color == kNormal.Color && LitPixelsOf(label).All == 0; }))
                << "never painted plain again once the pointer left";
            const LitPixels off = LitPixelsOf(label);
            EXPECT_EQ(off.All, 0) << "pointer moved off: lit pixels left, at most " << off.MostInARow << " in a row";
        }
        PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
    });
}

// ------------------------------------------------- a monitor unplugged

// A dialog left where no monitor is any more (the one it was on was
// unplugged while it was closed) comes back centred on the main window, as
// at its first showing, instead of opening out of sight.
TEST_F(AboutDialog, ADialogLeftOnAMonitorThatIsGoneComesBackOnTheMainWindow)
{
    const HWND main = Form1->Handle();
    const HWND dlg = frmAbout->Handle();
    SetWindowPos(main, nullptr, 401, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_EQ(WindowRect(main).left, 401) << "the main window could not be moved there";
    // Opens the dialog, notes where it is, and closes it with OK.
    auto opensAt = [&] {
        RECT r{};
        const TModalResult result = ShowModalWhile([&] {
            r = WindowRect(dlg);
            PostMessageW(frmAbout->Button1->Handle(), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(result, vcl::mrCancel);
        return POINT{r.left, r.top};
    };
    const POINT first = opensAt();

    const struct {
        const char* What;
        POINT LeftAt;
        bool Kept;
    } cases[] = {
        {"left on the screen", {123, 77}, true},
        {"left partly off the screen", {-100, 40}, true},
        {"left where no monitor is", {-5000, -4000}, false},
        {"left far right of every monitor", {GetSystemMetrics(SM_CXVIRTUALSCREEN) + 500, 100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetWindowPos(dlg, nullptr, c.LeftAt.x, c.LeftAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT left = WindowRect(dlg);
        ASSERT_EQ(Describe({left.left, left.top}), Describe(c.LeftAt)) << "the closed dialog could not be put there";
        const POINT shown = opensAt();
        const POINT expected = c.Kept ? c.LeftAt : first;
        EXPECT_EQ(Describe(shown), Describe(expected))
            << (c.Kept ? "shown again where it was left" : "brought back centred on the main window");
    }
    EXPECT_EQ(mainActivations, 0);
}

// ----------------------------------------------------------------- version

// The version the dialog names is the one the program file carries.
TEST_F(AboutDialog, NamesTheVersionOfTheProgramFile)
{
    // The build's path, on the drive Wine maps the root of the host to.
    std::wstring program = L"Z:" RANVIK_EXE;
    std::replace(program.begin(), program.end(), L'/', L'\\');
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version resource in " << RANVIK_EXE;
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::wstring expected = L"Versioon " + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                  std::to_wstring(LOWORD(fixed->dwFileVersionMS));
    EXPECT_EQ(WindowText(frmAbout->Label4->Handle()), expected)
        << "shown \"" << Utf8(WindowText(frmAbout->Label4->Handle())) << "\", the file's version is \""
        << Utf8(expected) << "\"";
}

} // namespace
