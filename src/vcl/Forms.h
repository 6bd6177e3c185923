// Forms: top-level windows built from declared layouts, their events and
// modal showing.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

// A label takes clicks (and shows its cursor) only when it has a cursor of
// its own; any other lets the mouse through to what lies below it.
constexpr bool TakesClicks(const TControlDecl& control)
{
    return control.Cursor != TCursor::crDefault;
}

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
            NoComponent(name);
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
    // Out of line, so that each kind of component looked up does not carry
    // its own copy of the report.
    [[noreturn]] static void NoComponent(const std::wstring& name);
    static LRESULT CALLBACK FormWndProc(HWND, UINT, WPARAM, LPARAM);
    void CreateFormWindow(const TFormDecl& layout);
    void LoadControls(const TFormDecl& layout);
    void CreateControlWindows();
    void ApplyFormDpi(UINT dpi, const RECT* suggested, bool relayoutControls);
    // How much taller than the layout's the client area must be for its
    // status bar, in pixels at the form's dpi.
    int StatusBarGrowth() const;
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
    // Paints the whole window again, frame and every control.
    void RepaintAll();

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

// What a name stands for in a layout.
enum class TComponentKind { None, Form, MainMenu, MenuItem, Label, ComboBox, GroupBox, Button, StatusBar };

// Sets of component kinds, for the events table.
constexpr unsigned KindSet(TComponentKind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr unsigned kByForm = KindSet(TComponentKind::Form);
constexpr unsigned kByComboBox = KindSet(TComponentKind::ComboBox);
constexpr unsigned kByClickable =
    KindSet(TComponentKind::Label) | KindSet(TComponentKind::Button) | KindSet(TComponentKind::MenuItem);
// The pointer's coming and going is followed for every control, the form
// included.
constexpr unsigned kByAnyControl = kByForm | kByComboBox | KindSet(TComponentKind::Label) |
                                   KindSet(TComponentKind::GroupBox) | KindSet(TComponentKind::Button) |
                                   KindSet(TComponentKind::StatusBar);

// The events, one line each and nowhere else: the event, the kinds of
// component that raise it, and the members its handler is kept in (in the
// first among them of a class the component is). The arguments a handler
// takes are those of the member's type; the name, the compile-time checks,
// the bindings' handler types and BindEvents all follow from this table.
#define VCL_EVENTS(X)                                                  \
    X(OnCreate, kByForm, &TForm::OnCreate)                             \
    X(OnActivate, kByForm, &TForm::OnActivate)                         \
    X(OnCloseQuery, kByForm, &TForm::OnCloseQuery)                     \
    X(OnClose, kByForm, &TForm::OnClose)                               \
    X(OnChange, kByComboBox, &TComboBox::OnChange)                     \
    X(OnKeyPress, kByComboBox, &TComboBox::OnKeyPress)                 \
    X(OnClick, kByClickable, &TControl::OnClick, &TMenuItem::OnClick) \
    X(OnMouseEnter, kByAnyControl, &TControl::OnMouseEnter)            \
    X(OnMouseLeave, kByAnyControl, &TControl::OnMouseLeave)            \
    X(OnKeyDown, kByForm, &TForm::OnKeyDown)

#define VCL_EVENT_ENUMERATOR(event, raisedBy, ...) event,
enum class TEvent { VCL_EVENTS(VCL_EVENT_ENUMERATOR) };
#undef VCL_EVENT_ENUMERATOR

#define VCL_EVENT_NAME(event, raisedBy, ...) L"" #event,
inline constexpr const wchar_t* kEventNames[] = {VCL_EVENTS(VCL_EVENT_NAME)};
#undef VCL_EVENT_NAME

constexpr const wchar_t* EventName(TEvent event)
{
    return kEventNames[static_cast<std::size_t>(event)];
}

namespace detail {

// The class a member belongs to, and the arguments after the sender that a
// handler kept in it takes.
template <class C, class... A>
struct TEventMemberOf {
    using Class = C;
    template <class F>
    using Handler = void (F::*)(TObject*, A...);
};
template <class C, class... A>
TEventMemberOf<C, A...> EventMemberOf(std::function<void(TObject*, A...)> C::*);
template <auto Member>
using TEventMember = decltype(EventMemberOf(Member));

// The handler type of form class F for an event kept in the members.
template <class F, auto First, auto...>
using THandlerFor = typename TEventMember<First>::template Handler<F>;

// A set of types, each once, and the variant of them; TAddTypes adds more
// to one, leaving out those it has.
template <class T, class... Ts>
struct TUniqueTypes {
    using Variant = std::variant<T, Ts...>;
    template <class U>
    using Plus = std::conditional_t<(std::is_same_v<U, T> || ... || std::is_same_v<U, Ts>), TUniqueTypes,
                                    TUniqueTypes<T, Ts..., U>>;
};
template <class Set, class... Us>
struct TAddTypes {
    using Type = Set;
};
template <class Set, class U, class... Us>
struct TAddTypes<Set, U, Us...> : TAddTypes<typename Set::template Plus<U>, Us...> {
};

// The place of T among a variant's types, and whether it is one of them.
template <class T, class... Ts>
constexpr std::size_t IndexOf(const std::variant<Ts...>*)
{
    std::size_t i = 0;
    ((std::is_same_v<T, Ts> ? false : (++i, true)) && ...);
    return i;
}

template <class T, class... Ts>
constexpr bool Holds(const std::variant<Ts...>*)
{
    return (std::is_same_v<T, Ts> || ...);
}

} // namespace detail

// Every kind of handler a form class F can have, each once.
#define VCL_EVENT_HANDLER_TYPE(event, raisedBy, ...) , detail::THandlerFor<F, __VA_ARGS__>
template <class F>
using THandler = typename detail::TAddTypes<detail::TUniqueTypes<void (F::*)(TObject*)>
                                                VCL_EVENTS(VCL_EVENT_HANDLER_TYPE)>::Type::Variant;
#undef VCL_EVENT_HANDLER_TYPE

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

// Whether a component of that kind ever raises the event.
constexpr bool Raises(TComponentKind kind, TEvent event)
{
#define VCL_EVENT_RAISED_BY(event, raisedBy, ...) raisedBy,
    constexpr unsigned raisedBy[] = {VCL_EVENTS(VCL_EVENT_RAISED_BY)};
#undef VCL_EVENT_RAISED_BY
    return (raisedBy[static_cast<std::size_t>(event)] & KindSet(kind)) != 0;
}

// Whether the handler `handler` of form class F takes the event's arguments.
template <class F>
constexpr bool TakesArgumentsOf(TEvent event, const THandler<F>& handler)
{
    switch (event) {
#define VCL_EVENT_TAKES(event, raisedBy, ...)                                                                   \
    case TEvent::event:                                                                                         \
        return handler.index() == detail::IndexOf<detail::THandlerFor<F, __VA_ARGS__>>(                       \
                                      static_cast<const THandler<F>*>(nullptr));
        VCL_EVENTS(VCL_EVENT_TAKES)
#undef VCL_EVENT_TAKES
    }
    return false;
}

// Declared and never defined, and not constexpr: a call of one cannot be
// compiled in a binding, so the compiler stops there and names it.
namespace wiring_error {
void TheLayoutHasNoComponentOfThisName();
void ThisKindOfComponentRaisesNoSuchEvent();
void TheHandlerDoesNotTakeThisEventsArguments();
// A label lets the mouse through to what lies below it unless it shows a
// cursor of its own: that is what makes it take clicks.
void ThisLabelTakesNoClicksWithoutACursorOfItsOwn();
// A component keeps one handler for each event: a second binding would
// silently replace the first.
void ThisComponentsEventIsBoundTwice();
} // namespace wiring_error

// One binding of the wiring of form class F, whose layout is Layout. A
// handler of no event's kind (any other signature) does not compile either.
template <class F, const TFormDecl& Layout>
struct TEventBinding {
    template <class... A>
        requires(detail::Holds<void (F::*)(TObject*, A...)>(static_cast<const THandler<F>*>(nullptr)))
    consteval TEventBinding(const wchar_t* component, TEvent event, void (F::*handler)(TObject*, A...))
        : Component(component), Event(event), Handler(handler)
    {
        const TComponentKind kind = ComponentKind(Layout, Component);
        if (kind == TComponentKind::None)
            wiring_error::TheLayoutHasNoComponentOfThisName();
        if (!Raises(kind, Event))
            wiring_error::ThisKindOfComponentRaisesNoSuchEvent();
        if (!TakesArgumentsOf<F>(Event, Handler))
            wiring_error::TheHandlerDoesNotTakeThisEventsArguments();
        if (kind == TComponentKind::Label && Event == TEvent::OnClick && !TakesClicks(LabelDecl()))
            wiring_error::ThisLabelTakesNoClicksWithoutACursorOfItsOwn();
    }

    const wchar_t* Component;
    TEvent Event;
    THandler<F> Handler;

private:
    consteval const TControlDecl& LabelDecl() const
    {
        const TControlDecl* found = nullptr;
        for (const TControlDecl& d : Layout.Controls)
            if (std::wstring_view(Component) == d.Name)
                found = &d;
        return *found;
    }
};

namespace detail {
// A binding that cannot be made at run time: the form was built from another
// layout than its wiring was checked against.
[[noreturn]] void BadBinding(const TForm& form, const wchar_t* component, TEvent event, const wchar_t* reason);

// A form's handler as the event members keep it: the method is held as one
// of TForm (the form's class has it, and it is called on that form), so all
// form classes share one kind of kept handler for each kind of event rather
// than each form class and event having its own.
template <class... A>
struct TFormHandler {
    TForm* Form;
    void (TForm::*Method)(TObject*, A...);
    void operator()(TObject* sender, A... args) const { (Form->*Method)(sender, std::forward<A>(args)...); }
};

template <class F, class... A>
TFormHandler<A...> FormHandler(F& form, void (F::*method)(TObject*, A...))
{
    return {&form, static_cast<void (TForm::*)(TObject*, A...)>(method)};
}

// Keeps the handler in the first of the members that the component has;
// false when it has none of them.
template <auto... Members, class... A>
bool KeepHandler(TComponent& component, const TFormHandler<A...>& handler)
{
    return ([&] {
        auto* owner = dynamic_cast<typename TEventMember<Members>::Class*>(&component);
        if (!owner)
            return false;
        owner->*Members = handler;
        return true;
    }() || ...);
}

// Whether each component's event has one binding in the table.
template <class F, const TFormDecl& Layout, std::size_t N>
consteval bool EachEventBoundOnce(const TEventBinding<F, Layout> (&table)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (table[i].Event == table[j].Event &&
                std::wstring_view(table[i].Component) == std::wstring_view(table[j].Component))
                wiring_error::ThisComponentsEventIsBoundTwice();
    return true;
}
} // namespace detail

// Binds the wiring table Table of form class F to the form's components. The
// table is a template argument so that it is checked as a whole when it is
// compiled, each component's event bound once.
template <const auto& Table, class F>
void BindEvents(F& form)
{
    static_assert(detail::EachEventBoundOnce(Table));
    for (const auto& b : Table) {
        TComponent* c = form.Name() == b.Component ? &form : form.FindComponent(b.Component);
        if (!c)
            detail::BadBinding(form, b.Component, b.Event, L"the form has no component of that name");
        bool kept = false;
        switch (b.Event) {
#define VCL_EVENT_BIND(event, raisedBy, ...)                                                                     \
    case TEvent::event:                                                                                          \
        kept = detail::KeepHandler<__VA_ARGS__>(                                                                 \
            *c, detail::FormHandler(form, std::get<detail::THandlerFor<F, __VA_ARGS__>>(b.Handler)));             \
        break;
            VCL_EVENTS(VCL_EVENT_BIND)
#undef VCL_EVENT_BIND
        }
        if (!kept)
            detail::BadBinding(form, b.Component, b.Event, L"the component raises no such event");
    }
}

#undef VCL_EVENTS

} // namespace vcl
