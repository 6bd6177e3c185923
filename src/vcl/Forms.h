// Forms: top-level windows built from declared layouts, their events and
// modal showing.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Controls.h"
#include "SysUtils.h"

namespace vcl {

enum class TBorderStyle { bsSingle, bsDialog };
enum class TPosition { poDesigned, poDesktopCenter, poOwnerFormCenter };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TControlKind { Label, ComboBox, GroupBox, Button, StatusBar };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrCancel = 2;

// Items of a list given by a function, so that a layout can name the town
// list without copying it.
struct TItemSource {
    const wchar_t* (*Item)(int index) = nullptr;
    int Count = 0;
};

// One control of a layout. Positions are pixels at 96 dpi in the parent's
// client area; Parent nullptr means the form itself.
struct TControlDecl {
    TControlKind Kind;
    const wchar_t* Name;
    const wchar_t* Parent;
    TBounds Bounds;
    const wchar_t* Caption = L"";
    const TFontDesc* Font = nullptr; // nullptr: the form's font
    const wchar_t* Hint = L"";
    bool TabStop = false;
    bool ShowHint = false;             // shown as a tool tip
    TCursor Cursor = TCursor::crDefault;
    const wchar_t* FocusControl = nullptr; // a label: the control it names for screen readers
    bool WordWrap = false;
    TItemSource Items = {};
    int DropDownCount = 8;
    bool AutoHint = false;
};

struct TMenuItemDecl {
    const wchar_t* Name;
    const wchar_t* Caption;
    const wchar_t* Hint;
};

struct TFormDecl {
    const wchar_t* Name;
    const wchar_t* Caption;
    TBorderStyle BorderStyle;
    unsigned BorderIcons;
    int ClientWidth;
    int ClientHeight;
    TColor Color;
    const TFontDesc* Font;
    TPosition Position;
    std::span<const TControlDecl> Controls;   // in creation (and tab) order
    const wchar_t* MenuName = nullptr;
    std::span<const TMenuItemDecl> MenuItems = {};
    // The form's OnKeyDown hears every key pressed in it, whichever of its
    // controls has the focus, before that control does.
    bool KeyPreview = false;
};

class TForm : public TWinControl {
public:
    explicit TForm(const TFormDecl& layout);
    ~TForm() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    std::function<void(TObject* sender, bool& canClose)> OnCloseQuery;
    std::function<void(TObject* sender, TCloseAction& action)> OnClose;
    TKeyEvent OnKeyDown;
    bool KeyPreview() const { return layout_.KeyPreview; }

    TComponent* FindComponent(const std::wstring& name) const;
    template <class T>
    T* Component(const std::wstring& name) const
    {
        T* c = dynamic_cast<T*>(FindComponent(name));
        if (!c)
            throw Exception(L"The layout has no component " + name);
        return c;
    }

    bool Visible() const;
    void SetVisible(bool visible);
    void Show(int showCommand = SW_SHOWNORMAL);
    void Hide() { SetVisible(false); }
    // Close: a modal form ends its modal loop with mrCancel; any other form
    // asks OnCloseQuery, runs OnClose and hides (the main form ends the program).
    void Close();
    TModalResult ShowModal();
    TModalResult ModalResult = mrNone;
    bool IsModal() const { return modal_; }
    bool IsDialog() const { return layout_.BorderStyle == TBorderStyle::bsDialog; }

    // The focused control, or the one that gets the focus when the form is
    // next activated.
    TWinControl* ActiveControl() const { return activeControl_; }
    // SelectNext: from `current`, forward or back through the tab-order list,
    // wrapping round, to the first control that can take the focus (and is a
    // tab stop when `tabStopsOnly`); `current` keeps it when none qualifies.
    void SelectNext(TWinControl* current, bool forward, bool tabStopsOnly);

    TStatusBar* AutoHintStatusBar() const;

    // Runs OnCreate (the application calls it once the form is complete).
    void DoCreate();
    // Makes the form's window and its controls' windows if they don't exist
    // yet: a dialog makes them on first need (showing, or a call that needs
    // its handle), which keeps them out of the program's start-up time.
    void HandleNeeded();
    bool CloseQuery();

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CreateHandle() override { HandleNeeded(); }

private:
    static LRESULT CALLBACK FormWndProc(HWND, UINT, WPARAM, LPARAM);
    void CreateFormWindow(const TFormDecl& layout);
    void LoadControls(const TFormDecl& layout);
    void CreateControlWindows();
    void ApplyFormDpi(UINT dpi, const RECT* suggested, bool relayoutControls);
    // The outer size of the window whose client area the layout gives, at `dpi`.
    SIZE OuterSize(DWORD style, DWORD exStyle, UINT dpi) const;
    // Where the layout puts a window of `size` when it is first shown; false
    // when it leaves the place to the system.
    bool FirstShowPlace(SIZE size, POINT& at) const;
    // Puts the window at its first place, or back in view, before it shows.
    void PlaceForShow();
    void DoClose(TCloseAction& action);
    // Gives the focus on to the control that should have it.
    void FocusControl();

    const TFormDecl& layout_;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::unique_ptr<TMainMenu> menu_;
    GdiObject<HBRUSH> background_;
    TWinControl* activeControl_ = nullptr;
    // The client size (as WM_SIZE gives it) the status bar last docked to.
    LPARAM dockedClientSize_ = -1;
    bool shownBefore_ = false;
    bool modal_ = false;
    bool creating_ = false;
    bool visibleBeforeEndSessionQuery_ = false;
    bool closing_ = false;   // between a close request and its end
    friend class TControl;
    friend class TWinControl;
};

// Event wiring as declared data: which handler of the form class answers
// which event of which component. Each binding is checked against the form's
// layout when the program is compiled: the component must be in the layout,
// be of a kind that raises the event, and the handler must take the event's
// arguments. A binding that does not fit stops the compiler at the line of
// the binding, at a call of one of the functions in `wiring_error` below,
// whose name says what is wrong.
enum class TEvent { OnCreate, OnActivate, OnCloseQuery, OnClose, OnChange, OnKeyPress, OnClick, OnMouseEnter, OnMouseLeave,
                    OnKeyDown };

constexpr const wchar_t* EventName(TEvent event)
{
    constexpr const wchar_t* names[] = {L"OnCreate", L"OnActivate", L"OnCloseQuery", L"OnClose", L"OnChange",
                                        L"OnKeyPress", L"OnClick", L"OnMouseEnter", L"OnMouseLeave",
                                        L"OnKeyDown"};
    return names[static_cast<int>(event)];
}

// What a name stands for in a layout.
enum class TComponentKind { None, Form, MainMenu, MenuItem, Label, ComboBox, GroupBox, Button, StatusBar };

constexpr TComponentKind ComponentKind(const TFormDecl& layout, std::wstring_view name)
{
    if (name == layout.Name)
        return TComponentKind::Form;
    for (const TControlDecl& d : layout.Controls) {
        if (name != d.Name)
            continue;
        switch (d.Kind) {
        case TControlKind::Label: return TComponentKind::Label;
        case TControlKind::ComboBox: return TComponentKind::ComboBox;
        case TControlKind::GroupBox: return TComponentKind::GroupBox;
        case TControlKind::Button: return TComponentKind::Button;
        case TControlKind::StatusBar: return TComponentKind::StatusBar;
        }
    }
    if (layout.MenuName && name == layout.MenuName)
        return TComponentKind::MainMenu;
    for (const TMenuItemDecl& item : layout.MenuItems)
        if (name == item.Name)
            return TComponentKind::MenuItem;
    return TComponentKind::None;
}

// Whether a component of that kind ever raises the event. The pointer's
// coming and going is followed for every control, the form included.
constexpr bool Raises(TComponentKind kind, TEvent event)
{
    const bool control = kind != TComponentKind::None && kind != TComponentKind::MainMenu &&
                         kind != TComponentKind::MenuItem;
    switch (event) {
    case TEvent::OnCreate:
    case TEvent::OnActivate:
    case TEvent::OnCloseQuery:
    case TEvent::OnClose:
    case TEvent::OnKeyDown:
        return kind == TComponentKind::Form;
    case TEvent::OnChange:
    case TEvent::OnKeyPress:
        return kind == TComponentKind::ComboBox;
    case TEvent::OnClick:
        return kind == TComponentKind::Label || kind == TComponentKind::Button || kind == TComponentKind::MenuItem;
    case TEvent::OnMouseEnter:
    case TEvent::OnMouseLeave:
        return control;
    }
    return false;
}

// The arguments an event's handler takes besides the sender.
enum class THandlerKind { Notify, KeyPress, CloseQuery, Close, KeyDown };

constexpr THandlerKind HandlerKindOf(TEvent event)
{
    switch (event) {
    case TEvent::OnKeyPress: return THandlerKind::KeyPress;
    case TEvent::OnCloseQuery: return THandlerKind::CloseQuery;
    case TEvent::OnClose: return THandlerKind::Close;
    case TEvent::OnKeyDown: return THandlerKind::KeyDown;
    default: return THandlerKind::Notify;
    }
}

// Declared and never defined, and not constexpr: a call of one cannot be
// compiled in a binding, so the compiler stops there and names it.
namespace wiring_error {
void TheLayoutHasNoComponentOfThisName();
void ThisKindOfComponentRaisesNoSuchEvent();
void TheHandlerDoesNotTakeThisEventsArguments();
} // namespace wiring_error

template <class F>
using THandler = std::variant<void (F::*)(TObject*), void (F::*)(TObject*, wchar_t&), void (F::*)(TObject*, bool&),
                              void (F::*)(TObject*, TCloseAction&), void (F::*)(TObject*, WORD&, TShiftState)>;

// One binding of the wiring of form class F, whose layout is Layout. A
// handler with no overload here (any other signature) does not compile
// either.
template <class F, const TFormDecl& Layout>
struct TEventBinding {
    consteval TEventBinding(const wchar_t* component, TEvent event, void (F::*handler)(TObject*))
        : Component(component), Event(event), Handler(handler)
    {
        Check(THandlerKind::Notify);
    }
    consteval TEventBinding(const wchar_t* component, TEvent event, void (F::*handler)(TObject*, wchar_t&))
        : Component(component), Event(event), Handler(handler)
    {
        Check(THandlerKind::KeyPress);
    }
    consteval TEventBinding(const wchar_t* component, TEvent event, void (F::*handler)(TObject*, bool&))
        : Component(component), Event(event), Handler(handler)
    {
        Check(THandlerKind::CloseQuery);
    }
    consteval TEventBinding(const wchar_t* component, TEvent event, void (F::*handler)(TObject*, TCloseAction&))
        : Component(component), Event(event), Handler(handler)
    {
        Check(THandlerKind::Close);
    }
    consteval TEventBinding(const wchar_t* component, TEvent event, void (F::*handler)(TObject*, WORD&, TShiftState))
        : Component(component), Event(event), Handler(handler)
    {
        Check(THandlerKind::KeyDown);
    }

    const wchar_t* Component;
    TEvent Event;
    THandler<F> Handler;

private:
    consteval void Check(THandlerKind handler) const
    {
        const TComponentKind kind = ComponentKind(Layout, Component);
        if (kind == TComponentKind::None)
            wiring_error::TheLayoutHasNoComponentOfThisName();
        if (!Raises(kind, Event))
            wiring_error::ThisKindOfComponentRaisesNoSuchEvent();
        if (HandlerKindOf(Event) != handler)
            wiring_error::TheHandlerDoesNotTakeThisEventsArguments();
    }
};

namespace detail {
// A binding that cannot be made at run time: the form was built from another
// layout than its wiring was checked against.
[[noreturn]] void BadBinding(const TForm& form, const wchar_t* component, TEvent event, const wchar_t* reason);
} // namespace detail

template <class F, const TFormDecl& Layout, std::size_t N>
void BindEvents(F& form, const TEventBinding<F, Layout> (&table)[N])
{
    for (const TEventBinding<F, Layout>& b : table) {
        TComponent* c = form.Name() == b.Component ? &form : form.FindComponent(b.Component);
        if (!c)
            detail::BadBinding(form, b.Component, b.Event, L"the form has no component of that name");
        auto fail = [&] { detail::BadBinding(form, b.Component, b.Event, L"the component raises no such event"); };
        TNotifyEvent n;
        if (auto notify = std::get_if<void (F::*)(TObject*)>(&b.Handler))
            n = [&form, m = *notify](TObject* s) { (form.*m)(s); };
        auto* control = dynamic_cast<TControl*>(c);
        auto* combo = dynamic_cast<TComboBox*>(c);
        auto* item = dynamic_cast<TMenuItem*>(c);
        switch (b.Event) {
        case TEvent::OnCreate:
            if (c != &form) fail();
            form.OnCreate = n;
            break;
        case TEvent::OnActivate:
            if (c != &form) fail();
            form.OnActivate = n;
            break;
        case TEvent::OnCloseQuery: {
            if (c != &form) fail();
            auto m = std::get<void (F::*)(TObject*, bool&)>(b.Handler);
            form.OnCloseQuery = [&form, m](TObject* s, bool& canClose) { (form.*m)(s, canClose); };
            break;
        }
        case TEvent::OnClose: {
            if (c != &form) fail();
            auto m = std::get<void (F::*)(TObject*, TCloseAction&)>(b.Handler);
            form.OnClose = [&form, m](TObject* s, TCloseAction& a) { (form.*m)(s, a); };
            break;
        }
        case TEvent::OnChange:
            if (!combo) fail();
            combo->OnChange = n;
            break;
        case TEvent::OnKeyPress: {
            if (!combo) fail();
            auto m = std::get<void (F::*)(TObject*, wchar_t&)>(b.Handler);
            combo->OnKeyPress = [&form, m](TObject* s, wchar_t& k) { (form.*m)(s, k); };
            break;
        }
        case TEvent::OnClick:
            if (!control && !item) fail();
            (item ? item->OnClick : control->OnClick) = n;
            break;
        case TEvent::OnMouseEnter:
            if (!control) fail();
            control->OnMouseEnter = n;
            break;
        case TEvent::OnMouseLeave:
            if (!control) fail();
            control->OnMouseLeave = n;
            break;
        case TEvent::OnKeyDown: {
            if (c != &form) fail();
            auto m = std::get<void (F::*)(TObject*, WORD&, TShiftState)>(b.Handler);
            form.OnKeyDown = [&form, m](TObject* s, WORD& k, TShiftState shift) { (form.*m)(s, k, shift); };
            break;
        }
        }
    }
}

} // namespace vcl
