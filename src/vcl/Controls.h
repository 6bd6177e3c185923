// Controls: thin, non-copyable owners of Win32 child windows, named after
// the classes the forms are written against. Each one is a real window
// (labels too, so that screen readers can read them) whose messages reach
// the object through one subclass procedure; notifications a parent
// receives for a child (WM_COMMAND, WM_CTLCOLOR*, WM_NOTIFY) are handed on
// to the child's object.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"

namespace vcl {

class TForm;
class TWinControl;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// Key: the typed character; a handler that sets it to 0 swallows the key.
using TKeyPressEvent = std::function<void(TObject* sender, wchar_t& key)>;

// The modifier keys held down with a key, as a set of these.
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;
// Key: the virtual-key code of a key pressed; a handler that sets it to 0
// swallows the key.
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;

enum class TCursor { crDefault, crHandPoint };

class TComponent : public TObject {
public:
    explicit TComponent(std::wstring name) : name_(std::move(name)) {}
    const std::wstring& Name() const { return name_; }

private:
    std::wstring name_;
};

class TControl;

// What a control has to tell the object that runs the program: that it goes
// away (so that nothing keeps pointing at it), an exception that escaped one
// of its handlers (to be reported), and that the pointer moved over it. The
// application object registers itself for as long as it exists; the
// controls need to know no more of it.
class TControlHost {
public:
    virtual void ControlDestroyed(TControl* control) = 0;
    virtual void HandleException(std::exception_ptr error) = 0;
    // The system says the pointer moved over a window of the program
    // (WM_SETCURSOR): what it is over may be another control now.
    virtual void FollowPointer() = 0;

protected:
    ~TControlHost() = default;
};

// nullptr while no application object exists: a control then reports nothing.
void SetControlHost(TControlHost* host);

// Where a control sits, in pixels at 96 dpi relative to its parent's client
// area; scaled to the window's real dpi when applied.
struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TControl : public TComponent {
public:
    TControl(std::wstring name, TForm* form, TWinControl* parent);
    ~TControl() override;

    // The window; forms that make theirs on first need make it here.
    HWND Handle() const;
    bool HandleAllocated() const { return hwnd_ != nullptr; }
    // Makes the window, at its place and in its font, as the child of its
    // parent's window (which must exist).
    void CreateWnd();
    TWinControl* Parent() const { return parent_; }
    TForm* Form() const { return form_; }

    const std::wstring& Caption() const { return caption_; }
    virtual void SetCaption(const std::wstring& caption);

    std::wstring Hint;
    bool ShowHint = false;
    TCursor Cursor = TCursor::crDefault;
    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    TFont& Font() { return *font_; }
    void SetFont(const TFontDesc& desc);
    const TBounds& Bounds() const { return bounds_; }

    bool Visible() const;
    bool Enabled() const;

    // Whether the control takes part in keyboard focus and the tab order.
    // Labels are windows too, but focusable only as tab stops (links).
    virtual bool IsWindowedControl() const { return false; }

    // Puts the control at its bounds for `dpi` and gives it its font.
    virtual void ApplyDpi(UINT dpi);

    void Click();
    void MouseEnter();
    void MouseLeave();

    // The object of a window made by this layer, or nullptr.
    static TControl* FromHandle(HWND hwnd);

    // Answers for a child of this control: WM_CTLCOLORSTATIC/BTN (return a brush)
    // and WM_COMMAND / WM_NOTIFY notifications sent to the parent.
    virtual LRESULT CtlColor(HDC dc);
    virtual void CommandNotify(WORD code);
    virtual LRESULT Notify(NMHDR* header);

protected:
    // Each kind makes its own window with CreateChild.
    virtual void CreateHandle() = 0;
    // Creates the window with CreateWindowExW, as a child of the parent, at
    // the control's bounds for the parent's dpi (or the given pixel size), in
    // the control's font, and attaches this object to it.
    void CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, int width = -1, int height = -1);
    // Called for every message of the window; the default passes it on.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // WndProc, with any exception reported instead of passed on.
    LRESULT GuardedWndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Ties the window to this object (so FromHandle finds it), and unties it
    // when the window goes (WM_NCDESTROY).
    void AttachHandle(HWND hwnd);
    void DetachHandle();
    // The module whose resources and window classes the layer uses.
    static HINSTANCE Instance() { return GetModuleHandleW(nullptr); }
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
    UINT ParentDpi() const;
    int Scale(int v) const { return MulDiv(v, static_cast<int>(dpi_), DesignDpi); }
    virtual void FontChanged();

    HWND hwnd_ = nullptr;
    std::unique_ptr<TFont> font_;
    std::wstring caption_;
    TBounds bounds_;
    UINT dpi_ = DesignDpi;

private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM);
    TForm* form_;
    TWinControl* parent_;
    // The control class's own procedure, which ours hands messages on to.
    WNDPROC originalProc_ = nullptr;
    bool subclassed_ = false;

    friend class TForm;
    friend class TWinControl;
};

// A control that can hold other controls and take part in the tab order.
class TWinControl : public TControl {
public:
    using TControl::TControl;

    bool IsWindowedControl() const override { return true; }
    bool TabStop = false;
    const std::vector<TControl*>& Controls() const { return children_; }
    // CanFocus: it and all its parents visible and enabled.
    bool CanFocus() const;
    void SetFocus();
    bool Focused() const;

    // Appends the windowed children in tab order, each followed by its own.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;

    void ApplyDpi(UINT dpi) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Hands parent notifications on to the child they are about; true if handled.
    bool ReflectToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    std::vector<TControl*> children_; // owned by the form
    friend class TControl;
};

// Static text that sizes itself to its caption (or, word-wrapped, keeps its
// width and takes the height of the wrapped text). A label that is a tab stop
// (a link) takes the focus from the keyboard: it shows a focus rectangle
// round its text then, and Enter or Space clicks it.
class TLabel : public TWinControl {
public:
    TLabel(std::wstring name, TForm* form, TWinControl* parent, bool wordWrap, bool transparentToMouse)
        : TWinControl(std::move(name), form, parent), wordWrap_(wordWrap), transparentToMouse_(transparentToMouse) {}
    // Only a tab stop takes part in the focus and the tab order.
    bool IsWindowedControl() const override { return TabStop; }
    void SetCaption(const std::wstring& caption) override;
    void ApplyDpi(UINT dpi) override;
    LRESULT CtlColor(HDC dc) override;
    void CommandNotify(WORD code) override;
    TColor Color = clBtnFace;

protected:
    void FontChanged() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void CreateHandle() override;

private:
    SIZE TextSize() const;
    void AdjustSize();
    // A link's painting: the static's, then its focus rectangle if it has the focus.
    void PaintWithFocus(HDC dc);
    bool wordWrap_;
    bool transparentToMouse_;
};

// A drop-down list (CBS_DROPDOWNLIST): the user picks one of the items.
class TComboBox : public TWinControl {
public:
    TComboBox(std::wstring name, TForm* form, TWinControl* parent, int dropDownCount)
        : TWinControl(std::move(name), form, parent), dropDownCount_(dropDownCount) {}

    void AddItem(const std::wstring& text);
    int ItemCount() const;
    std::wstring ItemText(int index) const;
    // CB_GETCURSEL: the selected item, or -1.
    int ItemIndex() const;
    // CB_SETCURSEL: selects from code. Raises no OnChange.
    void SetItemIndex(int index);

    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;

    void CommandNotify(WORD code) override;
    void ApplyDpi(UINT dpi) override;

    // Letters typed less than this far apart make one search prefix.
    static constexpr DWORD kPrefixTimeoutMs = 500;
    // What a typed letter does: `ch` typed at `time` (its message time, in
    // ms) selects the first entry that begins with the prefix it is part of.
    void PrefixSearch(wchar_t ch, DWORD time);

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Change();
    void CreateHandle() override;
    void SizeToDropDown();
    int dropDownCount_;
    std::vector<std::wstring> items_; // until the window exists
    std::wstring prefix_;
    DWORD lastCharTime_ = 0;
    // The selection as the program last set it or OnChange last reported it.
    int reportedIndex_ = -1;
};

// A group box frames its controls under its caption; one without a caption
// is a separator, an etched line across it.
class TGroupBox : public TWinControl {
public:
    using TWinControl::TWinControl;
    LRESULT CtlColor(HDC dc) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CreateHandle() override;

private:
    void PaintSeparator(HDC dc);
};

class TButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    void CommandNotify(WORD code) override;
    void ApplyDpi(UINT dpi) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void CreateHandle() override;

private:
    void UpdateToolTip();
    HWND toolTip_ = nullptr;
};

// A status bar docked at the bottom of its form, with one panel that spans
// it. With AutoHint it shows the application's current hint.
class TStatusBar : public TWinControl {
public:
    using TWinControl::TWinControl;
    ~TStatusBar() override;
    bool AutoHint = false;
    // The system's status-bar font has changed (the user's text size): the
    // bar takes the new one and docks again at the height it gives.
    void SystemFontChanged();
    // SB_SETTEXTW on the only panel.
    void SetPanelText(const std::wstring& text);
    std::wstring PanelText() const;
    void ApplyDpi(UINT dpi) override;

protected:
    void CreateHandle() override;

private:
    // Made from the system's metrics once they change; until then the bar
    // uses the font it made itself from them.
    GdiObject<HFONT> systemFont_;
};

class TMenuItem : public TComponent {
public:
    TMenuItem(std::wstring name, std::wstring caption, std::wstring hint, UINT id)
        : TComponent(std::move(name)), Caption(std::move(caption)), Hint(std::move(hint)), Command(id) {}
    const std::wstring Caption;
    const std::wstring Hint;
    const UINT Command;
    TNotifyEvent OnClick;
    void Click()
    {
        if (OnClick)
            OnClick(this);
    }
};

// The menu bar: entries that are commands (no submenus), each given its first
// letter as mnemonic when its caption has none.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(std::wstring name);
    ~TMainMenu() override;
    TMenuItem* Add(std::wstring name, const std::wstring& caption, std::wstring hint);
    TMenuItem* FindCommand(UINT id) const;
    HMENU Handle() const { return menu_; }
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }

private:
    HMENU menu_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

} // namespace vcl
