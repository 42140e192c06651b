#include "RadioGroup.h"

#include "Layout.h"
#include "TextLayout.h"

namespace tk {

namespace {
constexpr int32_t RowIndent = 8;      // rows start this far inside the frame's left edge
constexpr int32_t CaptionIndent = 8;
constexpr int32_t CheckSize = 13;     // the round check mark
constexpr int32_t CheckToText = 4;
}  // namespace

void TRadioGroup::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetCaption(row.Caption);
    SetItems(row.Items);
    SetItemIndex(row.ItemIndex);
}

std::vector<EventSlot> TRadioGroup::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.push_back({"OnClick", &OnClick});
    return events;
}

void TRadioGroup::SetCaption(const std::string& caption) {
    caption_ = caption;
    Invalidate();
}

void TRadioGroup::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // A selection that no longer names an item is dropped; nobody chose that, so nothing is raised.
    if (itemIndex_ >= int32_t(items_.size())) itemIndex_ = -1;
    Invalidate();
}

void TRadioGroup::SetItemIndex(int32_t index) {
    // An index that names no item is ignored rather than clamped: clamping would select, and
    // announce, an item nobody asked for.
    if (index < -1 || index >= int32_t(items_.size()) || index == itemIndex_) return;
    itemIndex_ = index;
    Invalidate();
    // Raised for every change, from code as well as from the user, with or without a window.
    if (OnClick) OnClick(this);
}

int32_t TRadioGroup::LineHeight() const { return CurrentPlatform().MeasureFont(Font()).Height; }

Rect TRadioGroup::ItemRect(int32_t index) const {
    const int32_t count = int32_t(items_.size());
    if (index < 0 || index >= count) return {};
    // Below the frame's top margin the rows share what is left evenly; the remainder is split
    // above and below them.
    const int32_t lineHeight = LineHeight();
    const int32_t space = Height() - lineHeight - 5;
    const int32_t rowHeight = space / count;
    const int32_t top = lineHeight + 1 + (space % count) / 2 + index * rowHeight;
    return {RowIndent, top, Width() - 2, top + rowHeight};
}

void TRadioGroup::PaintWindow(TCanvas& canvas) {
    const int32_t lineHeight = LineHeight();
    // The frame's top edge runs through the middle of the caption line, caption or not.
    canvas.DrawPart(Part::GroupFrame, psNormal, {0, lineHeight / 2, Width(), Height()});
    if (!caption_.empty()) {
        const int32_t width = CurrentPlatform().TextWidth(caption_, Font());
        // An opaque background cuts the frame line behind the caption.
        canvas.Text({CaptionIndent, 0, CaptionIndent + width, lineHeight}, caption_, Font(), tfLeft | tfSingleLine,
                    EffectiveColor());
    }
    for (int32_t i = 0; i < int32_t(items_.size()); ++i) {
        const Rect row = ItemRect(i);
        const int32_t checkTop = row.Top + (row.Height() - CheckSize) / 2;
        canvas.DrawPart(Part::RadioButton, i == itemIndex_ ? psChecked : psNormal,
                        {row.Left, checkTop, row.Left + CheckSize, checkTop + CheckSize});
        const int32_t textLeft = row.Left + CheckSize + CheckToText;
        canvas.Text({textLeft, row.Top, row.Right, row.Bottom}, items_[i], Font(), tfLeft | tfSingleLine | tfVCenter);
    }
    // With nothing selected the keyboard starts from the first item, so the focus is shown there.
    if (Focused() && !items_.empty()) {
        const int32_t focusItem = itemIndex_ >= 0 ? itemIndex_ : 0;
        const Rect row = ItemRect(focusItem);
        const Point text = MeasureText(CurrentPlatform(), items_[focusItem], Font(), 0);
        const int32_t left = row.Left + CheckSize + CheckToText;
        const int32_t top = row.Top + (row.Height() - text.Y) / 2;
        canvas.DrawPart(Part::FocusRect, psNormal, {left - 1, top - 1, left + text.X + 1, top + text.Y + 1});
    }
}

void TRadioGroup::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseDown(button, shift, p);
    if (button != TMouseButton::mbLeft) return;
    for (int32_t i = 0; i < int32_t(items_.size()); ++i)
        if (ItemRect(i).Contains(p)) {
            SetItemIndex(i);
            return;
        }
}

bool TRadioGroup::KeyDown(int key, TShiftState) {
    const int32_t count = int32_t(items_.size());
    if (count == 0) return false;
    // The arrow keys wrap around at both ends, as among a dialog's radio buttons.
    if (key == Key::Up || key == Key::Left) SetItemIndex(itemIndex_ <= 0 ? count - 1 : itemIndex_ - 1);
    else if (key == Key::Down || key == Key::Right) SetItemIndex((itemIndex_ + 1) % count);
    else return false;
    return true;
}

}  // namespace tk
