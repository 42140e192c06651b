#include "PartPainter.h"

#include <vsstyle.h>

#include <array>

namespace tk::win32 {

namespace {

// How one part is drawn in a visual style: its theme class and part, and its state ids when
// normal, pressed, checked and both. A null class means the part looks the same in every style.
struct ThemedPart {
    const wchar_t* ThemeClass;
    int ThemePart;
    int Normal, Pressed, Checked, CheckedPressed;
};

// Indexed by Part, in its order.
constexpr std::array<ThemedPart, 11> kThemed{{
    {L"BUTTON", BP_PUSHBUTTON, PBS_NORMAL, PBS_PRESSED, PBS_NORMAL, PBS_PRESSED},              // PushButton
    {L"BUTTON", BP_PUSHBUTTON, PBS_NORMAL, PBS_PRESSED, PBS_NORMAL, PBS_PRESSED},              // ToolButton
    {L"BUTTON", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDPRESSED, RBS_CHECKEDNORMAL,  // RadioButton
     RBS_CHECKEDPRESSED},
    {L"BUTTON", BP_GROUPBOX, GBS_NORMAL, GBS_NORMAL, GBS_NORMAL, GBS_NORMAL},                  // GroupFrame
    {L"TRACKBAR", TKP_TRACK, TRS_NORMAL, TRS_NORMAL, TRS_NORMAL, TRS_NORMAL},                  // TrackChannel
    {L"TRACKBAR", TKP_THUMBBOTTOM, TUBS_NORMAL, TUBS_PRESSED, TUBS_NORMAL, TUBS_PRESSED},      // TrackThumb
    {L"TRACKBAR", TKP_TICS, TSS_NORMAL, TSS_NORMAL, TSS_NORMAL, TSS_NORMAL},                   // TrackTick
    {L"SPIN", SPNP_UP, UPS_NORMAL, UPS_PRESSED, UPS_NORMAL, UPS_PRESSED},                      // SpinUp
    {L"SPIN", SPNP_DOWN, DNS_NORMAL, DNS_PRESSED, DNS_NORMAL, DNS_PRESSED},                    // SpinDown
    {nullptr, 0, 0, 0, 0, 0},                                                                  // RaisedBevel
    {nullptr, 0, 0, 0, 0, 0},                                                                  // FocusRect
}};
static_assert(size_t(Part::FocusRect) + 1 == kThemed.size(), "one row per part");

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
    const int themeState = checked ? (pressed ? row.CheckedPressed : row.Checked) : (pressed ? row.Pressed : row.Normal);
    return SUCCEEDED(DrawThemeBackground(theme, dc, row.ThemePart, themeState, &r, nullptr));
}

}  // namespace tk::win32
