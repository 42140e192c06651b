#pragma once
// Plain value types shared by the toolkit, the forms and the platforms.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tk {

struct Point {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and Bottom are exclusive, as in GDI.
struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    Rect Offset(int32_t dx, int32_t dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    // The part both cover. When they do not meet it is empty, never of negative size, so a clip
    // made from it stays a valid rectangle.
    Rect Intersect(const Rect& other) const {
        const int32_t left = std::max(Left, other.Left), top = std::max(Top, other.Top);
        return {left, top, std::max(left, std::min(Right, other.Right)), std::max(top, std::min(Bottom, other.Bottom))};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// 0x00BBGGRR, the layout of a Windows COLORREF.
using TColor = uint32_t;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// The colour of a picture's 0x00RRGGBB pixel.
constexpr TColor ColorOfRgb(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
// A system colour, resolved when painting: the low byte is its index among the system's colours
// (Windows numbers them so; other platforms use the classic values of ClassicSystemColor).
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clBtnShadow = 0x80000010;
constexpr TColor clBtnText = 0x80000012;
constexpr TColor clBtnHighlight = 0x80000014;
constexpr TColor cl3DDkShadow = 0x80000015;
constexpr TColor cl3DLight = 0x80000016;
constexpr bool IsSystemColor(TColor c) { return (c & 0x80000000u) != 0; }
// The colour itself: a system colour as the classic look has it, any other unchanged.
TColor ClassicSystemColor(TColor c);

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier and button state delivered with mouse events.
enum TShiftFlag : uint32_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint32_t;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Key codes are the virtual-key numbers, so the Win32 platform passes them through. A letter's or a
// digit's key is its upper-case character ('A', '7').
namespace Key {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22,
              End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Delete = 0x2E, F2 = 0x71;
}

// A 32-bit top-down image; each pixel 0x00RRGGBB.
struct Bitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int32_t x, int32_t y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};

}  // namespace tk
