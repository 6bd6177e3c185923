#include "Unit1.h"

#include "Application.h"
#include "Clipbrd.h"
#include "Distances.h"
#include "Platform.h"
#include "SelectionStore.h"
#include "System.h"
#include "Towns.h"
#include "Unit2.h"

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

constexpr TFontDesc kWindowFont{L"MS Sans Serif", -11, 0, clWindowText, DEFAULT_CHARSET};
constexpr TFontDesc kCaptionFont{L"MS Sans Serif", -13, fsBold, clWindowText, DEFAULT_CHARSET};
constexpr TFontDesc kResultFont{L"MS Sans Serif", -19, fsBold, clNavy, DEFAULT_CHARSET};
constexpr TFontDesc kListFont{L"Arial", -15, 0, clWindowText, ANSI_CHARSET};

constexpr TItemSource kTowns{&TownName, TownCount};

// In creation order, which is also the tab order of the windowed controls.
constexpr TControlDecl kControls[] = {
    {.Kind = TControlKind::StatusBar, .Name = L"StatusBar1", .Parent = nullptr, .Bounds = {0, 191, 288, 19},
     .AutoHint = true},
    {.Kind = TControlKind::GroupBox, .Name = L"GroupBox1", .Parent = nullptr, .Bounds = {8, 8, 273, 97},
     .Caption = L"Asulad "},
    {.Kind = TControlKind::Label, .Name = L"Label1", .Parent = L"GroupBox1", .Bounds = {16, 32, 44, 16},
     .Caption = L"Algus:", .Font = &kCaptionFont, .FocusControl = L"ComboBox1"},
    {.Kind = TControlKind::Label, .Name = L"Label2", .Parent = L"GroupBox1", .Bounds = {16, 62, 40, 16},
     .Caption = L"L\u00f5pp:", .Font = &kCaptionFont, .FocusControl = L"ComboBox2"},
    {.Kind = TControlKind::ComboBox, .Name = L"ComboBox1", .Parent = L"GroupBox1", .Bounds = {88, 28, 169, 25},
     .Font = &kListFont, .Hint = L"Alguspunkt", .TabStop = true, .Items = kTowns, .DropDownCount = 10},
    {.Kind = TControlKind::ComboBox, .Name = L"ComboBox2", .Parent = L"GroupBox1", .Bounds = {88, 58, 169, 25},
     .Font = &kListFont, .Hint = L"L\u00f5pp-punkt", .TabStop = true, .Items = kTowns, .DropDownCount = 10},
    {.Kind = TControlKind::GroupBox, .Name = L"GroupBox2", .Parent = nullptr, .Bounds = {8, 112, 273, 73},
     .Caption = L"Tulemus ", .Hint = L" Tulemus"},
    {.Kind = TControlKind::Label, .Name = L"Label3", .Parent = L"GroupBox2", .Bounds = {16, 32, 91, 16},
     .Caption = L"Vahekaugus:", .Font = &kCaptionFont},
    {.Kind = TControlKind::Label, .Name = L"Label4", .Parent = L"GroupBox2", .Bounds = {120, 27, 45, 24},
     .Caption = unit1::NoDistance, .Font = &kResultFont},
};

constexpr TMenuItemDecl kMenu[] = {
    {L"Sulge1", L"Info", L"Info"},
    {L"Programmist1", L"Programmist", L"Programmist"},
};

constexpr TFormDecl kLayout{
    .Name = L"Form1",
    .Caption = L"Teekaja",
    .BorderStyle = TBorderStyle::bsSingle,
    .BorderIcons = biSystemMenu | biMinimize,
    .ClientWidth = 288,
    .ClientHeight = 210,
    .Color = clBtnFace,
    .Font = &kWindowFont,
    .Position = TPosition::poDesktopCenter,
    .Controls = kControls,
    .MenuName = L"MainMenu1",
    .MenuItems = kMenu,
    .KeyPreview = true,
};

constexpr TEventBinding<TForm1, kLayout> kEvents[] = {
    {L"Form1", TEvent::OnCreate, &TForm1::FormCreate},
    {L"Form1", TEvent::OnActivate, &TForm1::ComboBox1Change},
    {L"Form1", TEvent::OnCloseQuery, &TForm1::FormCloseQuery},
    {L"Form1", TEvent::OnClose, &TForm1::FormClose},
    {L"ComboBox1", TEvent::OnChange, &TForm1::ComboBox1Change},
    {L"ComboBox1", TEvent::OnKeyPress, &TForm1::ComboBox1KeyPress},
    {L"ComboBox2", TEvent::OnChange, &TForm1::ComboBox1Change},
    {L"ComboBox2", TEvent::OnKeyPress, &TForm1::ComboBox1KeyPress},
    {L"Sulge1", TEvent::OnClick, &TForm1::Sulge1Click},
    {L"Programmist1", TEvent::OnClick, &TForm1::Programmist1Click},
    {L"Form1", TEvent::OnKeyDown, &TForm1::FormKeyDown},
};

} // namespace

TForm1::TForm1()
    : TForm(kLayout),
      StatusBar1(Component<TStatusBar>(L"StatusBar1")),
      GroupBox1(Component<TGroupBox>(L"GroupBox1")),
      Label1(Component<TLabel>(L"Label1")),
      Label2(Component<TLabel>(L"Label2")),
      ComboBox1(Component<TComboBox>(L"ComboBox1")),
      ComboBox2(Component<TComboBox>(L"ComboBox2")),
      GroupBox2(Component<TGroupBox>(L"GroupBox2")),
      Label3(Component<TLabel>(L"Label3")),
      Label4(Component<TLabel>(L"Label4")),
      MainMenu1(Component<TMainMenu>(L"MainMenu1")),
      Sulge1(Component<TMenuItem>(L"Sulge1")),
      Programmist1(Component<TMenuItem>(L"Programmist1"))
{
    BindEvents<kEvents>(*this);
}

void TForm1::FormCreate(TObject*)
{
    // Selecting from code raises no change event: the distance is shown when
    // the window first becomes active.
    restored_ = RestoreTowns();
    ComboBox1->SetItemIndex(restored_.Start);
    ComboBox2->SetItemIndex(restored_.End);
}

void TForm1::FormClose(TObject*, TCloseAction&)
{
    // The close query saved the pair before its question, so this finds the
    // file as it left it and writes nothing; should another instance have
    // saved its pair meanwhile, this one, closing last, is the one kept. A
    // failure is not the user's concern at closing.
    SaveChosenTowns(restored_, ComboBox1->ItemIndex(), ComboBox2->ItemIndex(), closeWait_);
}

void TForm1::ComboBox1Change(TObject*)
{
    // A list another program has left with no selection (CB_SETCURSEL -1)
    // names no town: there is no pair, and no distance to show.
    const std::int32_t start = ComboBox1->ItemIndex();
    const std::int32_t end = ComboBox2->ItemIndex();
    Label4->SetCaption(IsTown(start) && IsTown(end) ? DistanceText(start, end) : unit1::NoDistance);
}

void TForm1::ComboBox1KeyPress(TObject* Sender, wchar_t& Key)
{
    if (Key != L'\r')
        return;
    Key = 0; // the list does nothing more with Enter
    SelectNext(dynamic_cast<TWinControl*>(Sender), true, true);
}

void TForm1::Sulge1Click(TObject*)
{
    Platform().MessageBeep(MB_ICONINFORMATION);
    HWND owner = Screen->ActiveForm() ? Screen->ActiveForm()->Handle() : Handle();
    Platform().MessageBoxW(owner, unit1::InfoText, unit1::InfoCaption, MB_OK | MB_ICONINFORMATION);
}

void TForm1::Programmist1Click(TObject*)
{
    frmAbout->ShowModal();
}

void TForm1::FormCloseQuery(TObject* Sender, bool&)
{
    // The window goes first, so that the question is all the user sees. The
    // pair is saved before the question: a question never answered (the
    // program killed, the session ended) must not cost the user the pair.
    Hide();
    // Both saves of this close share one wait for a file another program
    // holds, so that the close never takes longer than that wait.
    closeWait_ = SaveWait{};
    SaveChosenTowns(restored_, ComboBox1->ItemIndex(), ComboBox2->ItemIndex(), closeWait_);
    if (vcl::ParamStr(1) == unit1::NoPromptArgument)
        return;
    if (Platform().MessageBoxW(nullptr, unit1::ExitQuestion, unit1::ExitCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
        frmAbout->Label15Click(Sender);
}

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Ctrl+C anywhere in the window copies the answer, for a travel claim or
    // a message: the pair and its distance, as the lists stand (in an open
    // list, the entry it shows). The key has done its work and goes no
    // further.
    if (Key != 'C' || Shift != ssCtrl)
        return;
    Key = 0;
    const std::int32_t start = ComboBox1->ItemIndex();
    const std::int32_t end = ComboBox2->ItemIndex();
    // With a list left with no selection there is no answer to copy, and
    // the clipboard keeps what it had.
    if (!IsTown(start) || !IsTown(end))
        return;
    SetClipboardText(Handle(), std::wstring(TownName(start)) + unit1::PairSeparator + TownName(end) + L" " +
                                   DistanceText(start, end), unit1::CopyFailures);
}
