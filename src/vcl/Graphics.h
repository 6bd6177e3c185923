// Colours and fonts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "Handles.h"

namespace vcl {

// Layouts and fonts are written in pixels at this dpi, Windows' 100 % scale;
// a window scales them to its own dpi.
constexpr int DesignDpi = 96;

// 0x00BBGGRR for a plain colour; 0xFF0000nn for Windows' system colour nn.
using TColor = std::uint32_t;
constexpr TColor clWindowText = 0xFF000008; // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = 0xFF00000F;    // COLOR_BTNFACE
constexpr TColor clBtnText = 0xFF000012;    // COLOR_BTNTEXT
constexpr TColor clNavy = 0x00800000;

COLORREF ColorToRGB(TColor color);
constexpr bool IsSystemColor(TColor color)
{
    return (color & 0xFF000000u) == 0xFF000000u;
}

// Text is drawn with at least this contrast against its background (WCAG's
// least for normal text), whatever colour scheme the user has.
constexpr double kMinTextContrast = 4.5;
// The contrast ratio of two colours as WCAG defines it, from 1 (the same
// lightness) to 21 (black and white).
double ContrastRatio(COLORREF a, COLORREF b);
// The colour to draw text of `text` on `background` in. Under high contrast
// (`highContrast`, the user's choice) a colour of the program's own gives way
// to the system's text colour; and a colour that would be hard to read on the
// background (below kMinTextContrast) to the system's text colour, or where
// that is no better, to black or white, whichever reads better.
COLORREF ReadableTextColor(TColor text, TColor background, bool highContrast);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// A font as a layout declares it. Height < 0 is the character height in
// pixels at 96 dpi, as in LOGFONT.
struct TFontDesc {
    const wchar_t* Name;
    int Height;
    TFontStyles Style;
    TColor Color;
    BYTE Charset;
};

// A control's font: the declared face, plus a colour and style that handlers
// may change at run time. Changing either calls OnChange so that the owning
// control redraws with the new look.
class TFont {
public:
    explicit TFont(const TFontDesc& desc) : desc_(desc) {}
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    TColor Color() const { return desc_.Color; }
    void SetColor(TColor color);
    TFontStyles Style() const { return desc_.Style; }
    void SetStyle(TFontStyles style);
    const TFontDesc& Desc() const { return desc_; }

    // The GDI font for a screen of `dpi` pixels per inch (CreateFontIndirectW).
    // Controls with the same face, size and style share one, made on first
    // use and kept for the rest of the run.
    HFONT Handle(UINT dpi);

    std::function<void()> OnChange;

private:
    void Changed();
    TFontDesc desc_;
    HFONT font_ = nullptr; // shared: see the cache in Graphics.cpp
    UINT fontDpi_ = 0;
};

} // namespace vcl
