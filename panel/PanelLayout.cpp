/*
 * Lays out the control panel as a table in which each row gives a control's parent, place, look
 * and handlers. Small builders fill in what labels, swatches, up-down buttons and arrows have in
 * common, so their rows carry only what differs. RegisterPanelLayout first adjusts two labels
 * whose alignment the builder does not cover, then registers the whole table. Some values are only
 * starting points: TForm2::FormCreate later selects another speed, hides the markers and recolours
 * the inner circle's caption.
 */
#include "ArrowGlyphs.h"
#include "TelColControls.h"
#include "toolkit/Layout.h"

namespace {


// Varies only height, weight, slant and colour. A row that needs its own colour calls this inline,
// as the black headings and the two red circle captions do; the shared fonts below keep the
// default window text colour.
tk::TFont Arial(int32_t height, bool bold, bool italic, tk::TColor color = tk::clWindowText) {
    return {.Name = "Arial", .Height = height, .Bold = bold, .Italic = italic, .Color = color,
            .AnsiVariablePitch = true, .Quality = tk::TFontQuality::Draft};
}

// The five fonts of the panel. A is the window's own font, inherited by rows that name none.
const tk::TFont A{};
// This and the fonts after it are set by a function call at namespace scope. RegisterPanelLayout
// must therefore not be called from another file's static initialiser, where they may still be
// unset.
const tk::TFont B = Arial(-11, false, false);
const tk::TFont C = Arial(-11, false, true);
const tk::TFont D = Arial(-13, true, false);
const tk::TFont E = Arial(-13, true, true);

// The parent is fixed to Panel1, so the labels inside Panel2 and Panel3 are written out in full in
// the table. Alignment, wrapping and automatic sizing stay at the row's defaults unless the caller
// changes the returned row.
tk::LayoutRow Label(const char* name, int32_t left, int32_t top, int32_t width, int32_t height, const char* text,
                    const tk::TFont& font) {
    return {.Name = name, .Kind = tk::Kind<tk::TLabel>, .Parent = "Panel1", .Left = left, .Top = top, .Width = width,
            .Height = height, .Caption = text, .Font = font};
}

// Takes the row by value and returns the changed copy, so it can enclose a Label call directly in
// the table. The label's height must leave room for the wrapped lines.
tk::LayoutRow Wrapped(tk::LayoutRow row) {
    row.WordWrap = true;
    return row;
}

// The fill is also the colour that a click applies, because the handlers read it back from the
// swatch's brush. Each handler names its own swatch rather than using the sender, so another
// swatch needs another handler. Within a row the swatches step by 22 pixels, 8, 30, 52 and 74,
// which leaves gaps of 7.
tk::LayoutRow Swatch(const char* name, int32_t left, tk::TColor fill, tk::EventHandler onMouseDown) {
    return {.Name = name, .Kind = tk::Kind<tk::TShape>, .Parent = "Panel1", .Left = left, .Top = 134, .Width = 15,
            .Height = 15, .Brush = fill, .Pen = tk::clBlack, .PenWidth = 1, .OnMouseDown = onMouseDown};
}

// The range matters only for UpDown3, whose handler reads the position as the stretch percentage:
// its maximum of 30 limits a stretched dimension to 130 percent of the other one. The two size
// controls' handlers look at which button was pressed and ignore the position.
tk::LayoutRow UpDown(const char* name, int32_t left, int32_t max, int32_t position, int32_t tabOrder,
                     tk::EventHandler onClick) {
    return {.Name = name, .Kind = tk::Kind<tk::TUpDown>, .Parent = "Panel1", .Left = left, .Top = 112, .Width = 17,
            .Height = 38, .Min = 0, .Max = max, .Position = position, .TabOrder = tabOrder, .OnClick = onClick};
}

// The button is exactly the glyph's 27 x 27 pixels. The row keeps the glyph's address, which stays
// valid because the glyphs are kept until the program ends. All four arrows share one release
// handler, since stopping the timer does not depend on the direction.
tk::LayoutRow Arrow(const char* name, int32_t left, int32_t top, ArrowDirection direction,
                    tk::EventHandler onMouseDown) {
    return {.Name = name, .Kind = tk::Kind<tk::TSpeedButton>, .Parent = "Panel1", .Left = left, .Top = top,
            .Width = 27, .Height = 27, .Glyph = &ArrowGlyph(direction), .OnMouseDown = onMouseDown,
            .OnMouseUp = &TForm2::SpeedButton2MouseUp};
}

}  // namespace

void RegisterPanelLayout() {
    // Shows the stretch percentage. Its right edge is at 330 + 20 = 350, just before the percent
    // sign at 352, so right alignment keeps one and two digits next to the sign.
    tk::LayoutRow lblDistNum = Label("lblDistNum", 330, 123, 20, 16, "0", A);
    lblDistNum.Alignment = tk::TAlignment::taRightJustify;
    // Shows the track bar's position, 0 to 120. The 8 pixels given here suit one digit, while
    // Label12 sets aside 22 for "120" in the same font, so this label sizes itself.
    tk::LayoutRow lblColScrewPosn = Label("lblColScrewPosn", 503, 105, 8, 17, "0", D);
    lblColScrewPosn.AutoSize = true;
    lblColScrewPosn.Alignment = tk::TAlignment::taCenter;

    // The order of a radio group's items is part of the behaviour, because the handlers go by
    // index: the speed items pick intervals of 50, 20 and 1, "Horizontal" is 0 and "Show" is 0.
    // The tab orders run from 0 to 7, once each, over built and written-out rows alike, so a new
    // row must fit into that sequence.
    tk::RegisterLayout({
        .ClassName = "TForm2",
        .Name = "Form2",
        .Caption = "Control Panel",
        .BorderStyle = tk::TBorderStyle::bsSingle,
        .Left = 640, .Top = 449, .Width = 624, .Height = 169,
        .Color = tk::clBtnFace,
        .Font = A,
        .Position = tk::TPosition::poScreenCenter,
        .OnCreate = &TForm2::FormCreate, .OnShow = &TForm2::FormShow, .OnClose = &TForm2::FormClose,
        .Controls = {
            {.Name = "Panel1", .Kind = tk::Kind<tk::TPanel>, .Parent = "Form2", .Width = 624, .Height = 169,
             .Font = A, .AlignClient = true},
            {.Name = "rgWhichWay", .Kind = tk::Kind<tk::TRadioGroup>, .Parent = "Panel1", .Left = 248, .Top = 86,
             .Width = 80, .Height = 77, .Items = {"Horizontal", "Vertical"}, .ItemIndex = 0, .Font = B,
             .TabOrder = 5, .OnClick = &TForm2::rgWhichWayClick},
            {.Name = "RadioGroup2", .Kind = tk::Kind<tk::TRadioGroup>, .Parent = "Panel1", .Left = 565, .Top = 26,
             .Width = 62, .Height = 88, .Items = {"Show", "Hide"}, .ItemIndex = -1, .Font = B, .TabOrder = 7,
             .OnClick = &TForm2::RadioGroup2Click},
            Label("Label4", 8, 92, 148, 17, "Set sizes and colours ...", Arial(-13, true, true, tk::clBlack)),
            Label("Label2", 8, 111, 85, 17, "Outer Circle", Arial(-13, true, false, tk::clRed)),
            Label("Label3", 128, 111, 88, 17, "Inner Circle", Arial(-13, true, false, tk::clRed)),
            Label("Label5", 8, 3, 112, 17, "Reruzere", D),
            Wrapped(Label("Label6", 8, 22, 234, 57,
                          "Place the coloured circles over the de-focussed image of a bright star and use them to "
                          "help centre the secondary mirror's silhouette inside the bright primary mirror's image ",
                          B)),
            Label("Label7", 489, 148, 129, 15, "v1.2 - clear skies!", C),
            Swatch("Shape1", 8, tk::clRed, &TForm2::Shape1MouseDown),
            Swatch("Shape2", 30, tk::clBlue, &TForm2::Shape2MouseDown),
            Swatch("Shape9", 52, tk::clAqua, &TForm2::Shape9MouseDown),
            Swatch("Shape10", 74, tk::clLime, &TForm2::Shape10MouseDown),
            Swatch("Shape11", 128, tk::clRed, &TForm2::Shape11MouseDown),
            Swatch("Shape12", 150, tk::clBlue, &TForm2::Shape12MouseDown),
            Swatch("Shape13", 172, tk::clAqua, &TForm2::Shape13MouseDown),
            Swatch("Shape14", 194, tk::clLime, &TForm2::Shape14MouseDown),
            Label("Label9", 352, 123, 12, 16, "%", A),
            lblDistNum,
            UpDown("UpDown1", 96, 100, 50, 0, &TForm2::UpDown1Click),
            UpDown("UpDown2", 216, 100, 0, 1, &TForm2::UpDown2Click),
            {.Name = "RadioGroup1", .Kind = tk::Kind<tk::TRadioGroup>, .Parent = "Panel1", .Left = 351, .Top = 8,
             .Width = 65, .Height = 101, .Caption = "Speed", .Items = {"Slow", "Medium", "Fast"}, .ItemIndex = 1,
             .Font = B, .TabOrder = 2, .OnClick = &TForm2::RadioGroup1Click},
            {.Name = "Button1", .Kind = tk::Kind<tk::TButton>, .Parent = "Panel1", .Left = 549, .Top = 4, .Width = 69,
             .Height = 24, .Caption = "Help", .Font = A, .TabOrder = 3, .OnClick = &TForm2::Button1Click},
            UpDown("UpDown3", 368, 30, 0, 4, &TForm2::UpDown3Click),
            {.Name = "TrackBar1", .Kind = tk::Kind<tk::TTrackBar>, .Parent = "Panel1", .Left = 434, .Top = 120,
             .Width = 148, .Height = 19, .Min = 0, .Max = 120, .Position = 0, .TabOrder = 6,
             .OnChange = &TForm2::TrackBar1Change},
            Label("Label11", 422, 124, 8, 17, "0", D),
            Label("Label12", 584, 124, 22, 17, "120", D),
            Wrapped(Label("Label13", 424, 60, 136, 48,
                          "Rotate the positions of the 3 screws to match their locations on your telescope", B)),
            Wrapped(Label("Label10", 424, 38, 184, 24, "Collimation screws", Arial(-13, true, true, tk::clBlack))),
            lblColScrewPosn,
            Arrow("SpeedButton1", 261, 32, ArrowDirection::Left, &TForm2::SpeedButton1MouseDown),
            Arrow("SpeedButton2", 287, 4, ArrowDirection::Up, &TForm2::SpeedButton2MouseDown),
            Arrow("SpeedButton3", 312, 32, ArrowDirection::Right, &TForm2::SpeedButton3MouseDown),
            Arrow("SpeedButton4", 287, 60, ArrowDirection::Down, &TForm2::SpeedButton4MouseDown),
            {.Name = "Panel3", .Kind = tk::Kind<tk::TPanel>, .Parent = "Panel1", .Left = 253, .Top = 87, .Width = 96,
             .Height = 19, .Font = A, .Bevel = false},
            {.Name = "Label14", .Kind = tk::Kind<tk::TLabel>, .Parent = "Panel3", .Left = 1, .Top = 3, .Width = 95,
             .Height = 17, .Caption = "Stretch circles", .Font = Arial(-13, true, true, tk::clBlack)},
            // A child of the window itself, so it lies above Panel1 and covers the Speed group's caption.
            {.Name = "Panel2", .Kind = tk::Kind<tk::TPanel>, .Parent = "Form2", .Left = 360, .Top = 0, .Width = 62,
             .Height = 34, .Font = A, .Bevel = false},
            {.Name = "Label1", .Kind = tk::Kind<tk::TLabel>, .Parent = "Panel2", .Left = 2, .Top = 17, .Width = 48,
             .Height = 16, .Caption = "Speed", .Font = tk::TFont{.Height = -13, .Bold = true, .Italic = true},
             .Color = tk::clBtnFace, .Transparent = false},
        },
    });
}
