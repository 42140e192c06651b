/*
 * Describes the Collimation window as a table of rows, which one call hands to the toolkit. Small
 * helpers build the repeated kinds of row (wrapped labels, buttons, edits) and fill in what those
 * share; a control that needs a property no helper takes is written out in full. A row names its
 * parent in text, so renaming the panel means changing the helpers and rows that name it, and the
 * compiler will not point them out. Positions count from the parent's corner, which is why both
 * columns start at 8: the right one lies on the panel.
 */
#include "CollimationForm.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Layout.h"
#include "toolkit/RadioGroup.h"

namespace {

// As in Windows fonts, a negative height is that of the characters without the spacing above them.
// A line therefore takes somewhat more than 11 pixels: single lines below get 16, and lblReading's
// 30 leave room for two.
const tk::TFont Text{.Name = "Arial", .Height = -11, .AnsiVariablePitch = true, .Quality = tk::TFontQuality::Draft};
// Taken by lblResult and lblGuidance alone. The larger size needs more room when text wraps, hence
// lblResult's 34 pixels.
const tk::TFont Bold{.Name = "Arial", .Height = -13, .Bold = true, .AnsiVariablePitch = true,
                     .Quality = tk::TFontQuality::Draft};

// The measurement on the left; on the right, shown with More, where the frames come from and the
// guidance, on a panel of their own.
constexpr int32_t kLeft = 8, kRight = 8, kColumn = 256, kHeight = 514;

// The two shorter forms end here, so what holds for a label is set once. The row carries no
// caption: the words have to come from the form's code, and since they wrap, the height must suit
// the longest text expected.
tk::LayoutRow Line(const char* name, const char* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                   const tk::TFont& font) {
    return {.Name = name, .Kind = tk::Kind<tk::TLabel>, .Parent = parent, .Left = left, .Top = top,
            .Width = width, .Height = height, .Font = font, .WordWrap = true};
}
// A line across the whole left column. The three forms are told apart by their number of
// arguments, so two numbers swapped within a call still compile.
tk::LayoutRow Line(const char* name, int32_t top, int32_t height, const tk::TFont& font) {
    return Line(name, "CollimationForm", kLeft, top, kColumn, height, font);
}
// A line on the panel, with its own left and width because several share a row with an edit or a
// button.
tk::LayoutRow Line(const char* name, int32_t left, int32_t top, int32_t width, int32_t height, const tk::TFont& font) {
    return Line(name, "pnlMore", left, top, width, height, font);
}

// The letter after & in a caption is its access key. The captions in this window, check boxes
// included, each use a different letter, so a new one needs a letter still free.
tk::LayoutRow Button(const char* name, const char* parent, const char* caption, int32_t left, int32_t top,
                     int32_t width, int32_t tabOrder, tk::EventHandler onClick) {
    return {.Name = name, .Kind = tk::Kind<tk::TButton>, .Parent = parent, .Left = left, .Top = top,
            .Width = width, .Height = 23, .Caption = caption, .TabOrder = tabOrder, .OnClick = onClick};
}
// A button on the panel; btnMore takes the longer form because it must stay reachable while the
// panel is out of view. btnDone is written out, as neither form can set Default.
tk::LayoutRow Button(const char* name, const char* caption, int32_t left, int32_t top, int32_t width,
                     int32_t tabOrder, tk::EventHandler onClick) {
    return Button(name, "pnlMore", caption, left, top, width, tabOrder, onClick);
}

// Without an onChange the handler stays empty and typing calls nothing; edGoal is the one edit
// here that passes one.
tk::LayoutRow Entry(const char* name, const char* text, int32_t left, int32_t top, int32_t width, int32_t tabOrder,
                    tk::EventHandler onChange = {}) {
    return {.Name = name, .Kind = tk::Kind<tk::TEdit>, .Parent = "pnlMore", .Left = left, .Top = top,
            .Width = width, .Height = 21, .TabOrder = tabOrder, .Text = text, .OnChange = onChange};
}

}  // namespace

// Must run before the form is created, as MakeCollimationWindow does. The form starts hidden and
// narrow, and the panel begins where the narrow width ends, so it comes into view once the form is
// widened to kWideWidth. The timer starts disabled: no tick comes until it is enabled, then one
// every 100 ms.
void RegisterCollimationLayout() {
    // The columns are stacked by hand, so a taller control means moving those below it. On the
    // left the picture ends at 8 + 256 = 264, lblResult runs from 270 to 304, and cbNight ends at
    // 507, within kHeight. Across the panel, Learn, Done, Repeat and Cancel span 8 to 104, 108 to
    // 168, 172 to 216 and 220 to 264, the last ending at kRight + kColumn.
    tk::RegisterLayout({
        .ClassName = "TCollimationForm",
        .Name = "CollimationForm",
        .Caption = "Collimation",
        .BorderStyle = tk::TBorderStyle::bsSingle,
        .Width = TCollimationForm::kNarrowWidth,
        .Height = kHeight,
        .Color = tk::clBtnFace,
        .Font = Text,
        .Visible = false,
        .OnCreate = &TCollimationForm::FormCreate,
        .OnShow = &TCollimationForm::FormShow,
        .OnClose = &TCollimationForm::FormClose,
        .Controls = {
            {.Name = "pbPicture", .Kind = tk::Kind<tk::TPaintBox>, .Parent = "CollimationForm", .Left = kLeft, .Top = 8,
             .Width = kColumn, .Height = 256},
            Line("lblResult", 270, 34, Bold),
            Line("lblScrew", 306, 16, Text),
            Line("lblSteady", 322, 16, Text),
            Line("lblReading", 340, 30, Text),
            Line("lblPlot", 372, 16, Text),
            Button("btnMore", "CollimationForm", "&More >>", kLeft + kColumn - 72, 368, 72, 0,
                   &TCollimationForm::btnMoreClick),
            {.Name = "pbPlot", .Kind = tk::Kind<tk::TPaintBox>, .Parent = "CollimationForm", .Left = kLeft, .Top = 390,
             .Width = kColumn, .Height = 62},
            // The coma in waves under the plot, shown with the measurement alone too; the optics it
            // needs beside it, with the source.
            Line("lblComa", 458, 28, Text),
            {.Name = "cbNight", .Kind = tk::Kind<tk::TCheckBox>, .Parent = "CollimationForm", .Left = kLeft,
             .Top = 490, .Width = 110, .Height = 17, .Caption = "&Night view", .TabOrder = 14,
             .OnClick = &TCollimationForm::cbNightClick},

            {.Name = "pnlMore", .Kind = tk::Kind<tk::TPanel>, .Parent = "CollimationForm",
             .Left = TCollimationForm::kNarrowWidth, .Top = 0, .Width = TCollimationForm::kWideWidth - TCollimationForm::kNarrowWidth,
             .Height = kHeight, .ParentColor = true, .Bevel = false},
            {.Name = "rgSource", .Kind = tk::Kind<tk::TRadioGroup>, .Parent = "pnlMore", .Left = kRight,
             .Top = 4, .Width = kColumn, .Height = 74, .Caption = "Source",
             .Items = {"Screen beneath the circles", "Folder", "INDI camera"}, .ItemIndex = 0, .TabOrder = 1,
             .OnClick = &TCollimationForm::rgSourceClick},
            Line("lblAddress", kRight, 84, kColumn, 16, Text),
            Entry("edAddress", "", kRight, 100, kColumn - 60, 2),
            Button("btnUse", "&Use", kRight + kColumn - 56, 99, 56, 3, &TCollimationForm::btnUseClick),
            {.Name = "cbExpose", .Kind = tk::Kind<tk::TCheckBox>, .Parent = "pnlMore", .Left = kRight,
             .Top = 128, .Width = 118, .Height = 17, .Caption = "Take e&xposures of", .TabOrder = 4,
             .OnClick = &TCollimationForm::cbExposeClick},
            Entry("edExpose", "2", kRight + 120, 126, 40, 5),
            Line("lblSeconds", kRight + 164, 129, 20, 16, Text),

            Line("lblGuidance", kRight, 152, kColumn, 16, Bold),
            Line("lblGuide", kRight, 168, kColumn, 76, Text),
            Button("btnLearn", "&Learn screws", kRight, 246, 96, 6, &TCollimationForm::btnLearnClick),
            {.Name = "btnDone", .Kind = tk::Kind<tk::TButton>, .Parent = "pnlMore", .Left = kRight + 100,
             .Top = 246, .Width = 60, .Height = 23, .Caption = "&Done", .TabOrder = 7, .Default = true,
             .OnClick = &TCollimationForm::btnDoneClick},
            Button("btnRepeat", "&Repeat", kRight + 164, 246, 44, 8, &TCollimationForm::btnRepeatClick),
            Button("btnCancel", "&Cancel", kRight + 212, 246, 44, 9, &TCollimationForm::btnCancelClick),
            Line("lblGoal", kRight, 280, 30, 16, Text),
            Entry("edGoal", "0.5", kRight + 32, 277, 40, 10, &TCollimationForm::edGoalChange),
            Line("lblGoalUnit", kRight + 76, 280, 20, 16, Text),
            Button("btnGuide", "&Guide", kRight + 172, 276, 84, 11, &TCollimationForm::btnGuideClick),
            Line("lblLog", kRight, 306, kColumn, 30, Text),
            {.Name = "cbShare", .Kind = tk::Kind<tk::TCheckBox>, .Parent = "pnlMore", .Left = kRight, .Top = 340,
             .Width = 110, .Height = 17, .Caption = "S&hare to phone", .TabOrder = 12,
             .OnClick = &TCollimationForm::cbShareClick},
            {.Name = "cbSpeak", .Kind = tk::Kind<tk::TCheckBox>, .Parent = "pnlMore", .Left = kRight + 120, .Top = 340,
             .Width = 60, .Height = 17, .Caption = "S&peak", .TabOrder = 13, .OnClick = &TCollimationForm::cbSpeakClick},
            Line("lblShare", kRight, 360, 164, 92, Text),
            {.Name = "pbCode", .Kind = tk::Kind<tk::TPaintBox>, .Parent = "pnlMore", .Left = kRight + 166, .Top = 360,
             .Width = 90, .Height = 90},
            Line("lblOptics", kRight, 461, 132, 16, Text),
            Entry("edPixel", "", kRight + 136, 458, 56, 14),
            Entry("edFRatio", "", kRight + 200, 458, 56, 15),

            {.Name = "Timer1", .Kind = tk::Kind<tk::TTimer>, .Parent = "CollimationForm", .Interval = 100,
             .Enabled = false, .OnTimer = &TCollimationForm::Timer1Timer},
        },
    });
}
