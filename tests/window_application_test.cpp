// The application object: a handler that fails is shown in the standard
// error box and the program goes on, whether the handler ran at start-up
// (a window's creation), from the message loop's idle pass (the pointer
// entering and leaving controls) or inside a modal loop (a close query).
#include "program_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "process_support.h"

namespace {

constexpr vcl::TFontDesc kFont{L"MS Sans Serif", -11, 0, vcl::clWindowText, DEFAULT_CHARSET};
constexpr vcl::TFormDecl kLayout{
    .Name = L"Broken",
    .Caption = L"Broken",
    .BorderStyle = vcl::TBorderStyle::bsSingle,
    .BorderIcons = vcl::biSystemMenu,
    .ClientWidth = 100,
    .ClientHeight = 50,
    .Color = vcl::clBtnFace,
    .Font = &kFont,
    .Position = vcl::TPosition::poDesktopCenter,
    .Controls = {},
};

class FailingOnCreate : public vcl::TForm {
public:
    FailingOnCreate() : TForm(kLayout)
    {
        OnCreate = [](vcl::TObject*) { throw vcl::Exception(L"Die Einstellungen sind kaputt"); };
    }
};

// A form that cannot be made: its constructor fails once its window exists.
class FailingToMake : public vcl::TForm {
public:
    FailingToMake() : TForm(kLayout) { throw vcl::Exception(L"Das Fenster ist kaputt"); }
};

constexpr vcl::TControlDecl kLabels[] = {
    {.Kind = vcl::TControlKind::Label, .Name = L"Label1", .Parent = nullptr, .Bounds = {10, 10, 120, 30},
     .Caption = L"one"},
    {.Kind = vcl::TControlKind::Label, .Name = L"Label2", .Parent = nullptr, .Bounds = {10, 60, 120, 30},
     .Caption = L"two"},
};
constexpr vcl::TFormDecl kLabelsLayout{
    .Name = L"Labels",
    .Caption = L"Labels",
    .BorderStyle = vcl::TBorderStyle::bsSingle,
    .BorderIcons = vcl::biSystemMenu,
    .ClientWidth = 140,
    .ClientHeight = 100,
    .Color = vcl::clBtnFace,
    .Font = &kFont,
    .Position = vcl::TPosition::poDesktopCenter,
    .Controls = kLabels,
};

class Labels : public vcl::TForm {
public:
    Labels() : TForm(kLabelsLayout) {}
};

// Wiring checked against a layout with a third label, for a form built from
// the layout with two: it compiles, and can only fail when the form is made.
constexpr vcl::TControlDecl kThreeLabels[] = {kLabels[0], kLabels[1],
    {.Kind = vcl::TControlKind::Label, .Name = L"Label3", .Parent = nullptr, .Bounds = {10, 90, 120, 30},
     .Cursor = vcl::TCursor::crHandPoint}};
constexpr vcl::TFormDecl kThreeLabelsLayout = [] {
    vcl::TFormDecl layout = kLabelsLayout;
    layout.Controls = kThreeLabels;
    return layout;
}();

class WiredToAnotherLayout : public vcl::TForm {
public:
    WiredToAnotherLayout() : TForm(kLabelsLayout) { BindEvents<kEvents>(*this); }
    void Label3Click(vcl::TObject*) {}

private:
    static constexpr vcl::TEventBinding<WiredToAnotherLayout, kThreeLabelsLayout> kEvents[] = {
        {L"Label3", vcl::TEvent::OnClick, &WiredToAnotherLayout::Label3Click}};
};

constexpr vcl::TFormDecl kDialogLayout{
    .Name = L"Dialog",
    .Caption = L"Dialog",
    .BorderStyle = vcl::TBorderStyle::bsDialog,
    .BorderIcons = vcl::biSystemMenu,
    .ClientWidth = 100,
    .ClientHeight = 50,
    .Color = vcl::clBtnFace,
    .Font = &kFont,
    .Position = vcl::TPosition::poOwnerFormCenter,
    .Controls = {},
};

class Dialog : public vcl::TForm {
public:
    Dialog() : TForm(kDialogLayout) {}
};

// A place on no window of the program.
POINT Nowhere()
{
    return {GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2};
}

// Shows the form, and waits for it to be the active window and for what
// its showing set going to be handled.
::testing::AssertionResult ShowAndWait(vcl::TForm* form)
{
    form->Show(SW_SHOWNORMAL);
    const HWND hwnd = form->Handle();
    if (!test_gui::PumpUntil([hwnd] { return IsWindowVisible(hwnd) && GetActiveWindow() == hwnd; }))
        return ::testing::AssertionFailure() << "expected " << hwnd << " shown and active, actual: "
                                             << (IsWindowVisible(hwnd) ? "shown" : "hidden") << ", active "
                                             << GetActiveWindow();
    if (!test_gui::PumpUntilSettled())
        return ::testing::AssertionFailure() << "the messages of the showing never ran out";
    return ::testing::AssertionSuccess();
}

class Application : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        test_gui::MoveMouseTo(Nowhere());
    }

    void TearDown() override
    {
        test_gui::MoveMouseTo(Nowhere());
        ProgramFixture::TearDown();
    }

    // A fresh application object, as a new run of a program has.
    void RestartApplication()
    {
        ProgramFixture::TearDown();
        DropQuitMessage();
        ProgramFixture::SetUp();
        platform.Calls.clear();
    }

    std::vector<std::wstring> ErrorBoxes() const
    {
        std::vector<std::wstring> texts;
        for (const RecordedCall& box : platform.Of("MessageBox")) {
            EXPECT_EQ(box.Type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << test_gui::Utf8(box.Text);
            texts.push_back(box.Text);
        }
        return texts;
    }
};

TEST_F(Application, AFailingCreateHandlerIsReportedAndStartUpGoesOn)
{
    FailingOnCreate* broken = nullptr;
    vcl::Application->CreateForm(broken);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(vcl::Application->MainForm(), broken) << "the first form is the main form all the same";

    const auto boxes = platform.Of("MessageBox");
    ASSERT_EQ(boxes.size(), 1u) << "one error box";
    EXPECT_EQ(boxes[0].Text, L"Die Einstellungen sind kaputt");
    EXPECT_EQ(boxes[0].Caption, L"Teekaja") << "captioned with the application title";
    EXPECT_EQ(boxes[0].Type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    // And the program goes on: the next form is made, and the main form shows.
    vcl::Application->CreateForm(frmAbout);
    ASSERT_NE(frmAbout, nullptr);
    broken->Show(SW_SHOWNORMAL);
    EXPECT_TRUE(test_gui::PumpUntil([broken] { return broken->Visible(); })) << "the main form did not show";
    EXPECT_TRUE(broken->Visible());
}

// A form that cannot be made ends start-up as the program's own failure:
// reported in the error box, no form made after it, nothing shown, and an
// exit code that says so. Whether it is the first form or a later one, and
// whatever failed: when it is the event wiring, the box names the component
// and the event.
TEST_F(Application, AFormThatCannotBeMadeIsReportedAndEndsStartUpWithTheFailureCode)
{
    struct {
        const char* name;
        std::function<void()> makeForms; // as a program's main block would
        std::size_t formsMade;
        const wchar_t* message;
    } const cases[] = {
        {"the main form",
         [] {
             FailingToMake* broken = nullptr;
             vcl::Application->CreateForm(broken);
             EXPECT_EQ(broken, nullptr) << "a reference to a form that does not exist";
             Labels* next = nullptr;
             vcl::Application->CreateForm(next);
             EXPECT_EQ(next, nullptr) << "a form made after start-up failed";
         },
         0, L"Das Fenster ist kaputt"},
        {"a form after the main form",
         [] {
             Labels* main = nullptr;
             vcl::Application->CreateForm(main);
             FailingToMake* broken = nullptr;
             vcl::Application->CreateForm(broken);
             EXPECT_EQ(broken, nullptr) << "a reference to a form that does not exist";
         },
         1, L"Das Fenster ist kaputt"},
        {"a form whose event wiring does not fit the layout it is built from",
         [] {
             WiredToAnotherLayout* broken = nullptr;
             vcl::Application->CreateForm(broken);
             EXPECT_EQ(broken, nullptr) << "a reference to a form that does not exist";
         },
         0, L"The event wiring of Labels cannot bind Label3.OnClick: the form has no component of that name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartApplication();
        c.makeForms();
        const std::vector<std::wstring> expected = {c.message};
        EXPECT_EQ(ErrorBoxes(), expected);
        for (const RecordedCall& box : platform.Of("MessageBox"))
            EXPECT_EQ(box.Caption, L"Teekaja") << "captioned with the application title";
        EXPECT_EQ(vcl::Application->Forms().size(), c.formsMade);

        vcl::Application->Run(); // returns at once: a loop would wait here for ever
        EXPECT_TRUE(vcl::Application->Terminated());
        for (HWND w : ThreadWindows())
            EXPECT_FALSE(IsWindowVisible(w)) << "a window shows: \"" << test_gui::Utf8(test_process::WindowText(w))
                                             << "\"";
        EXPECT_EQ(vcl::Application->ExitCode(), vcl::TApplication::ExitStartupFailed);
        EXPECT_NE(vcl::Application->ExitCode(), 0) << "the exit code must say that start-up failed";
    }
}

TEST_F(Application, AFailingMouseHandlerIsReportedAndTheLoopGoesOn)
{
    Labels* form = nullptr;
    vcl::Application->CreateForm(form);
    auto* failing = form->Component<vcl::TLabel>(L"Label1");
    auto* other = form->Component<vcl::TLabel>(L"Label2");
    failing->OnMouseEnter = [](vcl::TObject*) { throw vcl::Exception(L"enter failed"); };
    failing->OnMouseLeave = [](vcl::TObject*) { throw vcl::Exception(L"leave failed"); };
    int otherEntered = 0;
    other->OnMouseEnter = [&](vcl::TObject*) { ++otherEntered; };
    ASSERT_TRUE(ShowAndWait(form));

    test_gui::MoveMouseTo(test_gui::CentreOf(failing->Handle()));
    EXPECT_TRUE(test_gui::PumpUntil([&] { return ErrorBoxes().size() == 1; })) << "no error box for the failed enter";
    test_gui::MoveMouseTo(test_gui::CentreOf(other->Handle()));
    EXPECT_TRUE(test_gui::PumpUntil([&] { return otherEntered == 1; }))
        << "the next control never heard the pointer come";

    const std::vector<std::wstring> expected = {L"enter failed", L"leave failed"};
    EXPECT_EQ(ErrorBoxes(), expected);
    EXPECT_FALSE(vcl::Application->Terminated());
    EXPECT_TRUE(form->Visible());
}

// A control with a leave event has the loop ask to hear when the pointer
// leaves it (under Wine that is a timer that wakes the loop until the leave
// comes); once the pointer is over a control without one, nothing is asked,
// also where both lie in the same window, as labels do in their form.
TEST_F(Application, LeaveTrackingEndsWhenThePointerMovesOnToAControlWithoutALeaveEvent)
{
    Labels* form = nullptr;
    vcl::Application->CreateForm(form);
    auto* tracked = form->Component<vcl::TLabel>(L"Label1");
    auto* plain = form->Component<vcl::TLabel>(L"Label2");
    int left = 0;
    tracked->OnMouseLeave = [&](vcl::TObject*) { ++left; };
    ASSERT_TRUE(ShowAndWait(form));

    test_gui::MoveMouseTo(test_gui::CentreOf(tracked->Handle()));
    ASSERT_TRUE(test_gui::PumpUntil([&] { return vcl::Application->MouseControl() == tracked; }));
    test_gui::MoveMouseTo(test_gui::CentreOf(plain->Handle()));
    ASSERT_TRUE(test_gui::PumpUntil([&] { return vcl::Application->MouseControl() == plain; }));
    EXPECT_TRUE(test_gui::PumpUntil([&] { return left == 1; })) << "expected one leave, actual " << left;
    ASSERT_TRUE(test_gui::PumpUntilSettled());
    EXPECT_EQ(left, 1);
    const QuietSecond quiet = RunTheLoopForAQuietSecond();
    EXPECT_EQ(quiet.wakeUps, 0) << "messages taken:" << quiet.messages;
}

// A close query of a modal form that fails is reported like any other
// failure of a handler, and the form stays open, as a form whose close fails
// does when it is not modal; nothing escapes ShowModal. The next close works,
// and gives the program back as it was.
TEST_F(Application, AFailingCloseQueryOfAModalFormGivesTheProgramBack)
{
    Labels* main = nullptr;
    Dialog* dialog = nullptr;
    vcl::Application->CreateForm(main);
    vcl::Application->CreateForm(dialog);
    ASSERT_TRUE(ShowAndWait(main));
    vcl::TForm* const active = vcl::Screen->ActiveForm();
    int queries = 0;
    bool openAfterTheFailure = false;
    dialog->OnCloseQuery = [&](vcl::TObject*, bool&) {
        if (++queries > 1) {
            openAfterTheFailure = dialog->IsModal() && dialog->Visible();
            return;
        }
        // The next close request, for once the failure is over.
        PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
        throw vcl::Exception(L"close query failed");
    };

    // The close requests are dispatched by the modal loop, as a user's are.
    dialog->HandleNeeded();
    PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
    vcl::TModalResult result = vcl::mrNone;
    EXPECT_NO_THROW(result = dialog->ShowModal());
    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(openAfterTheFailure) << "the failed close query closed the dialog";
    EXPECT_EQ(ErrorBoxes(), std::vector<std::wstring>{L"close query failed"});
    EXPECT_TRUE(IsWindowEnabled(main->Handle())) << "the main window takes no input";
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(vcl::Screen->ActiveForm(), active);

    // Still a dialog like any other: shown and closed again.
    PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog->ShowModal(), vcl::mrCancel);
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(Application, AFailingCloseQueryOfTheMainFormIsReportedAndTheNextCloseWorks)
{
    Labels* main = nullptr;
    vcl::Application->CreateForm(main);
    ASSERT_TRUE(ShowAndWait(main));
    bool fail = true;
    main->OnCloseQuery = [&](vcl::TObject*, bool&) {
        if (fail)
            throw vcl::Exception(L"close query failed");
    };

    EXPECT_EQ(SendMessageW(main->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE)
        << "the session may end all the same";
    SendMessageW(main->Handle(), WM_CLOSE, 0, 0);
    const std::vector<std::wstring> expected = {L"close query failed", L"close query failed"};
    EXPECT_EQ(ErrorBoxes(), expected);
    EXPECT_FALSE(vcl::Application->Terminated());

    fail = false;
    SendMessageW(main->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(vcl::Application->Terminated()) << "a close after the failed ones goes through";
}

} // namespace
