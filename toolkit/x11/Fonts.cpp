#include "Fonts.h"

#include <cstdlib>
#include <stdexcept>

namespace tk::x11 {

Fonts::~Fonts() {
    for (auto& [key, font] : fonts_) XftFontClose(display_, font);
}

XftFont* Fonts::Get(const TFont& font) {
    const Key key{font.Name, font.Height, font.Bold, font.Italic, font.Quality};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // A negative height is the character height in pixels, which is the pixel size of the face.
    // Draft quality draws without antialiasing, so a colour-keyed window's text has no blended
    // pixels to tell apart from its see-through ones.
    XftFont* opened = XftFontOpen(display_, screen_, XFT_FAMILY, XftTypeString, font.Name.c_str(), XFT_PIXEL_SIZE,
                                  XftTypeDouble, double(std::abs(font.Height)), XFT_WEIGHT, XftTypeInteger,
                                  font.Bold ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM, XFT_SLANT, XftTypeInteger,
                                  font.Italic ? XFT_SLANT_ITALIC : XFT_SLANT_ROMAN, XFT_ANTIALIAS, XftTypeBool,
                                  font.Quality == TFontQuality::Draft ? False : True, nullptr);
    // Whatever face fontconfig gives for the generic family, where the one asked for cannot be opened.
    if (!opened) opened = XftFontOpen(display_, screen_, XFT_FAMILY, XftTypeString, "sans-serif", XFT_PIXEL_SIZE,
                                      XftTypeDouble, double(std::abs(font.Height)), nullptr);
    // The program checks at start that some face can be opened (AnyFace).
    if (!opened) throw std::runtime_error("no font can be opened");
    fonts_.emplace(key, opened);
    return opened;
}

bool Fonts::AnyFace(Display* display, int screen) {
    XftFont* font = XftFontOpenName(display, screen, "sans-serif");
    if (font) XftFontClose(display, font);
    return font != nullptr;
}

FontMetrics Fonts::Metrics(const TFont& font) {
    XftFont* f = Get(font);
    return {f->ascent + f->descent, f->ascent};
}

int32_t Fonts::Width(const std::string& text, const TFont& font) {
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display_, Get(font), reinterpret_cast<const FcChar8*>(text.data()), int(text.size()), &extents);
    return extents.xOff;
}

}  // namespace tk::x11
