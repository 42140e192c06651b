/*
 * Edits one line of UTF-8 text, holding the caret as a byte offset on a character boundary and the
 * scroll position in pixels. Typing, pasting and deleting all go through Replace, which raises
 * OnChange; SetText changes the text without it. Changes to the text, caret or bounds then adjust
 * the scroll so that the caret stays inside the box.
 */
#include "Edit.h"

#include <algorithm>
#include <cstdlib>

#include "Layout.h"

namespace tk {

namespace {

// Bytes after the first in a UTF-8 character have the form 10xxxxxx; stepping over them keeps
// offsets on character boundaries.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character after, or before, the one at offset `at` of UTF-8 text.
size_t NextChar(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    // In "aé", three bytes long, offset 1 moves to 2, a continuation byte, and so on to 3.
    do ++at;
    while (at < text.size() && ContinuationByte(text[at]));
    return at;
}
size_t PreviousChar(const std::string& text, size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && ContinuationByte(text[at]));
    return at;
}

// What a paste puts into a single line: the clipboard's first line, without control characters.
std::string OneLine(const std::string& text) {
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    // The cast matters where char is signed: bytes of non-ASCII characters would be negative,
    // count as below 0x20 and be erased.
    std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return line;
}

}  // namespace

void TEdit::Apply(const LayoutRow& row, TForm& form) {
    // Comes first because SetText measures with the font and box set here.
    TWinControl::Apply(row, form);
    SetText(row.Text);
}

std::vector<EventSlot> TEdit::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.push_back({"OnChange", &OnChange});
    return events;
}

void TEdit::SetText(const std::string& text) {
    text_ = text;
    caret_ = text_.size();
    KeepCaretInSight();
    Invalidate();
}

// The lower limits keep a tiny control's box empty rather than inverted: at width 4 the right edge
// is 3, equal to the left.
Rect TEdit::TextBox() const { return {3, 2, std::max(3, Width() - 3), std::max(2, Height() - 2)}; }

int32_t TEdit::WidthOf(size_t bytes) const { return CurrentPlatform().TextWidth(text_.substr(0, bytes), Font()); }

void TEdit::PaintWindow(TCanvas& canvas) {
    canvas.DrawPart(Part::EditField, Enabled() ? psNormal : psDisabled, ClientRect());
    const Rect box = TextBox();
    TCanvas field = canvas.Inner(box);  // the text scrolls beneath the frame, never over it
    const int32_t lineHeight = CurrentPlatform().MeasureFont(Font()).Height;
    const int32_t top = (box.Height() - lineHeight) / 2;
    field.Text({-scroll_, top, WidthOf(text_.size()) - scroll_ + 1, top + lineHeight}, text_, Font(), tfLeft | tfSingleLine);
    if (!Focused()) return;
    const int32_t caret = WidthOf(caret_) - scroll_;
    field.FillRect({caret, top, caret + 1, top + lineHeight}, Font().Color);
}

void TEdit::KeepCaretInSight() {
    // With a box 100 wide, last is 99. A caret at 150 scrolls by 51 and stands in column 99; if
    // deleting shortens the text to 120, the clamp lowers the scroll to 21.
    const int32_t last = std::max(0, TextBox().Width() - 1);  // the rightmost column the caret may stand in
    const int32_t caret = WidthOf(caret_);
    if (caret - scroll_ > last) scroll_ = caret - last;
    if (caret < scroll_) scroll_ = caret;
    // Text hidden on the left comes back as soon as the end of the text leaves room for it.
    scroll_ = std::clamp(scroll_, 0, std::max(0, WidthOf(text_.size()) - last));
}

void TEdit::BoundsChanged(const Rect& old) {
    TWinControl::BoundsChanged(old);
    KeepCaretInSight();
}

void TEdit::MoveCaret(size_t to) {
    if (to == caret_) return;
    caret_ = to;
    KeepCaretInSight();
    Invalidate();
}

void TEdit::Replace(size_t from, size_t to, const std::string& with) {
    // Backspace at the start, Delete at the end and an empty paste arrive here with nothing to do,
    // and must not raise OnChange.
    if (from == to && with.empty()) return;
    text_.replace(from, to - from, with);
    caret_ = from + with.size();
    KeepCaretInSight();
    Invalidate();
    // Raised last, so the handler finds the text, caret and scroll already settled.
    if (OnChange) OnChange(this);
}

void TEdit::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseDown(button, shift, p);
    if (button != TMouseButton::mbLeft) return;
    // The caret goes to the boundary between characters nearest the press.
    const int32_t x = p.X - TextBox().Left + scroll_;
    size_t best = 0;
    for (size_t at = 0;; at = NextChar(text_, at)) {
        // With boundaries at 0, 8 and 16, a press at x = 7 picks 8. The strict comparison gives a
        // tie, such as x = 4, to the left boundary. The end of the text is tried before the loop
        // stops.
        if (std::abs(WidthOf(at) - x) < std::abs(WidthOf(best) - x)) best = at;
        if (at >= text_.size()) break;
    }
    MoveCaret(best);
}

bool TEdit::KeyDown(int key, TShiftState shift) {
    const TShiftState modifiers = shift & (ssCtrl | ssAlt);
    if (modifiers == ssCtrl && key == 'V') {
        const std::string pasted = OneLine(CurrentPlatform().ClipboardText());
        Replace(caret_, caret_, pasted);
        return true;
    }
    // Other Ctrl and Alt combinations are left to the form. Shift is not among the modifiers
    // tested, so Shift with an arrow just moves the caret.
    if (modifiers) return false;
    switch (key) {
    case Key::Left: MoveCaret(PreviousChar(text_, caret_)); return true;
    case Key::Right: MoveCaret(NextChar(text_, caret_)); return true;
    case Key::Home: MoveCaret(0); return true;
    case Key::End: MoveCaret(text_.size()); return true;
    // Deletes a whole character, however many bytes it has. The key counts as handled even at the
    // start of the text.
    case Key::Back: Replace(PreviousChar(text_, caret_), caret_, ""); return true;
    case Key::Delete: Replace(caret_, NextChar(text_, caret_), ""); return true;
    default: return false;
    }
}

void TEdit::TextInput(const std::string& utf8) { Replace(caret_, caret_, utf8); }

}  // namespace tk
