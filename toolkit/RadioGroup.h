#pragma once
#include "Control.h"

namespace tk {

// A framed group of radio items, one per row sharing the height evenly, with an optional caption
// on the frame's top edge. OnClick is raised only when the selection changes, also from code.
class TRadioGroup : public TWinControl {
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    int32_t ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int32_t index);
    // The row rectangle of an item, in the group's client coordinates.
    Rect ItemRect(int32_t index) const;
    TNotifyEvent OnClick;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override;

protected:
    void PaintWindow(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, Point p) override;
    bool KeyDown(int key, TShiftState shift) override;

private:
    // Height of one line of the group's font; the frame and rows are laid out from it.
    int32_t LineHeight() const;

    std::string caption_;
    std::vector<std::string> items_;
    int32_t itemIndex_ = -1;
};

}  // namespace tk
