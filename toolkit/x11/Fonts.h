#pragma once
// The layouts' fonts as Xft fonts, opened once per distinct description through fontconfig (where
// "Arial" resolves to a metric-compatible face) and kept for the program's lifetime.
#include <X11/Xft/Xft.h>

#include <map>
#include <string>
#include <tuple>

#include "toolkit/Font.h"
#include "toolkit/Platform.h"

namespace tk::x11 {

class Fonts {
public:
    Fonts(Display* display, int screen) : display_(display), screen_(screen) {}
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts();

    // Whether fontconfig gives any face at all; without one no text can be drawn.
    static bool AnyFace(Display* display, int screen);

    XftFont* Get(const TFont& font);
    FontMetrics Metrics(const TFont& font);
    int32_t Width(const std::string& text, const TFont& font);

private:
    using Key = std::tuple<std::string, int32_t, bool, bool, TFontQuality>;
    Display* display_;
    int screen_;
    std::map<Key, XftFont*> fonts_;
};

}  // namespace tk::x11
