/*
 * Describes the overlay window as a table: two circles, three numbered markers and the timer that
 * drives nudging. Each marker takes three rows, a panel holding a diamond and a digit, so moving
 * the panel moves all three. TForm1 looks its fields up by the same names and control kinds, so a
 * name changed here must change there too.
 */
#include "Overlay.h"
#include "toolkit/Layout.h"

namespace {

using tk::TShapeType;

const tk::TFont kDigitFont{.Name = "Arial", .Height = -12, .Bold = true, .Color = tk::clBlack,
                           .AnsiVariablePitch = true, .Quality = tk::TFontQuality::Draft};

// The panel takes the window's white, which is see-through, so only the diamond and digit inside
// it show. The position given here lasts only until PlaceScrews puts the marker on its circle; the
// width and height stay in use there for centring.
tk::LayoutRow Marker(const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
    return {.Name = name, .Kind = tk::Kind<tk::TPanel>, .Parent = "Form1", .Left = left, .Top = top, .Width = width,
            .Height = height, .ParentColor = true, .Bevel = false};
}

// Sets no Left or Top, so the row's defaults place it in its panel; each diamond is a little
// smaller than the panel that holds it, such as 24 x 26 in 27 x 28.
tk::LayoutRow Diamond(const char* name, const char* parent, int32_t width, int32_t height) {
    return {.Name = name, .Kind = tk::Kind<tk::TShape>, .Parent = parent, .Width = width, .Height = height,
            .Shape = TShapeType::stDiamond, .Brush = tk::clYellow, .Pen = tk::clBlack, .PenWidth = 2};
}

tk::LayoutRow Digit(const char* name, const char* parent, int32_t left, int32_t top, const char* digit) {
    return {.Name = name, .Kind = tk::Kind<tk::TLabel>, .Parent = parent, .Left = left, .Top = top, .Width = 8,
            .Height = 16, .Caption = digit, .Font = kDigitFont, .Color = tk::clBtnFace, .AutoSize = true};
}

}  // namespace

void RegisterOverlayLayout() {
    // The window's size and place are replaced by FormCreate, which works them out from the
    // screen. The timer's interval of 10 is likewise replaced when the panel's start-up applies
    // its speed setting.
    tk::RegisterLayout({
        .ClassName = "TForm1",
        .Name = "Form1",
        .Caption = "Form1",
        .BorderStyle = tk::TBorderStyle::bsNone,
        .Left = 637, .Top = 246, .Width = 646, .Height = 588,
        // "No colour" paints as white, the see-through colour: the window shows only what is drawn on it.
        .Color = tk::clWhite,
        .TransparentColor = tk::clWhite,
        .Font = tk::TFont{},
        .Position = tk::TPosition::poScreenCenter,
        .OnCreate = &TForm1::FormCreate, .OnShow = &TForm1::FormShow, .OnClose = &TForm1::FormClose,
        .Controls = {
            {.Name = "Shape1", .Kind = tk::Kind<tk::TShape>, .Parent = "Form1", .Left = 280, .Top = 128, .Width = 156,
             .Height = 153, .Shape = TShapeType::stEllipse, .Pen = tk::clRed, .PenWidth = 3},
            {.Name = "Shape2", .Kind = tk::Kind<tk::TShape>, .Parent = "Form1", .Left = 136, .Top = 104, .Width = 72,
             .Height = 73, .Shape = TShapeType::stEllipse, .Pen = tk::clLime, .PenWidth = 3,
             .MaxWidth = 1000, .MaxHeight = 1000},
            Marker("pnlA", 80, 272, 27, 28),
            Diamond("Shape3", "pnlA", 24, 26),
            Digit("Label1", "pnlA", 8, 6, "1"),
            Marker("pnlB", 120, 296, 24, 28),
            Diamond("Shape4", "pnlB", 22, 25),
            Digit("Label2", "pnlB", 7, 5, "2"),
            Marker("pnlC", 184, 400, 24, 24),
            Diamond("Shape5", "pnlC", 22, 22),
            Digit("Label3", "pnlC", 7, 3, "3"),
            {.Name = "Timer1", .Kind = tk::Kind<tk::TTimer>, .Parent = "Form1", .Interval = 10,
             .OnTimer = &TForm1::Timer1Timer},
        },
    });
}
