// The main window: two drop-down lists of towns and the road distance
// between the chosen pair.
#pragma once

#include <cstdint>
#include <string>

#include "Clipbrd.h"
#include "Forms.h"
#include "SelectionStore.h"

class TForm1 : public vcl::TForm {
public:
    TForm1();

    vcl::TStatusBar* StatusBar1;
    vcl::TGroupBox* GroupBox1;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TComboBox* ComboBox1; // start town
    vcl::TComboBox* ComboBox2; // end town
    vcl::TGroupBox* GroupBox2;
    vcl::TLabel* Label3;
    vcl::TLabel* Label4; // the distance
    vcl::TMainMenu* MainMenu1;
    vcl::TMenuItem* Sulge1;
    vcl::TMenuItem* Programmist1;

    void ComboBox1KeyPress(vcl::TObject* Sender, wchar_t& Key);
    void FormCreate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void ComboBox1Change(vcl::TObject* Sender);
    void Sulge1Click(vcl::TObject* Sender);
    void Programmist1Click(vcl::TObject* Sender);
    void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
    void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);

private:
    // What start-up found in the settings file, for the saves at close.
    TownPair restored_{DefaultStartTown, DefaultEndTown};
    SaveWait closeWait_;
};

extern TForm1* Form1;

// The texts of the window, for whoever needs to check or show them.
namespace unit1 {
// What the result label shows while there is no pair: before the first
// lookup, and while a list has no selection.
inline constexpr wchar_t NoDistance[] = L"? km";
inline constexpr wchar_t InfoText[] = L"Andmed:\rMaanteeameti koduleht seisuga 25.01.2006";
inline constexpr wchar_t InfoCaption[] = L"Info";
inline constexpr wchar_t ExitQuestion[] = L"Kas soovid k\u00fclastada programmi kodulehte?";
inline constexpr wchar_t ExitCaption[] = L"WEB";
// The first command-line argument that suppresses the exit question.
inline constexpr wchar_t NoPromptArgument[] = L"web";
// Between the two towns in the text Ctrl+C copies: an en dash with a blank
// on either side ("Tallinn – Tartu 186 km").
inline constexpr wchar_t PairSeparator[] = L" \u2013 ";
// What the user reads when Ctrl+C cannot copy (the clipboard's own words
// would be English).
inline constexpr vcl::TClipboardFailures CopyFailures{
    .NoMemory = L"Kopeeritava teksti jaoks pole piisavalt m\u00e4lu",
    .CannotOpen = L"L\u00f5ikelauda ei saa avada",
    .CannotCopy = L"L\u00f5ikelauale ei saa kopeerida",
};
} // namespace unit1
