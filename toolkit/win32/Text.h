#pragma once
// The toolkit's text is UTF-8; Windows' wide-character calls take and give UTF-16.
#include <windows.h>

#include <string>

#include "toolkit/Platform.h"

namespace tk::win32 {

inline std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

inline std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

// A device context and the font last chosen into it. Choosing a font again only when it changes
// matters under Wine, which asks the X server's settings anew for every font chosen. The context's
// owner puts back what it held (RestoreDC), or deletes the context.
class FontOnDc {
public:
    explicit FontOnDc(HDC dc) : dc_(dc) {}
    HDC Dc() const { return dc_; }
    HDC Use(HFONT font) {
        if (font != font_) SelectObject(dc_, font), font_ = font;
        return dc_;
    }
    FontMetrics Metrics(HFONT font) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(Use(font), &metrics);
        return {metrics.tmHeight, metrics.tmAscent};
    }
    int32_t Width(HFONT font, const std::string& text) {
        const std::wstring wide = Widen(text);
        SIZE size{};
        GetTextExtentPoint32W(Use(font), wide.c_str(), int(wide.size()), &size);
        return size.cx;
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
};

}  // namespace tk::win32
