#include "PartPainter.h"

#include <vsstyle.h>

#include <array>

namespace tk::win32 {

namespace {

// How one part is drawn in a visual style: its theme class and part, and its state ids when
// normal, pressed, checked and both, then for the default button's and the disabled states (the
// normal one where the part has no such state). A null class means the part looks the same in
// every style.
struct ThemedPart {
    const wchar_t* ThemeClass;
    int ThemePart;
    int Normal, Pressed, Checked, CheckedPressed, Default, Disabled;
};

// Indexed by Part, in its order.
constexpr std::array<ThemedPart, 13> kThemed{{
    {L"BUTTON", BP_PUSHBUTTON, PBS_NORMAL, PBS_PRESSED, PBS_NORMAL, PBS_PRESSED, PBS_DEFAULTED, PBS_DISABLED},  // PushButton
    {L"BUTTON", BP_PUSHBUTTON, PBS_NORMAL, PBS_PRESSED, PBS_NORMAL, PBS_PRESSED, PBS_NORMAL, PBS_DISABLED},  // ToolButton
    {L"BUTTON", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDPRESSED, RBS_CHECKEDNORMAL,  // RadioButton
     RBS_CHECKEDPRESSED, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDDISABLED},
    {L"BUTTON", BP_GROUPBOX, GBS_NORMAL, GBS_NORMAL, GBS_NORMAL, GBS_NORMAL, GBS_NORMAL, GBS_DISABLED},  // GroupFrame
    {L"TRACKBAR", TKP_TRACK, TRS_NORMAL, TRS_NORMAL, TRS_NORMAL, TRS_NORMAL, TRS_NORMAL, TRS_NORMAL},  // TrackChannel
    {L"TRACKBAR", TKP_THUMBBOTTOM, TUBS_NORMAL, TUBS_PRESSED, TUBS_NORMAL, TUBS_PRESSED, TUBS_NORMAL,  // TrackThumb
     TUBS_DISABLED},
    {L"TRACKBAR", TKP_TICS, TSS_NORMAL, TSS_NORMAL, TSS_NORMAL, TSS_NORMAL, TSS_NORMAL, TSS_NORMAL},  // TrackTick
    {L"SPIN", SPNP_UP, UPS_NORMAL, UPS_PRESSED, UPS_NORMAL, UPS_PRESSED, UPS_NORMAL, UPS_DISABLED},  // SpinUp
    {L"SPIN", SPNP_DOWN, DNS_NORMAL, DNS_PRESSED, DNS_NORMAL, DNS_PRESSED, DNS_NORMAL, DNS_DISABLED},  // SpinDown
    {nullptr, 0, 0, 0, 0, 0, 0, 0},  // RaisedBevel
    {nullptr, 0, 0, 0, 0, 0, 0, 0},  // FocusRect
    {L"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDNORMAL, CBS_UNCHECKEDPRESSED, CBS_CHECKEDNORMAL,  // CheckBox
     CBS_CHECKEDPRESSED, CBS_UNCHECKEDNORMAL, CBS_UNCHECKEDDISABLED},
    {L"EDIT", EP_EDITTEXT, ETS_NORMAL, ETS_NORMAL, ETS_NORMAL, ETS_NORMAL, ETS_NORMAL, ETS_DISABLED},  // EditField
}};
static_assert(size_t(Part::EditField) + 1 == kThemed.size(), "one row per part");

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

bool PartPainter::DrawThemed(HDC dc, Part part, uint32_t state, const RECT& r) {
    const ThemedPart& row = kThemed[size_t(part)];
    if (!row.ThemeClass) return false;
    HTHEME theme = Theme(row.ThemeClass);
    if (!theme) return false;
    const bool pressed = (state & psPressed) != 0, checked = (state & psChecked) != 0;
    const int themeState = state & psDisabled                ? row.Disabled
                           : checked                         ? (pressed ? row.CheckedPressed : row.Checked)
                           : pressed                         ? row.Pressed
                           : state & psDefault               ? row.Default
                                                             : row.Normal;
    return SUCCEEDED(DrawThemeBackground(theme, dc, row.ThemePart, themeState, &r, nullptr));
}

}  // namespace tk::win32
