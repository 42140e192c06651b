#include "CollimationForm.h"
#include "toolkit/Layout.h"

namespace {

const tk::TFont Text{.Name = "Arial", .Height = -11, .AnsiVariablePitch = true, .Quality = tk::TFontQuality::Draft};
const tk::TFont Bold{.Name = "Arial", .Height = -13, .Bold = true, .AnsiVariablePitch = true,
                     .Quality = tk::TFontQuality::Draft};

tk::LayoutRow Line(const char* name, int32_t top, int32_t height, const tk::TFont& font) {
    return {.Name = name, .Kind = tk::Kind<tk::TLabel>, .Parent = "CollimationForm", .Left = 8, .Top = top,
            .Width = 256, .Height = height, .Font = font, .WordWrap = true};
}

}  // namespace

void RegisterCollimationLayout() {
    tk::RegisterLayout({
        .ClassName = "TCollimationForm",
        .Name = "CollimationForm",
        .Caption = "Collimation",
        .BorderStyle = tk::TBorderStyle::bsSingle,
        .Width = 272,
        .Height = 460,
        .Color = tk::clBtnFace,
        .Font = Text,
        .Visible = false,
        .OnCreate = &TCollimationForm::FormCreate,
        .OnShow = &TCollimationForm::FormShow,
        .OnClose = &TCollimationForm::FormClose,
        .Controls = {
            {.Name = "pbPicture", .Kind = tk::Kind<tk::TPaintBox>, .Parent = "CollimationForm", .Left = 8, .Top = 8,
             .Width = 256, .Height = 256},
            Line("lblResult", 270, 34, Bold),
            Line("lblScrew", 306, 16, Text),
            Line("lblSteady", 322, 16, Text),
            Line("lblReading", 340, 30, Text),
            Line("lblPlot", 372, 16, Text),
            {.Name = "pbPlot", .Kind = tk::Kind<tk::TPaintBox>, .Parent = "CollimationForm", .Left = 8, .Top = 390,
             .Width = 256, .Height = 62},
            {.Name = "Timer1", .Kind = tk::Kind<tk::TTimer>, .Parent = "CollimationForm", .Interval = 100,
             .Enabled = false, .OnTimer = &TCollimationForm::Timer1Timer},
        },
    });
}
