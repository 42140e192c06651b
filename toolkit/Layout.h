#pragma once
// Window layouts as data: one row per control, registered under the window's class name.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Font.h"
#include "Form.h"
#include "Shape.h"
#include "Types.h"

namespace tk {

// Makes a control of one kind; the control then takes its row's settings itself (TComponent::Apply).
using ControlKind = std::unique_ptr<TComponent> (*)();
template <class T>
std::unique_ptr<TComponent> Kind() {
    return std::make_unique<T>();
}

struct LayoutRow {
    std::string Name;
    ControlKind Kind = nullptr;  // Kind<TShape>, Kind<TPanel>, ...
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
    bool Default = false;              // button: Enter presses it
    bool Checked = false;              // check box
    std::string Text;                  // text entry
    EventHandler OnClick, OnChange, OnMouseDown, OnMouseUp, OnTimer;
};

struct FormLayout {
    std::string ClassName;
    std::string Name;
    std::string Caption;
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // Width and Height: client size
    TColor Color = clBtnFace;
    // Pixels of this colour, the child windows' included, are see-through and click-through.
    std::optional<TColor> TransparentColor;
    TFont Font;
    TPosition Position = TPosition::poDesigned;
    bool Visible = true;
    EventHandler OnCreate, OnShow, OnClose;
    std::vector<LayoutRow> Controls;
};

void RegisterLayout(FormLayout layout);
// Throws when nothing is registered under the name.
const FormLayout& FindLayout(const std::string& className);

}  // namespace tk
