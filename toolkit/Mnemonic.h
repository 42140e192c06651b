#pragma once
// Captions with a mnemonic: an '&' before the letter that Alt and that letter press the control by
// ("&Learn screws": Alt+L); "&&" stands for one '&'. The letter is drawn underlined.
#include <string>

#include "Canvas.h"

namespace tk {

struct MnemonicCaption {
    std::string Text;             // as shown, without the '&' marks
    size_t Letter = std::string::npos;  // the underlined letter's byte offset in Text
    size_t LetterBytes = 0;
    int Key = 0;                  // its key code ('A' to 'Z', '0' to '9'); 0 for none
};

MnemonicCaption ParseMnemonic(const std::string& caption);
// The caption's text laid out in box by the text flags (tfSingleLine among them), the letter underlined.
void DrawMnemonicCaption(TCanvas& canvas, TextMeasure& measure, const Rect& box, const MnemonicCaption& caption,
                         const TFont& font, uint32_t flags);

}  // namespace tk
