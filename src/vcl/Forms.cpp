#include "Forms.h"

#include <algorithm>
#include <utility>

#include "Application.h"
#include "Monitors.h"
#include "SysUtils.h"

namespace vcl {

namespace {

constexpr wchar_t kFormClass[] = L"TeekajaForm";
constexpr wchar_t kDialogClass[] = L"TeekajaDialog";

// WM_MENUSELECT's flags when the menu closes rather than moves to an entry.
constexpr UINT kMenuClosed = 0xFFFF;

// Runs its function when the scope ends, however it ends.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

} // namespace

namespace detail {
void BadBinding(const TForm& form, const wchar_t* component, TEvent event, const wchar_t* reason)
{
    throw Exception(L"The event wiring of " + form.Name() + L" cannot bind " + component + L"." + EventName(event) +
                    L": " + reason);
}
} // namespace detail

// ------------------------------------------------------------------- TForm

TForm::TForm(const TFormDecl& layout) : TWinControl(layout.Name, this, nullptr), layout_(layout)
{
    caption_ = layout.Caption;
    SetFont(*layout.Font);
    LoadControls(layout);
    if (!IsDialog())
        HandleNeeded();
}

void TForm::HandleNeeded()
{
    if (hwnd_ || creating_)
        return;
    creating_ = true;
    try {
        CreateFormWindow(layout_);
        // A status bar docks itself when it is made, to the size the window
        // has now.
        RECT client{};
        GetClientRect(hwnd_, &client);
        dockedClientSize_ = MAKELPARAM(client.right, client.bottom);
        CreateControlWindows();
        // Made at the size for the dpi the system reported; on a monitor of
        // another dpi, or with a menu bar of another height than assumed, the
        // size is corrected here.
        ApplyFormDpi(dpi_, nullptr, false);
    } catch (...) {
        creating_ = false;
        throw;
    }
    creating_ = false;
}

TForm::~TForm()
{
    if (Screen && Screen->ActiveForm() == this)
        Screen->SetActiveForm(nullptr);
    if (hwnd_) {
        // The menu belongs to TMainMenu, not to the window that shows it.
        SetMenu(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
}

void TForm::CreateFormWindow(const TFormDecl& layout)
{
    // Two classes that differ only in the icon: a dialog frame shows none.
    const bool dialog = layout.BorderStyle == TBorderStyle::bsDialog;
    const wchar_t* className = dialog ? kDialogClass : kFormClass;
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(Instance(), className, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &TForm::FormWndProc;
        wc.hInstance = Instance();
        // The program icon, when the executable carries one; tests have none.
        wc.hIcon = dialog ? nullptr : LoadIconW(Instance(), L"MAINICON");
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        RegisterClassExW(&wc);
    }

    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    HWND owner = nullptr;
    if (layout.BorderIcons & biSystemMenu)
        style |= WS_SYSMENU;
    if (layout.BorderStyle == TBorderStyle::bsDialog) {
        // A dialog frame: no icon, no minimise or maximise box, not sizeable,
        // and owned by the main form so it stays in front of it.
        style |= WS_POPUP;
        exStyle |= WS_EX_DLGMODALFRAME;
        if (Application && Application->MainForm())
            owner = Application->MainForm()->Handle();
    } else {
        style |= WS_OVERLAPPED;
        if (layout.BorderIcons & biMinimize)
            style |= WS_MINIMIZEBOX;
        if (layout.BorderIcons & biMaximize)
            style |= WS_MAXIMIZEBOX;
    }

    if (layout.MenuName) {
        menu_ = std::make_unique<TMainMenu>(layout.MenuName);
        for (const TMenuItemDecl& item : layout.MenuItems)
            menu_->Add(item.Name, item.Caption, item.Hint);
    }

    // Made at its final size and, where the layout decides it, at the place
    // of its first showing: each move of a window costs time, under Wine
    // especially. The size is that for the dpi of the owner, or else the one
    // the system reports; a window that lands on a monitor of another dpi is
    // corrected once it exists.
    const UINT systemDpi = owner ? GetDpiForWindow(owner) : GetDpiForSystem();
    dpi_ = systemDpi ? systemDpi : DesignDpi;
    const SIZE size = OuterSize(style, exStyle, dpi_);
    POINT at{};
    if (!FirstShowPlace(size, at))
        at = {CW_USEDEFAULT, CW_USEDEFAULT};
    HWND hwnd = CreateWindowExW(exStyle, className, caption_.c_str(), style, at.x, at.y, size.cx, size.cy, owner,
                                menu_ ? menu_->Handle() : nullptr, Instance(), this);
    if (!hwnd)
        throw Exception(L"CreateWindowExW failed for " + Name());
    dpi_ = GetDpiForWindow(hwnd_);
    if (dpi_ == 0)
        dpi_ = DesignDpi;
    if (layout.Color != clBtnFace)
        background_.Reset(CreateSolidBrush(ColorToRGB(layout.Color)));
}

void TForm::CreateControlWindows()
{
    // Screen readers name a control after the static text just before it in
    // the z-order, and a new window goes to the end of it: each control that
    // a label names is made right after that label, so that no window has to
    // be moved. Parents come before their children in the layout.
    const std::span<const TControlDecl> decls = layout_.Controls;
    auto controlAt = [&](std::size_t i) { return static_cast<TControl*>(components_[i].get()); };
    for (std::size_t i = 0; i < decls.size(); ++i) {
        TControl* c = controlAt(i);
        if (c->HandleAllocated())
            continue; // made right after its label
        c->CreateWnd();
        if (decls[i].Kind != TControlKind::Label || !decls[i].FocusControl)
            continue;
        auto* target = Component<TControl>(decls[i].FocusControl);
        if (!target->HandleAllocated() && target->Parent()->HandleAllocated())
            target->CreateWnd();
        else if (target->HandleAllocated())
            SetWindowPos(target->hwnd_, c->hwnd_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void TForm::LoadControls(const TFormDecl& layout)
{
    for (const TControlDecl& d : layout.Controls) {
        TWinControl* parent = d.Parent ? Component<TWinControl>(d.Parent) : this;
        std::unique_ptr<TControl> c;
        switch (d.Kind) {
        case TControlKind::Label:
            c = std::make_unique<TLabel>(d.Name, this, parent, d.WordWrap, !TakesClicks(d));
            break;
        case TControlKind::ComboBox: {
            auto combo = std::make_unique<TComboBox>(d.Name, this, parent, d.DropDownCount);
            for (int i = 0; i < d.Items.Count; ++i)
                combo->AddItem(d.Items.Item(i));
            c = std::move(combo);
            break;
        }
        case TControlKind::GroupBox:
            c = std::make_unique<TGroupBox>(d.Name, this, parent);
            break;
        case TControlKind::Button:
            c = std::make_unique<TButton>(d.Name, this, parent);
            break;
        case TControlKind::StatusBar: {
            auto bar = std::make_unique<TStatusBar>(d.Name, this, parent);
            bar->AutoHint = d.AutoHint;
            c = std::move(bar);
            break;
        }
        }
        c->bounds_ = d.Bounds;
        c->Hint = d.Hint;
        c->ShowHint = d.ShowHint;
        c->Cursor = d.Cursor;
        if (auto* w = dynamic_cast<TWinControl*>(c.get()))
            w->TabStop = d.TabStop;
        if (d.Kind != TControlKind::StatusBar)
            c->SetFont(d.Font ? *d.Font : *layout.Font);
        c->SetCaption(d.Caption);
        components_.push_back(std::move(c));
    }
}

SIZE TForm::OuterSize(DWORD style, DWORD exStyle, UINT dpi) const
{
    RECT rc{0, 0, MulDiv(layout_.ClientWidth, static_cast<int>(dpi), DesignDpi),
            MulDiv(layout_.ClientHeight, static_cast<int>(dpi), DesignDpi)};
    AdjustWindowRectExForDpi(&rc, style, menu_ != nullptr, exStyle, dpi);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void TForm::ApplyFormDpi(UINT dpi, const RECT* suggested, bool relayoutControls)
{
    dpi_ = dpi;
    const int growth = StatusBarGrowth();
    SIZE size = OuterSize(static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi);
    size.cy += growth;
    RECT now{};
    GetWindowRect(hwnd_, &now);
    const int x = suggested ? suggested->left : now.left;
    const int y = suggested ? suggested->top : now.top;
    if (x != now.left || y != now.top || size.cx != now.right - now.left || size.cy != now.bottom - now.top)
        SetWindowPos(hwnd_, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The menu bar may take another height than the frame arithmetic assumed
    // (it can wrap, or the theme differs): measure and correct.
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int dw = Scale(layout_.ClientWidth) - (client.right - client.left);
    const int dh = Scale(layout_.ClientHeight) + growth - (client.bottom - client.top);
    if (dw != 0 || dh != 0)
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx + dw, size.cy + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (relayoutControls)
        for (TControl* child : Controls())
            child->ApplyDpi(dpi);
}

int TForm::StatusBarGrowth() const
{
    // A status bar is as high as the system's status-bar font makes it, and
    // the user may have made that font larger than the layout leaves room
    // for below its lowest control: the client area grows by the difference,
    // so that the bar covers nothing.
    int barHeight = 0;
    int lowest = 0;
    for (TControl* child : Controls()) {
        if (dynamic_cast<TStatusBar*>(child)) {
            if (child->HandleAllocated()) {
                RECT bar{};
                GetWindowRect(child->hwnd_, &bar);
                barHeight = std::max(barHeight, static_cast<int>(bar.bottom - bar.top));
            }
        } else {
            lowest = std::max(lowest, Scale(child->bounds_.Top + child->bounds_.Height));
        }
    }
    return barHeight == 0 ? 0 : std::max(0, lowest + barHeight - Scale(layout_.ClientHeight));
}

LRESULT CALLBACK TForm::FormWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TForm* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        try {
            self->AttachHandle(hwnd);
        } catch (...) {
            return FALSE; // no memory to note the window: it is not made
        }
    } else {
        self = static_cast<TForm*>(TControl::FromHandle(hwnd));
    }
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        self->DetachHandle();
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->GuardedWndProc(msg, wParam, lParam);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // The activation event belongs to the moment the form takes over
            // the focus from another form of the program or from none, not
            // to every return from a message box or another program.
            const bool takesOver = Screen && Screen->ActiveForm() != this;
            if (Screen)
                Screen->SetActiveForm(this);
            LRESULT r = DefaultProc(msg, wParam, lParam); // focuses the form: see WM_SETFOCUS
            if (takesOver && OnActivate)
                OnActivate(this);
            return r;
        } else {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus))
                if (auto* w = dynamic_cast<TWinControl*>(FromHandle(focus)))
                    activeControl_ = w;
        }
        break;
    case WM_SETFOCUS:
        FocusControl();
        return 0;
    case WM_SIZE:
        // A status bar docks itself at the bottom edge when told the size;
        // at the size it last docked to (the first showing), it stays put.
        if (lParam != dockedClientSize_) {
            dockedClientSize_ = lParam;
            for (TControl* child : Controls())
                if (dynamic_cast<TStatusBar*>(child) && child->HandleAllocated())
                    SendMessageW(child->Handle(), WM_SIZE, 0, 0);
        }
        // A form that was active while minimised kept the focus itself, or
        // none: no control can have it then. Back to its size, the control
        // gets it.
        if (wParam == SIZE_RESTORED && GetActiveWindow() == hwnd_) {
            const HWND focus = GetFocus();
            if (!focus || focus == hwnd_)
                FocusControl();
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0 && menu_) {
            // A disabled form has a message box or a modal form of the
            // program open over it, and takes no input; its menu cannot be
            // opened then, but a command already in the queue (chosen twice
            // in a row, or posted by another program) still comes, and would
            // open a second box or the dialog that is open already.
            if (!IsWindowEnabled(hwnd_))
                return 0;
            if (TMenuItem* item = menu_->FindCommand(LOWORD(wParam))) {
                item->Click();
                return 0;
            }
        }
        break;
    case WM_MENUSELECT:
        if (Application) {
            const UINT flags = HIWORD(wParam);
            const auto menu = reinterpret_cast<HMENU>(lParam);
            std::wstring hint;
            if (menu_ && menu == menu_->Handle() && !(flags & (MF_POPUP | MF_SYSMENU)) && flags != kMenuClosed)
                if (TMenuItem* item = menu_->FindCommand(LOWORD(wParam)))
                    hint = item->Hint;
            Application->SetHint(hint);
            // Once the menu is left, the hint is again that of what the
            // pointer is over.
            Application->FollowPointer();
        }
        return 0;
    case WM_QUERYENDSESSION:
        // Windows asks whether the session may end: run the close query (it
        // may hide the window and ask its question) and always agree, also
        // when the query fails. A close already under way has run its query
        // or is waiting in it for an answer: nothing more to ask then.
        visibleBeforeEndSessionQuery_ = !closing_ && Visible();
        if (!closing_) {
            closing_ = true;
            const ScopeExit done([this] { closing_ = false; });
            try {
                CloseQuery();
            } catch (...) {
                if (Application)
                    Application->HandleException(std::current_exception());
            }
        }
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            // The session really ends: close as if the user had closed the
            // form, so that what OnClose keeps (the chosen towns) is kept.
            if (Application && Application->MainForm() == this) {
                TCloseAction action = TCloseAction::caHide;
                DoClose(action);
                Application->Terminate();
            }
        } else if (visibleBeforeEndSessionQuery_ && !Visible()) {
            // Another program called the log-off off: come back rather than
            // go on running with no window.
            Show(SW_SHOWNORMAL);
        }
        return 0;
    case WM_WINDOWPOSCHANGED:
        // A form that shows or hides may come to lie under the pointer or
        // uncover what lies below it, which no pointer message would say.
        if (Application && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
            Application->FollowPointer();
        break;
    case WM_DPICHANGED:
        ApplyFormDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam), true);
        return 0;
    case WM_SYSCOLORCHANGE:
        // The common controls among the children hear of new colours only
        // from their top-level window.
        EnumChildWindows(
            hwnd_,
            [](HWND child, LPARAM) -> BOOL {
                SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
                return TRUE;
            },
            0);
        RepaintAll();
        break;
    case WM_SETTINGCHANGE:
        // High contrast turned on or off changes the colours the controls
        // pick for themselves (a distance in the program's own colour).
        if (wParam == SPI_SETHIGHCONTRAST)
            RepaintAll();
        // A new text size gives the status bar another height: the window
        // fits itself to it again.
        if (wParam == SPI_SETNONCLIENTMETRICS) {
            for (TControl* child : Controls())
                if (auto* bar = dynamic_cast<TStatusBar*>(child))
                    bar->SystemFontChanged();
            ApplyFormDpi(dpi_, nullptr, false);
        }
        break;
    case WM_ERASEBKGND:
        // The window class paints the button face; a form of another colour
        // paints its own.
        if (background_.Get()) {
            RECT rc{};
            GetClientRect(hwnd_, &rc);
            FillRect(reinterpret_cast<HDC>(wParam), &rc, background_.Get());
            return TRUE;
        }
        break;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

void TForm::RepaintAll()
{
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

TComponent* TForm::FindComponent(const std::wstring& name) const
{
    for (const auto& c : components_)
        if (c->Name() == name)
            return c.get();
    if (menu_) {
        if (menu_->Name() == name)
            return menu_.get();
        for (const auto& item : menu_->Items())
            if (item->Name() == name)
                return item.get();
    }
    return nullptr;
}

void TForm::NoComponent(const std::wstring& name)
{
    throw Exception(L"The layout has no component " + name);
}

bool TForm::Visible() const
{
    return hwnd_ && IsWindowVisible(hwnd_);
}

void TForm::SetVisible(bool visible)
{
    if (visible)
        Show(SW_SHOWNORMAL);
    else if (hwnd_)
        ShowWindow(hwnd_, SW_HIDE);
}

bool TForm::FirstShowPlace(SIZE size, POINT& at) const
{
    // Whole and in view: never across the seam of two monitors, never off
    // the desktop. On one monitor with no taskbar in the way, the main window
    // lands where centring on the virtual screen put it.
    if (layout_.Position == TPosition::poDesktopCenter) {
        at = DesktopCentrePlace(size, SystemMonitors());
    } else if (layout_.Position == TPosition::poOwnerFormCenter && Application && Application->MainForm() &&
               Application->MainForm() != this && Application->MainForm()->HandleAllocated()) {
        RECT owner{};
        GetWindowRect(Application->MainForm()->hwnd_, &owner);
        at = OwnerCentrePlace(size, owner, SystemMonitors());
    } else {
        return false;
    }
    return true;
}

void TForm::PlaceForShow()
{
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    // Shown again, a form stays where it was left (a minimised one keeps its
    // place for when it is restored), unless that place is on no monitor any
    // more (one was unplugged): then it comes back as at its first showing.
    if (shownBefore_ && (IsIconic(hwnd_) || OnAnyMonitor(rc, SystemMonitors())))
        return;
    POINT at{};
    // Usually the window was made there already.
    if (FirstShowPlace(SIZE{rc.right - rc.left, rc.bottom - rc.top}, at) && (at.x != rc.left || at.y != rc.top))
        SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show(int showCommand)
{
    HandleNeeded();
    PlaceForShow();
    shownBefore_ = true;
    ShowWindow(hwnd_, showCommand);
    if (showCommand != SW_SHOWMINNOACTIVE && showCommand != SW_SHOWNOACTIVATE && showCommand != SW_SHOWNA &&
        showCommand != SW_MINIMIZE)
        SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(this, action);
}

void TForm::Close()
{
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    // A close request that comes while an earlier one waits in its close
    // query (a question box runs its own message loop) adds nothing to it.
    if (closing_)
        return;
    closing_ = true;
    const ScopeExit done([this] { closing_ = false; });
    if (!CloseQuery())
        return;
    TCloseAction action = TCloseAction::caHide;
    DoClose(action);
    if (action == TCloseAction::caNone)
        return;
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == TCloseAction::caMinimize)
        ShowWindow(hwnd_, SW_MINIMIZE);
    else
        Hide();
}

TModalResult TForm::ShowModal()
{
    if (modal_ || Visible())
        throw Exception(L"A visible window cannot be shown modally");
    HandleNeeded();
    TForm* previousForm = Screen ? Screen->ActiveForm() : nullptr;
    HWND previousWindow = GetActiveWindow();

    std::vector<HWND> disabled;
    // However the modal loop ends, also by an exception from a handler, the
    // program is given back as it was. The order is important: the form that
    // was active gets its role back before its window is active again, so
    // that it sees no new activation; the other windows are enabled before
    // this one hides, so that Windows does not hand the activation to some
    // other program meanwhile.
    const ScopeExit restore([&] {
        if (Screen)
            Screen->SetActiveForm(previousForm);
        for (HWND h : disabled)
            EnableWindow(h, TRUE);
        if (GetActiveWindow() == hwnd_ && previousWindow && IsWindow(previousWindow))
            SetActiveWindow(previousWindow);
        ShowWindow(hwnd_, SW_HIDE);
        modal_ = false;
    });
    if (Application) {
        for (TForm* f : Application->Forms()) {
            if (f != this && f->HandleAllocated() && IsWindowEnabled(f->Handle())) {
                EnableWindow(f->Handle(), FALSE);
                disabled.push_back(f->Handle());
            }
        }
    }
    modal_ = true;
    ModalResult = mrNone;
    activeControl_ = nullptr; // the first tab stop gets the focus
    Show(SW_SHOWNORMAL);
    while (Application && !Application->Terminated()) {
        Application->HandleMessage();
        if (ModalResult != mrNone) {
            // The loop calls these handlers itself, outside any window
            // procedure: one that fails is reported like a failure anywhere
            // else, and the form stays open, as a form whose close fails
            // does when it is not modal.
            TCloseAction action = TCloseAction::caNone;
            try {
                if (CloseQuery()) {
                    action = TCloseAction::caHide;
                    DoClose(action);
                }
            } catch (...) {
                action = TCloseAction::caNone;
                if (Application)
                    Application->HandleException(std::current_exception());
            }
            if (action != TCloseAction::caNone)
                break;
            ModalResult = mrNone;
        }
    }
    if (ModalResult == mrNone)
        ModalResult = mrCancel;
    return ModalResult;
}

void TForm::FocusControl()
{
    // The form itself never keeps the focus: it goes to the control that had
    // it last, or to the first tab stop.
    if (activeControl_ && activeControl_->CanFocus())
        activeControl_->SetFocus();
    else
        SelectNext(nullptr, true, true);
}

void TForm::SelectNext(TWinControl* current, bool forward, bool tabStopsOnly)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    const int n = static_cast<int>(list.size());
    if (n == 0)
        return;
    int i = forward ? n - 1 : 0;
    for (int k = 0; k < n; ++k)
        if (list[k] == current)
            i = k;
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1) % n : (i + n - 1) % n;
        if (list[i] == current)
            return; // round the list and back: it keeps the focus
        if (list[i]->CanFocus() && (!tabStopsOnly || list[i]->TabStop)) {
            list[i]->SetFocus();
            return;
        }
    }
}

TStatusBar* TForm::AutoHintStatusBar() const
{
    for (const auto& c : components_)
        if (auto* bar = dynamic_cast<TStatusBar*>(c.get()); bar && bar->AutoHint)
            return bar;
    return nullptr;
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

} // namespace vcl
