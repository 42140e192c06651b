#pragma once
#include <string>

#include "Types.h"

namespace tk {

enum class TFontQuality { Default, Draft };

// A negative Height is the character height in pixels, as in LOGFONT.
struct TFont {
    std::string Name = "Arial";
    int32_t Height = -12;
    bool Bold = false;
    bool Italic = false;
    TColor Color = clWindowText;
    // ANSI character set and variable pitch go with draft quality in every font that sets them.
    bool AnsiVariablePitch = false;
    TFontQuality Quality = TFontQuality::Default;
    friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace tk
