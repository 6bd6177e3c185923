#include "Graphics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vcl {

namespace {

int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FamilyInstalled(const wchar_t* face)
{
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    const WindowDC screen(nullptr);
    EnumFontFamiliesExW(screen.Get(), &lf, &FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// "MS Sans Serif" is a bitmap font: it has a few fixed sizes only, so it
// cannot follow the screen's scaling, and on a system whose ANSI code page
// lacks õ (a Cyrillic one, say) it cannot draw "Lõpp:". Its TrueType twin
// looks the same at 96 dpi and has neither problem. Where the twin is
// missing (Wine has none), the bitmap face still serves at 96 dpi, and
// Arial, the closest scalable sans serif everywhere, at any other scale.
const wchar_t* FaceFor(const wchar_t* face, UINT dpi)
{
    if (lstrcmpiW(face, L"MS Sans Serif") != 0)
        return face;
    static const bool twinInstalled = FamilyInstalled(L"Microsoft Sans Serif");
    if (twinInstalled)
        return L"Microsoft Sans Serif";
    if (dpi != DesignDpi)
        return L"Arial";
    return face;
}

} // namespace

COLORREF ColorToRGB(TColor color)
{
    if (IsSystemColor(color))
        return GetSysColor(static_cast<int>(color & 0xFFu));
    return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

namespace {

// A colour's relative luminance (WCAG 2): its sRGB channels made linear and
// weighed as the eye weighs them.
double Luminance(COLORREF c)
{
    auto linear = [](BYTE channel) {
        const double v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
}

} // namespace

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableTextColor(TColor text, TColor background, bool highContrast)
{
    const COLORREF back = ColorToRGB(background);
    if (!highContrast || IsSystemColor(text)) {
        const COLORREF own = ColorToRGB(text);
        if (ContrastRatio(own, back) >= kMinTextContrast)
            return own;
    }
    const COLORREF system = ColorToRGB(clWindowText);
    if (ContrastRatio(system, back) >= kMinTextContrast)
        return system;
    // One of the two always reaches 4.5:1, whatever the background.
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    return ContrastRatio(black, back) >= ContrastRatio(white, back) ? black : white;
}

void TFont::SetColor(TColor color)
{
    if (desc_.Color == color)
        return;
    desc_.Color = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (desc_.Style == style)
        return;
    desc_.Style = style;
    font_ = nullptr; // the style is part of the GDI font, the colour is not
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

HFONT TFont::Handle(UINT dpi)
{
    if (font_ && fontDpi_ == dpi)
        return font_;
    struct Entry {
        std::wstring Face;
        int Height;
        TFontStyles Style;
        BYTE Charset;
        UINT Dpi;
        GdiObject<HFONT> Font;
    };
    static std::vector<Entry> cache;
    for (const Entry& e : cache) {
        if (e.Height == desc_.Height && e.Style == desc_.Style && e.Charset == desc_.Charset && e.Dpi == dpi &&
            e.Face == desc_.Name) {
            font_ = e.Font.Get();
            fontDpi_ = dpi;
            return font_;
        }
    }
    LOGFONTW lf{};
    lf.lfHeight = MulDiv(desc_.Height, static_cast<int>(dpi), DesignDpi);
    lf.lfWeight = (desc_.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (desc_.Style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (desc_.Style & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (desc_.Style & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = desc_.Charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    lstrcpynW(lf.lfFaceName, FaceFor(desc_.Name, dpi), LF_FACESIZE);
    cache.push_back({desc_.Name, desc_.Height, desc_.Style, desc_.Charset, dpi, GdiObject<HFONT>(CreateFontIndirectW(&lf))});
    font_ = cache.back().Font.Get();
    fontDpi_ = dpi;
    return font_;
}

} // namespace vcl
