#pragma once
// Breaking text into lines and placing the lines in a box: one set of rules, so text measures and
// wraps the same on every platform. Widths come from the measure passed in: the surface drawn on, or
// the platform.
#include <string>
#include <vector>

#include "Font.h"
#include "Platform.h"

namespace tk {

struct TextLine {
    Point TopLeft;
    std::string Text;
};

// The lines of text: broken at line feeds, and at blanks where a line would be wider than maxWidth
// (when that is positive). A word wider than maxWidth stands alone on its line, unbroken.
std::vector<std::string> BreakLines(TextMeasure& measure, const std::string& text, const TFont& font, int32_t maxWidth);
// Width and height of the text as drawn on one line, or wrapped to maxWidth when that is positive.
Point MeasureText(TextMeasure& measure, const std::string& text, const TFont& font, int32_t maxWidth);
// Where each line of text goes in box under the text flags.
std::vector<TextLine> LayoutText(TextMeasure& measure, const Rect& box, const std::string& text, const TFont& font, uint32_t flags);

}  // namespace tk
