#pragma once
// The toolkit's text is UTF-8; Windows' wide-character calls take UTF-16.
#include <windows.h>

#include <string>

namespace tk::win32 {

inline std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

}  // namespace tk::win32
