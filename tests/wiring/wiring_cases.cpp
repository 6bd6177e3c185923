// Event wiring that must not compile. Compiled once for each case in
// cases.cmake, with WIRING_CASE set to the case's number; case 0 is
// wiring that fits, and must compile, so that the other cases fail for
// their own binding and for nothing else.
#include "Forms.h"

namespace {

constexpr vcl::TFontDesc kFont{L"MS Sans Serif", -11, 0, vcl::clWindowText, DEFAULT_CHARSET};
constexpr vcl::TControlDecl kControls[] = {
    {.Kind = vcl::TControlKind::Label, .Name = L"Label1", .Parent = nullptr, .Bounds = {8, 8, 40, 16},
     .Cursor = vcl::TCursor::crHandPoint},
    {.Kind = vcl::TControlKind::ComboBox, .Name = L"ComboBox1", .Parent = nullptr, .Bounds = {8, 32, 80, 24}},
    {.Kind = vcl::TControlKind::GroupBox, .Name = L"GroupBox1", .Parent = nullptr, .Bounds = {8, 64, 80, 24}},
    // A plain label: no cursor of its own, so the mouse goes through it.
    {.Kind = vcl::TControlKind::Label, .Name = L"Label2", .Parent = nullptr, .Bounds = {8, 96, 40, 16}},
};
constexpr vcl::TMenuItemDecl kMenu[] = {{L"Info1", L"Info", L""}};
constexpr vcl::TFormDecl kLayout{
    .Name = L"Form1",
    .Caption = L"Form1",
    .BorderStyle = vcl::TBorderStyle::bsSingle,
    .BorderIcons = vcl::biSystemMenu,
    .ClientWidth = 100,
    .ClientHeight = 100,
    .Color = vcl::clBtnFace,
    .Font = &kFont,
    .Position = vcl::TPosition::poDesktopCenter,
    .Controls = kControls,
    .MenuName = L"MainMenu1",
    .MenuItems = kMenu,
};

class TForm1 : public vcl::TForm {
public:
    TForm1();
    void Clicked(vcl::TObject*) {}
    void KeyPressed(vcl::TObject*, wchar_t&) {}
    void Closing(vcl::TObject*, bool&) {}
    void Closed(vcl::TObject*, vcl::TCloseAction&) {}
    void KeyDown(vcl::TObject*, WORD&, vcl::TShiftState) {}
    void Counted(int) {}
};

using vcl::TEvent;
using Binding = vcl::TEventBinding<TForm1, kLayout>;

constexpr Binding kEvents[] = {
    // What fits: every kind of handler, on the form, a control and a menu entry.
    {L"Form1", TEvent::OnCreate, &TForm1::Clicked},
    {L"Form1", TEvent::OnCloseQuery, &TForm1::Closing},
    {L"Form1", TEvent::OnClose, &TForm1::Closed},
    {L"ComboBox1", TEvent::OnChange, &TForm1::Clicked},
    {L"ComboBox1", TEvent::OnKeyPress, &TForm1::KeyPressed},
    {L"Label1", TEvent::OnClick, &TForm1::Clicked},
    {L"GroupBox1", TEvent::OnMouseEnter, &TForm1::Clicked},
    {L"Info1", TEvent::OnClick, &TForm1::Clicked},
    {L"Form1", TEvent::OnKeyDown, &TForm1::KeyDown},
    {L"Label2", TEvent::OnMouseLeave, &TForm1::Clicked},
#if WIRING_CASE == 1
    {L"Label9", TEvent::OnClick, &TForm1::Clicked}, // no such name
#elif WIRING_CASE == 2
    {L"Label1", TEvent::OnChange, &TForm1::Clicked}, // a label does not change
#elif WIRING_CASE == 3
    {L"GroupBox1", TEvent::OnClick, &TForm1::Clicked}, // a group box is never clicked
#elif WIRING_CASE == 4
    {L"ComboBox1", TEvent::OnCloseQuery, &TForm1::Closing}, // a form's event on a control
#elif WIRING_CASE == 5
    {L"Form1", TEvent::OnCloseQuery, &TForm1::Closed}, // a close handler for the close query
#elif WIRING_CASE == 6
    {L"Label1", TEvent::OnClick, &TForm1::Counted}, // no handler of any event
#elif WIRING_CASE == 7
    {L"Label2", TEvent::OnClick, &TForm1::Clicked}, // a label the mouse goes through
#elif WIRING_CASE == 8
    {L"ComboBox1", TEvent::OnChange, &TForm1::Clicked}, // bound above already: it would replace that one
#endif
};

TForm1::TForm1() : TForm(kLayout)
{
    BindEvents<kEvents>(*this);
}

} // namespace
