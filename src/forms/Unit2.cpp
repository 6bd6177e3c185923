#include "Unit2.h"

#include "Application.h"
#include "Platform.h"
#include "ProgramVersion.h"

using namespace vcl;

TfrmAbout* frmAbout = nullptr;

namespace {

constexpr TFontDesc kDialogFont{L"MS Sans Serif", -11, 0, clWindowText, DEFAULT_CHARSET};
constexpr TFontDesc kHeading{L"Arial", -12, fsBold, clWindowText, DEFAULT_CHARSET};
constexpr TFontDesc kText{L"Arial", -12, 0, clWindowText, DEFAULT_CHARSET};
constexpr TFontDesc kSmall{L"Arial", -11, 0, clWindowText, DEFAULT_CHARSET};
constexpr TFontDesc kButtonFont{L"MS Sans Serif", -11, fsBold, clWindowText, DEFAULT_CHARSET};

constexpr auto Label = TControlKind::Label;
constexpr auto Hand = TCursor::crHandPoint;

// Three columns: headings at x 16, values and sub-headings at 112, and in the
// makers' block the values behind the sub-headings at 160. The tab order
// runs from OK (which has the focus when the dialog opens) to the two links.
constexpr TControlDecl kControls[] = {
    {.Kind = TControlKind::Button, .Name = L"Button1", .Parent = nullptr, .Bounds = {138, 294, 89, 25},
     .Caption = L"OK", .Font = &kButtonFont, .Hint = L"Tagasi", .TabStop = true, .ShowHint = true, .Cursor = Hand},
    {.Kind = TControlKind::GroupBox, .Name = L"GroupBox1", .Parent = nullptr, .Bounds = {8, 217, 353, 8}},
    {.Kind = Label, .Name = L"Label1", .Parent = nullptr, .Bounds = {16, 16, 64, 15}, .Caption = L"Programm:", .Font = &kHeading},
    {.Kind = Label, .Name = L"Label2", .Parent = nullptr, .Bounds = {112, 16, 156, 15}, .Caption = L"Teekaja", .Font = &kText},
    {.Kind = Label, .Name = L"Label3", .Parent = nullptr, .Bounds = {16, 48, 54, 15}, .Caption = L"Versioon:", .Font = &kHeading},
    {.Kind = Label, .Name = L"Label4", .Parent = nullptr, .Bounds = {112, 48, 69, 15}, .Caption = L"Versioon " TEEKAJA_VERSION_SHORT, .Font = &kText},
    {.Kind = Label, .Name = L"Label5", .Parent = nullptr, .Bounds = {16, 80, 34, 15}, .Caption = L"Autor:", .Font = &kHeading},
    {.Kind = Label, .Name = L"Label19", .Parent = nullptr, .Bounds = {112, 80, 27, 15}, .Caption = L"nimi:", .Font = &kText},
    {.Kind = Label, .Name = L"Label6", .Parent = nullptr, .Bounds = {160, 80, 93, 15}, .Caption = about::Maker, .Font = &kText},
    {.Kind = Label, .Name = L"Label16", .Parent = nullptr, .Bounds = {112, 96, 38, 15}, .Caption = L"e-mail:", .Font = &kText, .Cursor = Hand},
    {.Kind = Label, .Name = L"Label7", .Parent = nullptr, .Bounds = {160, 96, 111, 15}, .Caption = about::Email, .Font = &kText, .TabStop = true, .Cursor = Hand},
    {.Kind = Label, .Name = L"Label17", .Parent = nullptr, .Bounds = {112, 112, 30, 15}, .Caption = L"www:", .Font = &kText, .Cursor = Hand},
    {.Kind = Label, .Name = L"Label15", .Parent = nullptr, .Bounds = {160, 112, 138, 15}, .Caption = about::HomePage, .Font = &kText, .TabStop = true, .Cursor = Hand},
    {.Kind = Label, .Name = L"Label18", .Parent = nullptr, .Bounds = {112, 128, 40, 15}, .Caption = L"telefon:", .Font = &kText},
    {.Kind = Label, .Name = L"Label8", .Parent = nullptr, .Bounds = {160, 128, 90, 15}, .Caption = about::Phone, .Font = &kText},
    {.Kind = Label, .Name = L"Label9", .Parent = nullptr, .Bounds = {16, 160, 57, 15}, .Caption = L"Autori\u00f5igus:", .Font = &kHeading},
    {.Kind = Label, .Name = L"Label10", .Parent = nullptr, .Bounds = {112, 160, 234, 15}, .Caption = about::Copyright, .Font = &kText},
    {.Kind = Label, .Name = L"Label11", .Parent = nullptr, .Bounds = {16, 192, 80, 15}, .Caption = L"Litsentsi t\u00fc\u00fcp:", .Font = &kHeading},
    {.Kind = Label, .Name = L"Label12", .Parent = nullptr, .Bounds = {112, 192, 150, 15}, .Caption = about::Licence, .Font = &kText},
    // One warning in two labels, split after the words "or any".
    {.Kind = Label, .Name = L"Label13", .Parent = nullptr, .Bounds = {16, 230, 338, 28},
     .Caption = L"Provided \"as is\", without warranty of any kind. The makers accept no liability "
                L"for any loss arising from the use of this program or any",
     .Font = &kSmall, .WordWrap = true},
    {.Kind = Label, .Name = L"Label14", .Parent = nullptr, .Bounds = {16, 258, 338, 14},
     .Caption = L"part of it. Check your route before you set out.", .Font = &kSmall, .WordWrap = true},
};

constexpr TFormDecl kLayout{
    .Name = L"frmAbout",
    .Caption = L"Programmist",
    .BorderStyle = TBorderStyle::bsDialog,
    .BorderIcons = biSystemMenu,
    .ClientWidth = 370,
    .ClientHeight = 325,
    .Color = clBtnFace,
    .Font = &kDialogFont,
    .Position = TPosition::poOwnerFormCenter,
    .Controls = kControls,
};

constexpr TEventBinding<TfrmAbout, kLayout> kEvents[] = {
    {L"Button1", TEvent::OnClick, &TfrmAbout::Button1Click},
    {L"Label7", TEvent::OnClick, &TfrmAbout::Label7Click},
    {L"Label16", TEvent::OnClick, &TfrmAbout::Label7Click},
    {L"Label7", TEvent::OnMouseEnter, &TfrmAbout::Label7MouseEnter},
    {L"Label7", TEvent::OnMouseLeave, &TfrmAbout::Label7MouseLeave},
    {L"Label15", TEvent::OnClick, &TfrmAbout::Label15Click},
    {L"Label17", TEvent::OnClick, &TfrmAbout::Label15Click},
    {L"Label15", TEvent::OnMouseEnter, &TfrmAbout::Label15MouseEnter},
    {L"Label15", TEvent::OnMouseLeave, &TfrmAbout::Label15MouseLeave},
};

void Highlight(TLabel* label)
{
    label->Font().SetColor(unit2::HighlightColor);
    label->Font().SetStyle(fsUnderline);
}

void Unhighlight(TLabel* label)
{
    label->Font().SetColor(clWindowText);
    label->Font().SetStyle(0);
}

} // namespace

TfrmAbout::TfrmAbout()
    : TForm(kLayout),
      Button1(Component<TButton>(L"Button1")),
      Label4(Component<TLabel>(L"Label4")),
      Label5(Component<TLabel>(L"Label5")),
      Label7(Component<TLabel>(L"Label7")),
      Label15(Component<TLabel>(L"Label15")),
      Label16(Component<TLabel>(L"Label16")),
      Label17(Component<TLabel>(L"Label17")),
      GroupBox1(Component<TGroupBox>(L"GroupBox1"))
{
    BindEvents<kEvents>(*this);
}

void TfrmAbout::Button1Click(TObject*)
{
    Close();
}

void TfrmAbout::Label7Click(TObject*)
{
    // The title goes into the link as it is, blanks and all.
    const std::wstring link = std::wstring(L"mailto:") + about::Email + L"?subject=" + Application->Title();
    Platform().ShellExecuteW(Handle(), L"open", link, nullptr, nullptr, SW_SHOWNORMAL);
}

void TfrmAbout::Label15Click(TObject*)
{
    const std::wstring link = std::wstring(about::HomePage) + L"/?visitor=" + Application->Title();
    Platform().ShellExecuteW(Handle(), L"open", link, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TfrmAbout::Label15MouseEnter(TObject*)
{
    Highlight(Label15);
}

void TfrmAbout::Label15MouseLeave(TObject*)
{
    Unhighlight(Label15);
}

void TfrmAbout::Label7MouseEnter(TObject*)
{
    Highlight(Label7);
}

void TfrmAbout::Label7MouseLeave(TObject*)
{
    Unhighlight(Label7);
}
