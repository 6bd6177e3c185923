// The about dialog: what the program is, who makes it, and two links (mail
// and home page) that open through the shell.
#pragma once

#include "Forms.h"

// The makers' details, in one place. The addresses are reserved example
// domains and the number begins with 0, which no Estonian number does: none
// of them reaches a real person.
namespace about {
inline constexpr wchar_t Maker[] = L"Teekaja arendajad";
inline constexpr wchar_t Email[] = L"teekaja@example.org";
inline constexpr wchar_t HomePage[] = L"https://teekaja.example.org";
inline constexpr wchar_t Phone[] = L"+372 0000 0000";
inline constexpr wchar_t Copyright[] = L"\u00a9 2026 Teekaja arendajad";
inline constexpr wchar_t Licence[] = L"MIT-litsents (vaba tarkvara)";
} // namespace about

class TfrmAbout : public vcl::TForm {
public:
    TfrmAbout();

    vcl::TButton* Button1;
    vcl::TLabel* Label4;
    vcl::TLabel* Label5;
    vcl::TLabel* Label7;
    vcl::TLabel* Label15;
    vcl::TLabel* Label16;
    vcl::TLabel* Label17;
    vcl::TGroupBox* GroupBox1;

    void Button1Click(vcl::TObject* Sender);
    void Label7Click(vcl::TObject* Sender);
    void Label15Click(vcl::TObject* Sender);
    void Label15MouseEnter(vcl::TObject* Sender);
    void Label15MouseLeave(vcl::TObject* Sender);
    void Label7MouseEnter(vcl::TObject* Sender);
    void Label7MouseLeave(vcl::TObject* Sender);
};

extern TfrmAbout* frmAbout;

namespace unit2 {
// The look of a link under the mouse pointer: RGB(0, 0, 157), underlined.
constexpr vcl::TColor HighlightColor = 0x009D0000;
} // namespace unit2
