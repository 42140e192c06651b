/*
 * Splits a caption into its shown text and its mnemonic, and draws that text with the letter
 * underlined.
 */
#include "Mnemonic.h"

#include <algorithm>

#include "TextLayout.h"

namespace tk {

namespace {
// A stray continuation byte counts as one byte, so the scan still moves on.
size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }
}  // namespace

MnemonicCaption ParseMnemonic(const std::string& caption) {
    MnemonicCaption out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // An '&' at the very end marks nothing and is shown as it is.
        if (caption[i] != '&' || i + 1 == caption.size()) {
            out.Text += caption[i];
            continue;
        }
        ++i;  // the mark itself is not shown
        // The first mark wins; a later one is dropped and its letter shown plainly.
        if (caption[i] == '&' || out.Letter != std::string::npos) {
            out.Text += caption[i];
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(caption[i]);
        // For "Save &As", Text holds "Save " by now, so Letter is 5 and Key becomes 'A'.
        out.Letter = out.Text.size();
        // Clipped to what is left, in case the caption ends inside a character.
        out.LetterBytes = std::min(Utf8Length(c), caption.size() - i);
        // Lower case folds to the upper-case key code; a character outside letters and digits is
        // underlined but keeps Key 0.
        if (c >= 'a' && c <= 'z') out.Key = c - 'a' + 'A';
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out.Key = c;
        out.Text += caption.substr(i, out.LetterBytes);
        i += out.LetterBytes - 1;
    }
    return out;
}

void DrawMnemonicCaption(TCanvas& canvas, TextMeasure& measure, const Rect& box, const MnemonicCaption& caption,
                         const TFont& font, uint32_t flags) {
    canvas.Text(box, caption.Text, font, flags);
    if (caption.Letter == std::string::npos) return;
    const std::vector<TextLine> lines = LayoutText(measure, box, caption.Text, font, flags | tfSingleLine);
    if (lines.empty()) return;
    const int32_t left = lines.front().TopLeft.X + measure.TextWidth(caption.Text.substr(0, caption.Letter), font);
    const int32_t width = measure.TextWidth(caption.Text.substr(caption.Letter, caption.LetterBytes), font);
    // One pixel below the baseline: a line top of 4 and an ascent of 11 give 16.
    const int32_t y = lines.front().TopLeft.Y + measure.MeasureFont(font).Ascent + 1;
    canvas.FillRect({left, y, left + width, y + 1}, font.Color);
}

}  // namespace tk
