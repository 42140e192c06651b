#pragma once
// Fonts, pens and brushes made once per distinct value and kept for the program's lifetime, so that
// painting in a loop never creates or leaks GDI objects. The number of distinct values is small:
// the layouts' fonts and the few colours the forms use.
#include <windows.h>

#include <map>
#include <tuple>
#include <utility>

#include "toolkit/Font.h"

namespace tk::win32 {

class GdiCache {
public:
    GdiCache() = default;
    GdiCache(const GdiCache&) = delete;
    GdiCache& operator=(const GdiCache&) = delete;
    ~GdiCache();

    HFONT Font(const TFont& font);
    HPEN Pen(TColor color, int32_t width);
    HBRUSH Brush(TColor color);

private:
    using FontKey = std::tuple<std::string, int32_t, bool, bool, bool, TFontQuality>;
    std::map<FontKey, HFONT> fonts_;
    std::map<std::pair<COLORREF, int32_t>, HPEN> pens_;
    std::map<COLORREF, HBRUSH> brushes_;
};

}  // namespace tk::win32
