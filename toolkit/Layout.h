#pragma once
// Window layouts as data: one row per control, registered under the window's class name.
#include <optional>
#include <string>
#include <vector>

#include "Font.h"
#include "Types.h"

namespace tk {

enum class ControlKind { Shape, Panel, Label, Timer, UpDown, RadioGroup, TrackBar, Button, SpeedButton };
enum class TShapeType { stRectangle, stEllipse, stDiamond };
enum class TBorderStyle { bsNone, bsSingle };
enum class TPosition { poDesigned, poScreenCenter };

struct LayoutRow {
    std::string Name;
    ControlKind Kind = ControlKind::Panel;
    std::string Parent;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Caption;
    std::vector<std::string> Items;    // radio group
    int32_t ItemIndex = -1;            // radio group
    int32_t Min = 0, Max = 0, Position = 0;  // up/down, track bar
    TShapeType Shape = TShapeType::stRectangle;
    TColor Brush = clWhite;
    TColor Pen = clBlack;
    int32_t PenWidth = 1;
    std::optional<TFont> Font;         // none: the parent's
    std::optional<TColor> Color;       // none: the kind's default
    bool ParentColor = false;
    bool Bevel = true;                 // panel: raised one-pixel bevel
    bool AutoSize = false;             // label: box fits the text, left edge fixed
    bool WordWrap = false;
    bool Transparent = true;           // label
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool AlignClient = false;          // panel fills its parent's client area
    int32_t MaxWidth = 0, MaxHeight = 0;
    int32_t TabOrder = -1;             // -1: takes no keyboard focus
    uint32_t Interval = 1000;          // timer
    bool Enabled = true;
    const Bitmap* Glyph = nullptr;     // arrow button
    std::string OnClick, OnChange, OnMouseDown, OnMouseUp, OnTimer;
};

struct FormLayout {
    std::string ClassName;
    std::string Name;
    std::string Caption;
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // Width and Height: client size
    TColor Color = clBtnFace;
    TFont Font;
    TPosition Position = TPosition::poDesigned;
    bool Visible = true;
    std::string OnCreate, OnShow, OnClose;
    std::vector<LayoutRow> Controls;
};

void RegisterLayout(FormLayout layout);
// Throws when nothing is registered under the name.
const FormLayout& FindLayout(const std::string& className);

}  // namespace tk
