#include "PartPainter.h"

#include <vsstyle.h>

namespace tk::win32 {

namespace {

bool Has(uint32_t state, PartState flag) { return (state & flag) != 0; }

// Picks the first state value whose condition holds, in the priority every part uses:
// disabled over pressed over hot over normal.
int ThemeState(uint32_t state, int normal, int hot, int pressed, int disabled) {
    if (Has(state, psDisabled)) return disabled;
    if (Has(state, psPressed)) return pressed;
    if (Has(state, psHot)) return hot;
    return normal;
}

UINT ClassicFlags(uint32_t state) {
    UINT flags = 0;
    if (Has(state, psPressed)) flags |= DFCS_PUSHED;
    if (Has(state, psDisabled)) flags |= DFCS_INACTIVE;
    if (Has(state, psChecked)) flags |= DFCS_CHECKED;
    return flags;
}

void Line(HDC dc, COLORREF color, POINT from, POINT to) {
    SetDCPenColor(dc, color);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

// The classic thumb of a slider with its ticks below: a raised pentagon pointing down.
void ClassicThumb(HDC dc, uint32_t state, const RECT& r) {
    const LONG half = (r.right - r.left - 1) / 2;
    const LONG l = r.left, t = r.top, rt = r.right - 1, b = r.bottom - 1;
    const LONG shoulder = b - half;
    const POINT outline[] = {{l, t}, {rt, t}, {rt, shoulder}, {l + half, b}, {l, shoulder}};

    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    const COLORREF face = GetSysColor(Has(state, psPressed) ? COLOR_3DLIGHT : COLOR_BTNFACE);
    SetDCPenColor(dc, face);
    SetDCBrushColor(dc, face);
    Polygon(dc, outline, 5);

    // LineTo leaves out the last pixel, so each edge runs one past its end point.
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW),
                   dark = GetSysColor(COLOR_3DDKSHADOW);
    Line(dc, light, {l, shoulder}, {l, t - 1});
    Line(dc, light, {l, t}, {rt + 1, t});
    Line(dc, light, {l, shoulder}, {l + half + 1, b + 1});
    Line(dc, dark, {rt, t}, {rt, shoulder + 1});
    Line(dc, dark, {rt, shoulder}, {l + half - 1, b + 1});
    Line(dc, shadow, {rt - 1, t + 1}, {rt - 1, shoulder + 1});
    Line(dc, shadow, {rt - 1, shoulder}, {l + half - 1, b});

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

}  // namespace

PartPainter::~PartPainter() { ThemeChanged(); }

void PartPainter::ThemeChanged() {
    for (auto& [name, theme] : themes_)
        if (theme) CloseThemeData(theme);
    themes_.clear();
}

HTHEME PartPainter::Theme(const wchar_t* themeClass) {
    if (!IsAppThemed()) return nullptr;
    auto it = themes_.find(themeClass);
    // A class the style lacks is remembered as null, so it is not asked for again at every paint.
    if (it == themes_.end()) it = themes_.emplace(themeClass, OpenThemeData(nullptr, themeClass)).first;
    return it->second;
}

void PartPainter::Draw(HDC dc, Part part, uint32_t state, const RECT& r) {
    if (!DrawThemed(dc, part, state, r)) DrawClassic(dc, part, state, r);
}

bool PartPainter::DrawThemed(HDC dc, Part part, uint32_t state, const RECT& r) {
    const wchar_t* themeClass = nullptr;
    int themePart = 0, themeState = 0;
    switch (part) {
    case Part::PushButton:
    case Part::ToolButton:
        themeClass = L"BUTTON";
        themePart = BP_PUSHBUTTON;
        themeState = ThemeState(state, PBS_NORMAL, PBS_HOT, PBS_PRESSED, PBS_DISABLED);
        break;
    case Part::RadioButton:
        themeClass = L"BUTTON";
        themePart = BP_RADIOBUTTON;
        themeState = Has(state, psChecked)
                         ? ThemeState(state, RBS_CHECKEDNORMAL, RBS_CHECKEDHOT, RBS_CHECKEDPRESSED, RBS_CHECKEDDISABLED)
                         : ThemeState(state, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDHOT, RBS_UNCHECKEDPRESSED,
                                      RBS_UNCHECKEDDISABLED);
        break;
    case Part::GroupFrame:
        themeClass = L"BUTTON";
        themePart = BP_GROUPBOX;
        themeState = Has(state, psDisabled) ? GBS_DISABLED : GBS_NORMAL;
        break;
    case Part::TrackChannel:
        themeClass = L"TRACKBAR";
        themePart = TKP_TRACK;
        themeState = TRS_NORMAL;
        break;
    case Part::TrackThumb:
        themeClass = L"TRACKBAR";
        themePart = TKP_THUMBBOTTOM;
        themeState = Has(state, psFocused) && !(state & (psDisabled | psPressed | psHot))
                         ? TUBS_FOCUSED
                         : ThemeState(state, TUBS_NORMAL, TUBS_HOT, TUBS_PRESSED, TUBS_DISABLED);
        break;
    case Part::TrackTick:
        themeClass = L"TRACKBAR";
        themePart = TKP_TICS;
        themeState = TSS_NORMAL;
        break;
    case Part::SpinUp:
        themeClass = L"SPIN";
        themePart = SPNP_UP;
        themeState = ThemeState(state, UPS_NORMAL, UPS_HOT, UPS_PRESSED, UPS_DISABLED);
        break;
    case Part::SpinDown:
        themeClass = L"SPIN";
        themePart = SPNP_DOWN;
        themeState = ThemeState(state, DNS_NORMAL, DNS_HOT, DNS_PRESSED, DNS_DISABLED);
        break;
    case Part::RaisedBevel:
    case Part::FocusRect:
        return false;  // the same in every style
    }
    HTHEME theme = Theme(themeClass);
    return theme && SUCCEEDED(DrawThemeBackground(theme, dc, themePart, themeState, &r, nullptr));
}

void PartPainter::DrawClassic(HDC dc, Part part, uint32_t state, const RECT& r) {
    RECT box = r;
    switch (part) {
    case Part::PushButton:
    case Part::ToolButton:
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH | ClassicFlags(state & ~psChecked));
        break;
    case Part::RadioButton:
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONRADIO | ClassicFlags(state));
        break;
    case Part::GroupFrame:
        DrawEdge(dc, &box, EDGE_ETCHED, BF_RECT);
        break;
    case Part::TrackChannel:
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
        break;
    case Part::TrackThumb:
        ClassicThumb(dc, state, r);
        break;
    case Part::TrackTick:
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNTEXT));
        break;
    case Part::SpinUp:
        DrawFrameControl(dc, &box, DFC_SCROLL, DFCS_SCROLLUP | ClassicFlags(state & ~psChecked));
        break;
    case Part::SpinDown:
        DrawFrameControl(dc, &box, DFC_SCROLL, DFCS_SCROLLDOWN | ClassicFlags(state & ~psChecked));
        break;
    case Part::RaisedBevel:
        DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
        break;
    case Part::FocusRect: {
        // The dotted pattern takes the text and background colours; black on white is the system's own.
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &box);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        break;
    }
    }
}

}  // namespace tk::win32
