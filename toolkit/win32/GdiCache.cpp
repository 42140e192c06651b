/*
 * Each lookup builds a key from the requested values and returns the handle filed under it, or
 * makes and files a new one. The cache owns the handles: callers must not delete them, and they
 * stay valid until the destructor runs.
 */
#include "GdiCache.h"

#include <algorithm>

#include "ColorRef.h"
#include "Diagnostics.h"
#include "Text.h"

namespace tk::win32 {

namespace {

void Delete(HGDIOBJ object) {
    DeleteObject(object);
    diagnostics::GdiDeleted();
}

}  // namespace

// DeleteObject fails on an object still selected into a device context, so callers must have
// deselected these by now.
GdiCache::~GdiCache() {
    for (auto& [key, font] : fonts_) Delete(font);
    for (auto& [key, pen] : pens_) Delete(pen);
    for (auto& [key, brush] : brushes_) Delete(brush);
}

HFONT GdiCache::Font(const TFont& font) {
    const FontKey key{font.Name, font.Height, font.Bold, font.Italic, font.AnsiVariablePitch, font.Quality};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    LOGFONTW lf{};
    lf.lfHeight = font.Height;
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.Italic ? TRUE : FALSE;
    lf.lfCharSet = font.AnsiVariablePitch ? ANSI_CHARSET : DEFAULT_CHARSET;
    lf.lfPitchAndFamily = font.AnsiVariablePitch ? VARIABLE_PITCH : DEFAULT_PITCH;
    lf.lfQuality = font.Quality == TFontQuality::Draft ? DRAFT_QUALITY : DEFAULT_QUALITY;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Leaves room for the terminating null, which the zeroed structure supplies: a 40-character
    // name keeps its first 31.
    const std::wstring face = Widen(font.Name).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT made = CreateFontIndirectW(&lf);
    diagnostics::GdiMade();
    fonts_.emplace(key, made);
    return made;
}

HPEN GdiCache::Pen(TColor color, int32_t width) {
    // Keyed by the resolved colour, so a system colour gets a new pen after its setting changes,
    // and colours that resolve alike share one.
    const std::pair key{ToColorRef(color), width};
    if (auto it = pens_.find(key); it != pens_.end()) return it->second;
    HPEN made = CreatePen(PS_SOLID, width, key.first);
    diagnostics::GdiMade();
    pens_.emplace(key, made);
    return made;
}

HBRUSH GdiCache::Brush(TColor color) {
    const COLORREF key = ToColorRef(color);
    if (auto it = brushes_.find(key); it != brushes_.end()) return it->second;
    HBRUSH made = CreateSolidBrush(key);
    diagnostics::GdiMade();
    brushes_.emplace(key, made);
    return made;
}

}  // namespace tk::win32
