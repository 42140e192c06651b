/*
 * Text is cut into lines first and given positions afterwards. BreakLines splits at line feeds and
 * passes each paragraph to BreakParagraph, which fills lines greedily from the word and blank
 * pairs that Words returns. MeasureText and LayoutText both build on BreakLines, so a measured
 * size agrees with the placed lines for the same font, measure and width, except under
 * tfSingleLine, where the text stays whole.
 */
#include "TextLayout.h"

#include <algorithm>

namespace tk {

namespace {

// Words of one paragraph, each with the blanks that came before it.
std::vector<std::pair<std::string, std::string>> Words(const std::string& paragraph) {
    std::vector<std::pair<std::string, std::string>> words;
    size_t at = 0;
    while (at < paragraph.size()) {
        const size_t start = paragraph.find_first_not_of(' ', at);
        // Blanks after the last word belong to no pair and are dropped: "  a b " gives {"  ", "a"}
        // and {" ", "b"}.
        if (start == std::string::npos) break;
        const size_t end = std::min(paragraph.find(' ', start), paragraph.size());
        words.emplace_back(paragraph.substr(at, start - at), paragraph.substr(start, end - start));
        at = end;
    }
    return words;
}

void BreakParagraph(TextMeasure& measure, const std::string& paragraph, const TFont& font, int32_t maxWidth,
                    std::vector<std::string>& out) {
    // A paragraph that fits is kept exactly, trailing blanks included; only wrapping goes through
    // Words.
    if (maxWidth <= 0 || measure.TextWidth(paragraph, font) <= maxWidth) {
        out.push_back(paragraph);
        return;
    }
    std::string line;
    for (const auto& [blanks, word] : Words(paragraph)) {
        const std::string longer = line.empty() ? blanks + word : line + blanks + word;
        // A line that breaks drops the blanks at the break.
        if (!line.empty() && measure.TextWidth(longer, font) > maxWidth) {
            out.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // Runs even when there were no words, so an overwide paragraph of blanks still takes up one
    // empty line.
    out.push_back(line);
}

}  // namespace

std::vector<std::string> BreakLines(TextMeasure& measure, const std::string& text, const TFont& font, int32_t maxWidth) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        const size_t feed = text.find('\n', at);
        std::string paragraph = text.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        BreakParagraph(measure, paragraph, font, maxWidth, lines);
        // The text after the last feed counts as a line even when empty: "a\n" gives "a" and "",
        // and empty text gives one empty line.
        if (feed == std::string::npos) return lines;
        at = feed + 1;
    }
}

Point MeasureText(TextMeasure& measure, const std::string& text, const TFont& font, int32_t maxWidth) {
    const std::vector<std::string> lines = BreakLines(measure, text, font, maxWidth);
    int32_t width = 0;
    for (const std::string& line : lines) width = std::max(width, measure.TextWidth(line, font));
    return {width, int32_t(lines.size()) * measure.MeasureFont(font).Height};
}

std::vector<TextLine> LayoutText(TextMeasure& measure, const Rect& box, const std::string& text, const TFont& font,
                                 uint32_t flags) {
    const int32_t lineHeight = measure.MeasureFont(font).Height;
    const std::vector<std::string> lines =
        flags & tfSingleLine ? std::vector<std::string>{text}
                             : BreakLines(measure, text, font, flags & tfWordBreak ? box.Width() : 0);
    int32_t y = box.Top;
    // A 13 high line in a 20 high box moves down by 3.
    if ((flags & tfSingleLine) && (flags & tfVCenter)) y += (box.Height() - lineHeight) / 2;
    std::vector<TextLine> placed;
    for (const std::string& line : lines) {
        const int32_t width = measure.TextWidth(line, font);
        // tfCenter wins when tfRight is set too.
        const int32_t x = flags & tfCenter ? box.Left + (box.Width() - width) / 2
                          : flags & tfRight ? box.Right - width
                                            : box.Left;
        placed.push_back({{x, y}, line});
        y += lineHeight;
    }
    return placed;
}

}  // namespace tk
