#include "Controls.h"

#include <commctrl.h>

#include "Forms.h" // the form makes its controls' windows and keeps their focus
#include "Platform.h"

namespace vcl {

namespace {

// Which object each window made by this layer belongs to. A table of the
// program's own rather than a window property or GWLP_USERDATA: every
// message to every control looks its object up, and a property lookup is a
// call into the window server (a round trip under Wine), while GWLP_USERDATA
// of a window of the system's own classes (message boxes, tool tips) may hold
// something else. A window of another process is simply not in it. Only the
// GUI thread makes windows, so it needs no lock; a form has a few dozen.
std::vector<std::pair<HWND, TControl*>>& WindowTable()
{
    static std::vector<std::pair<HWND, TControl*>> table;
    return table;
}

TControlHost* host = nullptr;

// CB_INITSTORAGE's room for each entry's text, in bytes: a guess for short
// entries (a longer one costs the list only another allocation).
constexpr std::size_t kItemBytes = 32;
// A closed drop-down list is its selection field plus this many pixels of
// edges; its open list adds a border of this many.
constexpr int kComboFieldEdges = 6;
constexpr int kDropDownEdges = 2;
// DEL, which Ctrl+Backspace types: a control character, not one to search for.
constexpr wchar_t kDelete = 0x7F;
// Menu entries' command ids count up from here, clear of the small ids of
// the system's own commands (IDOK, IDCANCEL and the like).
constexpr UINT kFirstMenuCommand = 100;

} // namespace

void SetControlHost(TControlHost* h)
{
    host = h;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(std::wstring name, TForm* form, TWinControl* parent)
    : TComponent(std::move(name)), form_(form), parent_(parent)
{
    if (parent_)
        parent_->children_.push_back(this);
}

TControl::~TControl()
{
    if (host)
        host->ControlDestroyed(this);
    if (hwnd_ && subclassed_)
        DestroyWindow(hwnd_);
    if (hwnd_)
        DetachHandle();
}

TControl* TControl::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    for (const auto& [window, control] : WindowTable())
        if (window == hwnd)
            return control;
    return nullptr;
}

HWND TControl::Handle() const
{
    // A form that makes its windows on first need (a form is its own form)
    // makes them now, parents before children.
    if (!hwnd_ && form_)
        form_->HandleNeeded();
    return hwnd_;
}

UINT TControl::ParentDpi() const
{
    return parent_ ? parent_->dpi_ : dpi_;
}

void TControl::CreateWnd()
{
    if (!hwnd_)
        CreateHandle();
}

void TControl::CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, int width, int height)
{
    // Made at its final place and size, so that start-up moves no window
    // twice: each move of a window costs time, under Wine especially.
    dpi_ = parent_->dpi_;
    hwnd_ = CreateWindowExW(exStyle, windowClass, caption_.c_str(), style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                            Scale(bounds_.Left), Scale(bounds_.Top), width >= 0 ? width : Scale(bounds_.Width),
                            height >= 0 ? height : Scale(bounds_.Height), parent_->hwnd_, nullptr, Instance(),
                            nullptr);
    if (!hwnd_)
        throw Exception(L"CreateWindowExW failed for " + Name());
    AttachHandle(hwnd_);
    // Subclassed by replacing the window procedure: SetWindowSubclass would
    // look its data up in a window property on every message.
    originalProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TControl::SubclassProc)));
    subclassed_ = originalProc_ != nullptr;
    if (font_)
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), FALSE);
}

LRESULT CALLBACK TControl::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TControl* self = FromHandle(hwnd);
    if (!self || !self->originalProc_)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // The window's last message: the procedure is left as it is (someone
        // may have subclassed it after us), the object lets go of the window.
        const WNDPROC original = self->originalProc_;
        self->DetachHandle();
        self->subclassed_ = false;
        self->originalProc_ = nullptr;
        return CallWindowProcW(original, hwnd, msg, wParam, lParam);
    }
    return self->GuardedWndProc(msg, wParam, lParam);
}

void TControl::AttachHandle(HWND hwnd)
{
    WindowTable().emplace_back(hwnd, this);
    hwnd_ = hwnd;
}

void TControl::DetachHandle()
{
    auto& table = WindowTable();
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it->second == this) {
            table.erase(it);
            break;
        }
    hwnd_ = nullptr;
}

LRESULT TControl::GuardedWndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // No exception may unwind through the system's code that called us: a
    // handler that fails is reported, and the program goes on.
    try {
        return WndProc(msg, wParam, lParam);
    } catch (...) {
        if (host)
            host->HandleException(std::current_exception());
        return 0;
    }
}

LRESULT TControl::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (subclassed_)
        return CallWindowProcW(originalProc_, hwnd_, msg, wParam, lParam);
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT TControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The system asks for the cursor each time the pointer moves over a
    // window, also over one that takes no mouse input (a disabled window
    // behind a modal one): the one sure word that the pointer moved.
    if (msg == WM_SETCURSOR && host)
        host->FollowPointer();
    if (msg == WM_SETCURSOR && Cursor == TCursor::crHandPoint && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return DefaultProc(msg, wParam, lParam);
}

void TControl::SetCaption(const std::wstring& caption)
{
    caption_ = caption;
    if (hwnd_)
        SetWindowTextW(hwnd_, caption_.c_str());
}

void TControl::SetFont(const TFontDesc& desc)
{
    font_ = std::make_unique<TFont>(desc);
    font_->OnChange = [this] { FontChanged(); };
    if (hwnd_)
        FontChanged();
}

void TControl::FontChanged()
{
    if (!hwnd_)
        return;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), FALSE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool TControl::Visible() const
{
    return hwnd_ && (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool TControl::Enabled() const
{
    return hwnd_ && IsWindowEnabled(hwnd_);
}

void TControl::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    if (!hwnd_)
        return;
    MoveWindow(hwnd_, Scale(bounds_.Left), Scale(bounds_.Top), Scale(bounds_.Width), Scale(bounds_.Height), TRUE);
    if (font_)
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), TRUE);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

LRESULT TControl::CtlColor(HDC)
{
    return 0;
}

void TControl::CommandNotify(WORD) {}

LRESULT TControl::Notify(NMHDR*)
{
    return 0;
}

// ------------------------------------------------------------- TWinControl

bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled())
            return false;
    }
    return true;
}

void TWinControl::SetFocus()
{
    if (hwnd_)
        ::SetFocus(hwnd_);
}

bool TWinControl::Focused() const
{
    return hwnd_ && GetFocus() == hwnd_;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const
{
    for (TControl* child : children_) {
        if (!child->IsWindowedControl())
            continue;
        auto* w = static_cast<TWinControl*>(child);
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

void TWinControl::ApplyDpi(UINT dpi)
{
    TControl::ApplyDpi(dpi);
    for (TControl* child : children_)
        child->ApplyDpi(dpi);
}

bool TWinControl::ReflectToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_COMMAND:
        if (lParam != 0) {
            if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                child->CommandNotify(HIWORD(wParam));
                result = 0;
                return true;
            }
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            result = child->CtlColor(reinterpret_cast<HDC>(wParam));
            return result != 0;
        }
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (TControl* child = FromHandle(header->hwndFrom)) {
            result = child->Notify(header);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ReflectToChild(msg, wParam, lParam, result))
        return result;
    if (msg == WM_SETFOCUS && Form() && Form() != this)
        Form()->activeControl_ = this;
    return TControl::WndProc(msg, wParam, lParam);
}

// ------------------------------------------------------------------ TLabel

namespace {
// The brush for a background colour: Windows' own for a system colour (it
// follows the user's colour scheme and is never deleted), else one kept for
// the rest of the run.
HBRUSH BrushFor(TColor color)
{
    if (IsSystemColor(color))
        return GetSysColorBrush(static_cast<int>(color & 0xFFu));
    static std::vector<std::pair<TColor, GdiObject<HBRUSH>>> brushes;
    for (auto& [c, brush] : brushes)
        if (c == color)
            return brush.Get();
    brushes.emplace_back(color, GdiObject<HBRUSH>(CreateSolidBrush(ColorToRGB(color))));
    return brushes.back().second.Get();
}

LRESULT PaintOn(HDC dc, const TFont& font, TColor background)
{
    // A system colour follows the user's scheme already; only the program's
    // own colours ask whether high contrast is on.
    const TColor text = font.Color();
    SetTextColor(dc, ReadableTextColor(text, background, !IsSystemColor(text) && Platform().HighContrast()));
    SetBkColor(dc, ColorToRGB(background));
    return reinterpret_cast<LRESULT>(BrushFor(background));
}
} // namespace

void TLabel::CreateHandle()
{
    dpi_ = ParentDpi();
    const SIZE size = TextSize();
    // Without SS_NOTIFY a static lets the mouse through to what lies below,
    // as a plain label should; a clickable one needs the clicks and cursor.
    CreateChild(WC_STATICW,
                SS_LEFT | SS_NOPREFIX | (transparentToMouse_ ? 0 : SS_NOTIFY) | (TabStop ? WS_TABSTOP : 0), 0,
                size.cx, size.cy);
}

void TLabel::SetCaption(const std::wstring& caption)
{
    if (!hwnd_) {
        TControl::SetCaption(caption);
        return;
    }
    // Sized first, then given the text, which the static control draws as
    // it takes it: the system redraws what the new size uncovers or adds,
    // and nothing is drawn twice.
    caption_ = caption;
    AdjustSize();
    SetWindowTextW(hwnd_, caption_.c_str());
}

void TLabel::ApplyDpi(UINT dpi)
{
    if (!hwnd_ || !font_) {
        TWinControl::ApplyDpi(dpi);
        return;
    }
    // Moved once, straight to the size of its text in the new font: moved to
    // its declared size first and then grown to its text, it would leave the
    // strip between the two sizes unpainted.
    dpi_ = dpi;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), FALSE);
    const SIZE size = TextSize();
    MoveWindow(hwnd_, Scale(bounds_.Left), Scale(bounds_.Top), size.cx, size.cy, TRUE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT TLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!TabStop)
        return TWinControl::WndProc(msg, wParam, lParam);
    switch (msg) {
    case WM_KEYDOWN:
        // Enter or Space opens a link, once for each press (not again while
        // the key repeats).
        if ((wParam == VK_RETURN || wParam == VK_SPACE) && !(lParam & (1 << 30))) {
            Click();
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The system's static control draws no focus: it is drawn over the
        // text in each painting while the label has the focus.
        const LRESULT r = TWinControl::WndProc(msg, wParam, lParam);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return r;
    }
    case WM_PAINT: {
        // The static paints into our paint DC, which is clipped to what needs
        // painting, and the focus rectangle goes onto the same DC: XORed
        // over only the part just painted, so a part left alone keeps the
        // rectangle it shows.
        PAINTSTRUCT ps{};
        if (const HDC dc = BeginPaint(hwnd_, &ps)) {
            PaintWithFocus(dc);
            EndPaint(hwnd_, &ps);
        }
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintWithFocus(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

void TLabel::PaintWithFocus(HDC dc)
{
    TWinControl::WndProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    if (GetFocus() != hwnd_)
        return;
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    // The dotted pattern takes the DC's colours: those of a fresh DC, not
    // the text colour the static left in it.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &rc);
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
    AdjustSize();
}

SIZE TLabel::TextSize() const
{
    // AutoSize: the label takes the size of its text (word-wrapped ones keep
    // their width); its left and top stay.
    // Measured on a memory DC kept for the run: it measures as the screen
    // does, and unlike a window's DC costs no call into the window server.
    static const HDC dc = CreateCompatibleDC(nullptr);
    RECT rc{0, 0, wordWrap_ ? Scale(bounds_.Width) : 0, 0};
    {
        SelectGuard select(dc, font_->Handle(dpi_));
        std::wstring text = caption_.empty() ? L" " : caption_;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc,
                  DT_CALCRECT | DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
    }
    return SIZE{wordWrap_ ? Scale(bounds_.Width) : rc.right - rc.left, rc.bottom - rc.top};
}

void TLabel::AdjustSize()
{
    if (!hwnd_ || !font_)
        return;
    const SIZE size = TextSize();
    // Each move of a window costs a call into the window server (under Wine
    // especially): none when the new text takes the room of the old.
    RECT now{};
    GetClientRect(hwnd_, &now);
    if (now.right == size.cx && now.bottom == size.cy)
        return;
    SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TLabel::CtlColor(HDC dc)
{
    return PaintOn(dc, Font(), Color);
}

void TLabel::CommandNotify(WORD code)
{
    if (code == STN_CLICKED)
        Click();
}

// --------------------------------------------------------------- TComboBox

void TComboBox::CreateHandle()
{
    CreateChild(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0);
    // Filled in one go, with no redrawing or recalculating after each entry.
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, CB_INITSTORAGE, items_.size(), kItemBytes * items_.size());
    for (const std::wstring& item : items_)
        SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    items_.clear();
    SizeToDropDown();
}

void TComboBox::AddItem(const std::wstring& text)
{
    if (!hwnd_) {
        items_.push_back(text);
        return;
    }
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int TComboBox::ItemCount() const
{
    return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0));
}

std::wstring TComboBox::ItemText(int index) const
{
    LRESULT len = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len == CB_ERR)
        return {};
    std::wstring text(static_cast<std::size_t>(len) + 1, L'\0');
    SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(len));
    return text;
}

int TComboBox::ItemIndex() const
{
    return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index)
{
    // CB_SETCURSEL sends no CBN_SELCHANGE: a selection made by the program is
    // not a change by the user.
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    reportedIndex_ = ItemIndex();
}

void TComboBox::Change()
{
    reportedIndex_ = ItemIndex();
    if (OnChange)
        OnChange(this);
}

void TComboBox::CommandNotify(WORD code)
{
    if (code == CBN_SELCHANGE)
        Change();
    // The open list selects whatever entry the mouse pointer passes over,
    // without a selection-change notification, and however it is closed
    // (Enter, Escape, F4, Alt+Up, the focus moving on) some systems keep that
    // entry: the user has changed the selection all the same.
    else if (code == CBN_CLOSEUP && ItemIndex() != reportedIndex_)
        Change();
}

void TComboBox::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle(dpi_)), FALSE);
    SizeToDropDown();
}

void TComboBox::SizeToDropDown()
{
    // The window's height is that of the closed box plus its drop-down part,
    // which shows DropDownCount items before it scrolls.
    int itemHeight = static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, 0, 0));
    int boxHeight =
        static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + kComboFieldEdges;
    SendMessageW(hwnd_, CB_SETMINVISIBLE, static_cast<WPARAM>(dropDownCount_), 0);
    MoveWindow(hwnd_, Scale(bounds_.Left), Scale(bounds_.Top), Scale(bounds_.Width),
               boxHeight + dropDownCount_ * itemHeight + kDropDownEdges, TRUE);
}

void TComboBox::PrefixSearch(wchar_t ch, DWORD time)
{
    if (prefix_.empty() || time - lastCharTime_ >= kPrefixTimeoutMs)
        prefix_.clear();
    lastCharTime_ = time;
    prefix_ += ch;
    const int count = ItemCount();
    for (int i = 0; i < count; ++i) {
        std::wstring item = ItemText(i);
        if (item.size() < prefix_.size())
            continue;
        if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, item.c_str(), static_cast<int>(prefix_.size()),
                           prefix_.c_str(), static_cast<int>(prefix_.size())) == CSTR_EQUAL) {
            if (i != ItemIndex()) {
                SetItemIndex(i);
                Change();
            }
            return;
        }
    }
}

LRESULT TComboBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CHAR) {
        wchar_t key = static_cast<wchar_t>(wParam);
        if (OnKeyPress)
            OnKeyPress(this, key);
        if (key == 0)
            return 0;
        // Typed letters search by prefix here rather than in the native list,
        // whose search differs between systems (some match only one letter).
        if (key >= L' ' && key != kDelete) {
            PrefixSearch(key, static_cast<DWORD>(GetMessageTime()));
            return 0;
        }
        return TWinControl::WndProc(msg, key, lParam);
    }
    // Some systems' lists (Wine's) keep every Alt combination to themselves,
    // so Alt+F4 would not close a window whose focus is in a list: give it
    // the default handling, which asks the window to close.
    if (msg == WM_SYSKEYDOWN && wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN))
        return DefWindowProcW(hwnd_, msg, wParam, lParam);
    return TWinControl::WndProc(msg, wParam, lParam);
}

// --------------------------------------------------------------- TGroupBox

void TGroupBox::CreateHandle()
{
    CreateChild(WC_BUTTONW, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

LRESULT TGroupBox::CtlColor(HDC dc)
{
    return PaintOn(dc, Font(), clBtnFace);
}

void TGroupBox::PaintSeparator(HDC dc)
{
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    FillRect(dc, &rc, BrushFor(clBtnFace));
    // An etched edge is two lines, shadow over highlight, at any dpi.
    rc.top = rc.bottom / 2 - 1;
    DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP);
}

LRESULT TGroupBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A group box paints only its frame and caption; as the parent of its
    // controls it has to paint the face behind them itself.
    if (msg == WM_ERASEBKGND) {
        RECT rc{};
        GetClientRect(hwnd_, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, BrushFor(clBtnFace));
        return TRUE;
    }
    // Without a caption a group box is a separator, one etched line across
    // the middle of its height. The system's group box draws its frame from
    // half a text line below its top, which in a box only a few pixels high
    // lies below its bottom edge: the classic look shows a line too low, the
    // themed one only two corner marks.
    if (caption_.empty()) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps{};
            if (HDC dc = BeginPaint(hwnd_, &ps)) {
                PaintSeparator(dc);
                EndPaint(hwnd_, &ps);
            }
            return 0;
        }
        if (msg == WM_PRINTCLIENT) {
            PaintSeparator(reinterpret_cast<HDC>(wParam));
            return 0;
        }
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

// ----------------------------------------------------------------- TButton

void TButton::CreateHandle()
{
    CreateChild(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0);
    UpdateToolTip();
}

void TButton::CommandNotify(WORD code)
{
    if (code == BN_CLICKED)
        Click();
}

void TButton::ApplyDpi(UINT dpi)
{
    TWinControl::ApplyDpi(dpi);
    UpdateToolTip();
}

void TButton::UpdateToolTip()
{
    if (!ShowHint || Hint.empty())
        return;
    if (!toolTip_) {
        // Owned by the form, so it goes with the form's window.
        toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(hwnd_, GA_ROOT),
                                   nullptr, Instance(), nullptr);
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = GetParent(hwnd_);
        info.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        info.lpszText = Hint.data();
        SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

LRESULT TButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Enter presses a focused button, as Space does.
    if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
        Click();
        return 0;
    }
    if (msg == WM_CHAR && wParam == L'\r')
        return 0;
    return TWinControl::WndProc(msg, wParam, lParam);
}

// -------------------------------------------------------------- TStatusBar

void TStatusBar::CreateHandle()
{
    CreateChild(STATUSCLASSNAMEW, CCS_BOTTOM, 0);
    // One panel; the last panel of a status bar always reaches its right edge.
    int right = -1;
    SendMessageW(hwnd_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&right));
}

TStatusBar::~TStatusBar()
{
    // Back to the bar's own font before ours goes.
    if (hwnd_ && systemFont_.Get())
        SendMessageW(hwnd_, WM_SETFONT, 0, FALSE);
}

void TStatusBar::SystemFontChanged()
{
    if (!hwnd_)
        return;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return;
    GdiObject<HFONT> font(CreateFontIndirectW(&metrics.lfStatusFont));
    if (!font.Get())
        return;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    systemFont_ = std::move(font); // the one the bar had until now goes only here
    SendMessageW(hwnd_, WM_SIZE, 0, 0);
}

void TStatusBar::SetPanelText(const std::wstring& text)
{
    SendMessageW(hwnd_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring TStatusBar::PanelText() const
{
    LRESULT len = LOWORD(SendMessageW(hwnd_, SB_GETTEXTLENGTHW, 0, 0));
    std::wstring text(static_cast<std::size_t>(len) + 1, L'\0');
    SendMessageW(hwnd_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(len));
    return text;
}

void TStatusBar::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    // The bar docks itself at the bottom edge in the system's status-bar font.
    SendMessageW(hwnd_, WM_SIZE, 0, 0);
}

// ------------------------------------------------------------ TMainMenu

TMainMenu::TMainMenu(std::wstring name) : TComponent(std::move(name)), menu_(CreateMenu()) {}

TMainMenu::~TMainMenu()
{
    if (menu_)
        DestroyMenu(menu_);
}

TMenuItem* TMainMenu::Add(std::wstring name, const std::wstring& caption, std::wstring hint)
{
    const UINT id = kFirstMenuCommand + static_cast<UINT>(items_.size());
    // An entry stored without a mnemonic gets its first letter as one.
    std::wstring shown = caption.find(L'&') == std::wstring::npos ? L"&" + caption : caption;
    AppendMenuW(menu_, MF_STRING, id, shown.c_str());
    items_.push_back(std::make_unique<TMenuItem>(std::move(name), caption, std::move(hint), id));
    return items_.back().get();
}

TMenuItem* TMainMenu::FindCommand(UINT id) const
{
    for (const auto& item : items_)
        if (item->Command == id)
            return item.get();
    return nullptr;
}

} // namespace vcl
