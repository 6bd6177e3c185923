#include "Application.h"

#include <commctrl.h>

#include <utility>

#include "Platform.h"
#include "SysUtils.h"

namespace vcl {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// ------------------------------------------------------------ TApplication

TApplication::TApplication()
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    Application = this;
    Screen = &screen_;
    SetControlHost(this);
}

TApplication::~TApplication()
{
    // The about box is owned by the main form's window: destroy in reverse.
    while (!forms_.empty())
        forms_.pop_back();
    SetControlHost(nullptr);
    Application = nullptr;
    Screen = nullptr;
}

std::vector<TForm*> TApplication::Forms() const
{
    std::vector<TForm*> list;
    for (const auto& f : forms_)
        list.push_back(f.get());
    return list;
}

void TApplication::SetTitle(const std::wstring& title)
{
    title_ = title;
}

TForm* TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm* f = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_ && !f->IsDialog())
        mainForm_ = f;
    return f;
}

void TApplication::RunOnCreate(TForm* form)
{
    // An exception in OnCreate is reported, and start-up goes on.
    try {
        form->DoCreate();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::StartupFailed(std::exception_ptr error)
{
    // Reported before the loop is told to end: a quit message waiting in the
    // queue would close the error box at once.
    HandleException(error);
    startupFailed_ = true;
    Terminate();
}

int TApplication::StartupShowCommand()
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    if (si.dwFlags & STARTF_USESHOWWINDOW)
        return si.wShowWindow;
    return SW_SHOWNORMAL;
}

namespace {

// How the main form is first shown, for the show command the program was
// started with. It is always seen, and active at once unless it was asked to
// be minimised without activation: the form's activation is what fills it
// (a form shown without it shows its design texts until the user clicks it).
int FirstShowCommand(int requested)
{
    switch (requested) {
    case SW_SHOWMAXIMIZED:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        return requested;
    case SW_FORCEMINIMIZE:
        // Meant for another thread's windows; for one's own, a minimise.
        return SW_MINIMIZE;
    default:
        // Hidden (a program started so would have no way to be seen at all),
        // the default, normal, shown, restored, shown without activation, or
        // a number that is no show command.
        return SW_SHOWNORMAL;
    }
}

} // namespace

void TApplication::Run()
{
    if (!mainForm_ || terminated_)
        return;
    mainForm_->Show(FirstShowCommand(StartupShowCommand()));
    while (!terminated_)
        HandleMessage();
}

void TApplication::Terminate()
{
    if (!terminated_)
        PostQuitMessage(0);
    terminated_ = true;
}

bool TApplication::ProcessMessage()
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    switch (msg.message) {
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
        // The leave asked for has come, and with it the end of the tracking.
        if (msg.hwnd == leaveTracked_)
            leaveTracked_ = nullptr;
        [[fallthrough]];
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // Also those for windows of the system's own that the program does
        // not subclass (an open drop-down list), and those for a window that
        // has the mouse captured, which get no WM_SETCURSOR.
        FollowPointer();
        break;
    default:
        break;
    }
    if (!PreTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void TApplication::HandleMessage()
{
    if (!ProcessMessage()) {
        Idle();
        if (!terminated_) {
            ++waits_;
            WaitMessage();
        }
    }
}

// The loop's own calls of handlers (the idle pass, a form's key preview) run
// outside any window procedure: a handler that fails there is reported as
// from any other dispatch, and the program goes on.
template <class F>
void TApplication::Guarded(F f)
{
    try {
        f();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

namespace {

TShiftState KeyShiftState()
{
    // As the keys stood when the message being handled was sent.
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    return shift;
}

} // namespace

bool TApplication::PreTranslate(MSG& msg)
{
    // A form with KeyPreview hears each key before the control that has the
    // focus: a shortcut of the whole form works in any of its controls, also
    // in a drop-down list that is open (the list keeps the focus). A form
    // that is not enabled (behind a modal one) has no focused control.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        TControl* c = TControl::FromHandle(msg.hwnd);
        TForm* form = c ? c->Form() : nullptr;
        if (form && form->KeyPreview() && form->OnKeyDown) {
            WORD key = static_cast<WORD>(msg.wParam);
            const TShiftState shift = KeyShiftState();
            Guarded([&] { form->OnKeyDown(form, key, shift); });
            if (key == 0)
                return true;
        }
    }
    // Esc closes a modal form, as Windows dialogs close on it (its Cancel),
    // unless it closes an open drop-down list of the form first.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        TControl* c = TControl::FromHandle(msg.hwnd);
        TForm* form = c ? c->Form() : nullptr;
        const auto* list = dynamic_cast<TComboBox*>(c);
        if (form && form->IsModal() && !(list && SendMessageW(msg.hwnd, CB_GETDROPPEDSTATE, 0, 0))) {
            Guarded([form] { form->Close(); });
            return true;
        }
    }
    // Tab and Shift+Tab walk the form's tab order, as SelectNext does.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
        if (TControl* c = TControl::FromHandle(msg.hwnd)) {
            if (TForm* form = c->Form()) {
                auto* current = dynamic_cast<TWinControl*>(c);
                form->SelectNext(current ? current : form->ActiveControl(), GetKeyState(VK_SHIFT) >= 0, true);
                return true;
            }
        }
    }
    return false;
}

namespace {

// The control under `pt`: the window there, then down through our own
// children by their rectangles, since labels and group boxes let the mouse
// through to the window below them.
TControl* ControlAt(HWND hwnd, POINT pt)
{
    TControl* c = nullptr;
    for (HWND w = hwnd; w && !c; w = GetAncestor(w, GA_PARENT))
        c = TControl::FromHandle(w);
    if (!c)
        return nullptr;
    if (auto* form = dynamic_cast<TForm*>(c)) {
        RECT client{};
        GetClientRect(form->Handle(), &client);
        MapWindowPoints(form->Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (!PtInRect(&client, pt))
            return form; // title bar, menu bar or frame
    }
    for (;;) {
        auto* parent = dynamic_cast<TWinControl*>(c);
        if (!parent)
            break;
        TControl* hit = nullptr;
        for (TControl* child : parent->Controls()) {
            if (!child->Handle() || !IsWindowVisible(child->Handle()))
                continue;
            RECT r{};
            GetWindowRect(child->Handle(), &r);
            if (PtInRect(&r, pt)) {
                hit = child;
                break;
            }
        }
        if (!hit)
            break;
        c = hit;
    }
    return c;
}

} // namespace

void TApplication::UpdateMouseControl()
{
    POINT pt{};
    GetCursorPos(&pt);
    HWND hwnd = WindowFromPoint(pt);
    TControl* c = ControlAt(hwnd, pt);
    if (c != mouseControl_) {
        // The order is important: the old control hears that it was left
        // before the new one hears that it was entered.
        TControl* old = mouseControl_;
        mouseControl_ = c;
        if (old)
            Guarded([old] { old->MouseLeave(); });
        if (mouseControl_ == c && c)
            Guarded([c] { c->MouseEnter(); });
    }
    // A control with a leave event must hear that the pointer left it also
    // when it goes straight off the program, where no other message of ours
    // would say so: ask for the leave, and for no longer than needed, since
    // Wine then looks at the pointer on a timer (every hover interval) until
    // the leave comes. Without such a control, the pointer leaving the
    // program leaves the last hint standing until the next input, which is
    // all the hint needs. Over a window's frame, title or menu bar it is the
    // non-client area's leave: a client-area leave would come at once there.
    if (c && hwnd && c->OnMouseLeave) {
        RECT client{};
        GetClientRect(hwnd, &client);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        const DWORD area = PtInRect(&client, pt) ? 0 : TME_NONCLIENT;
        if (leaveTracked_ && (leaveTracked_ != hwnd || leaveTrackedArea_ != area))
            CancelLeaveTracking();
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | area, hwnd, 0};
        if (TrackMouseEvent(&tme)) {
            leaveTracked_ = hwnd;
            leaveTrackedArea_ = area;
        }
    } else {
        CancelLeaveTracking();
    }
    std::wstring hint;
    for (TControl* x = c; x; x = x->Parent())
        if (!x->Hint.empty()) {
            hint = x->Hint;
            break;
        }
    SetHint(hint);
}

// A window gone meanwhile took its tracking with it: the call then fails,
// and nothing is lost.
void TApplication::CancelLeaveTracking()
{
    if (!leaveTracked_)
        return;
    TRACKMOUSEEVENT tme{sizeof tme, TME_CANCEL | TME_LEAVE | leaveTrackedArea_, leaveTracked_, 0};
    TrackMouseEvent(&tme);
    leaveTracked_ = nullptr;
}

void TApplication::Idle()
{
    // Only when the system has said something that can change what the
    // pointer is over: a pass on every empty loop would wake a program at
    // rest for nothing (and, through the leave tracking, keep waking it).
    if (!followPointer_)
        return;
    followPointer_ = false;
    UpdateMouseControl();
}

void TApplication::SetHint(const std::wstring& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    if (mainForm_)
        if (TStatusBar* bar = mainForm_->AutoHintStatusBar())
            bar->SetPanelText(hint_);
}

void TApplication::ControlDestroyed(TControl* control)
{
    if (mouseControl_ == control) {
        mouseControl_ = nullptr;
        FollowPointer();
    }
    if (mainForm_ == control)
        mainForm_ = nullptr;
}

void TApplication::HandleException(std::exception_ptr error)
{
    std::wstring message;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = FromUtf8(e.what());
    } catch (...) {
        message = L"Unknown error";
    }
    HWND owner = nullptr;
    if (Screen && Screen->ActiveForm())
        owner = Screen->ActiveForm()->Handle();
    Platform().MessageBoxW(owner, message, title_, MB_OK | MB_ICONERROR);
}

} // namespace vcl
