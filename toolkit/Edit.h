#pragma once
#include "Control.h"

namespace tk {

// A single-line text entry in the sunken field of the classic look. It takes characters typed
// while it has the focus, Backspace, Delete, Left, Right, Home, End and Ctrl+V (paste); the caret
// is a steady line, so an idle entry costs nothing. Text wider than the field scrolls so that the
// caret stays in sight. OnChange is raised by the user's edits, never by SetText.
class TEdit : public TWinControl {
public:
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    // The caret's place as a byte offset into Text, always at the start of a character.
    size_t CaretPos() const { return caret_; }
    TNotifyEvent OnChange;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override;

protected:
    void PaintWindow(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, Point p) override;
    bool KeyDown(int key, TShiftState shift) override;
    void TextInput(const std::string& utf8) override;
    void BoundsChanged(const Rect& old) override;

private:
    // The part of the field the text shows in, inside the frame and its margin.
    Rect TextBox() const;
    int32_t WidthOf(size_t bytes) const;
    void MoveCaret(size_t to);
    // Puts the user's edit in place of text_[from, to) and raises OnChange.
    void Replace(size_t from, size_t to, const std::string& with);
    // Scrolls just enough for the caret to show, and no further than the text's end needs.
    void KeepCaretInSight();

    std::string text_;
    size_t caret_ = 0;
    int32_t scroll_ = 0;  // pixels of the text hidden to the left of the field
};

}  // namespace tk
