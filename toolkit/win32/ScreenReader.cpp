// Reading the screen beneath our windows. A screen copy without CAPTUREBLT leaves layered windows
// out on Windows, so a colour-keyed window is simply not in it. Wine copies the X screen as shown,
// layered windows included, so there the window's own drawn pixels are marked instead, read from
// the window itself. Our other windows are in the copy on both: Windows keeps no picture of what
// lies beneath a window, so their pixels are marked, the frame's included.
#include <algorithm>
#include <cstring>

#include "ColorRef.h"
#include "Diagnostics.h"
#include "ScreenReader.h"
#include "Win32Platform.h"

namespace tk::win32 {

namespace {

Rect ToRect(const RECT& r) { return {int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)}; }

// Every monitor's pixels, in screen coordinates: a read beyond them is black.
Rect VirtualScreen() {
    const int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

PixelCopier::~PixelCopier() { Release(); }

void PixelCopier::Release() {
    if (dc_ && old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    diagnostics::GdiDeleted(unsigned(dc_ != nullptr) + unsigned(bitmap_ != nullptr));
    dc_ = nullptr;
    bitmap_ = nullptr;
    old_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool PixelCopier::Ready(int32_t width, int32_t height) {
    if (bits_ && width == width_ && height == height_) return true;
    Release();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, so row 0 is the area's top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    diagnostics::GdiMade(unsigned(dc_ != nullptr) + unsigned(bitmap_ != nullptr));
    if (!dc_ || !bitmap_) {
        Release();
        return false;
    }
    old_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

void PixelCopier::Copy(HDC source, const Rect& area, const Rect& valid, Bitmap& picture) {
    picture.Width = area.Width();
    picture.Height = area.Height();
    picture.Pixels.assign(size_t(area.Width()) * size_t(area.Height()), 0);
    const Rect part = area.Intersect(valid);
    if (part.IsEmpty() || !Ready(area.Width(), area.Height())) return;
    // The kept bitmap still holds the last copy where this one brings nothing.
    if (part != area) std::memset(bits_, 0, picture.Pixels.size() * sizeof(uint32_t));
    BitBlt(dc_, part.Left - area.Left, part.Top - area.Top, part.Width(), part.Height(), source, part.Left, part.Top,
           SRCCOPY);
    GdiFlush();
    // The fourth byte is not a colour; the system may leave anything there.
    std::transform(bits_, bits_ + picture.Pixels.size(), picture.Pixels.begin(),
                   [](uint32_t pixel) { return pixel & 0xFFFFFF; });
}

void Win32Platform::ReadScreenBeneath(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) {
    picture.How = ScreenReading::Beneath;
    picture.Ours.clear();
    if (area.IsEmpty()) {
        picture.Pixels.Width = picture.Pixels.Height = 0;
        picture.Pixels.Pixels.clear();
        return;
    }
    HDC screen = GetDC(nullptr);
    screenCopy_.Copy(screen, area, VirtualScreen(), picture.Pixels);
    ReleaseDC(nullptr, screen);
    // The last listed first, so that the first listed's marks lie over the others'.
    for (size_t i = ours.size(); i-- > 0;) MarkOwnPixels(reinterpret_cast<HWND>(ours[i]), uint8_t(i + 1), area, picture);
}

void Win32Platform::MarkOwnPixels(HWND hwnd, uint8_t owner, const Rect& area, ScreenPicture& picture) {
    const auto it = windows_.find(hwnd);
    const std::optional<COLORREF> key = it != windows_.end() ? it->second->Key : std::nullopt;
    if (it == windows_.end() || !IsWindowVisible(hwnd) || (key && !underWine_)) return;
    RECT outer;
    GetWindowRect(hwnd, &outer);
    const Rect window = ToRect(outer);
    // Only what the window shows on the screen: beyond it the window has no pixels to read.
    const Rect shown = area.Intersect(window).Intersect(VirtualScreen());
    if (shown.IsEmpty()) return;
    picture.How = ScreenReading::ThroughWindow;
    if (picture.Ours.empty()) picture.Ours.assign(picture.Pixels.Pixels.size(), 0);
    if (key) {
        HDC own = GetWindowDC(hwnd);
        ownCopy_.Copy(own, area.Offset(-window.Left, -window.Top), shown.Offset(-window.Left, -window.Top), ownPixels_);
        ReleaseDC(hwnd, own);
    }
    const uint32_t seeThrough = key ? ToPixel(*key) : 0;
    for (int32_t y = shown.Top - area.Top; y < shown.Bottom - area.Top; ++y)
        for (int32_t x = shown.Left - area.Left; x < shown.Right - area.Left; ++x)
            if (!key || ownPixels_.At(x, y) != seeThrough) picture.Ours[size_t(y) * size_t(area.Width()) + size_t(x)] = owner;
}

}  // namespace tk::win32
