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

// Text measured in a font on a device context; the context is left as it was.
inline FontMetrics MeasureFontOn(HDC dc, HFONT font) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    return {metrics.tmHeight, metrics.tmAscent};
}

inline int32_t TextWidthOn(HDC dc, HFONT font, const std::string& text) {
    const std::wstring wide = Widen(text);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

}  // namespace tk::win32
