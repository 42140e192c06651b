/*
 * Scales a part of a measured frame into a box, carries drawings over that frame into the same
 * box, and plots the recent offsets. ShowInBox must run first: it records the scale, origin and
 * corner that InBox later uses to place circles and strokes over the right pixels. PaintPicture
 * then only copies the prepared bitmap and draws on top, so repainting does no scaling of the
 * picture. PaintPlot is independent of these and works from the list of readings alone.
 */
#include "Views.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Steadiness.h"
#include "measure/Drawing.h"

namespace {

constexpr tk::TColor kPlot = tk::clLime;

tk::Point Rounded(const rz::measure::ImagePoint& p) { return {int32_t(std::lround(p.x)), int32_t(std::lround(p.y))}; }

}  // namespace

void ShowInBox(const rz::measure::ImageView& frame, tk::Rect part, const tk::Rect& box, ShownPicture& shown) {
    const tk::Rect whole{0, 0, frame.width, frame.height};
    part = part.IsEmpty() ? whole : part.Intersect(whole);
    // Emptying Pixels is the sign PaintPicture checks; the other fields keep their old values and
    // mean nothing then.
    if (frame.data == nullptr || part.IsEmpty()) {
        shown.Pixels = {};
        return;
    }
    const int32_t width = part.Width(), height = part.Height();
    shown.Origin = {part.Left, part.Top};
    // The smaller ratio keeps the proportions and fits both ways. A 400 x 300 part in a 200 x 200
    // box gets scale 0.5, becomes 200 x 150, and is centred with 25 rows free above and below.
    shown.Scale = std::min(double(box.Width()) / width, double(box.Height()) / height);
    // At least one pixel each way, since a very thin part would otherwise truncate to nothing.
    const int32_t w = std::max(1, int32_t(width * shown.Scale)), h = std::max(1, int32_t(height * shown.Scale));
    shown.At = {box.Left + (box.Width() - w) / 2, box.Top + (box.Height() - h) / 2};

    // Levels come from the whole frame, not the part, so the contrast does not change with the
    // crop.
    const rz::measure::Levels levels = rz::measure::StretchLevels(frame);
    // Worked out once and reused for every row. Dividing by the scale finds the source pixel, and
    // the clamp keeps rounding from stepping past the part's last column.
    shown.Columns.resize(size_t(w));
    for (int32_t x = 0; x < w; ++x)
        shown.Columns[size_t(x)] = size_t(part.Left + std::min(width - 1, int32_t(x / shown.Scale)));
    shown.Pixels.Width = w;
    shown.Pixels.Height = h;
    shown.Pixels.Pixels.resize(size_t(w) * size_t(h));
    // Shared by all sample types: grey turns one sample into 0 to 255, and the multiplication
    // copies it into red, green and blue, so 0x80 becomes 0x808080.
    auto showRows = [&](const auto* samples, auto grey) {
        for (int32_t y = 0; y < h; ++y) {
            const size_t row = size_t(part.Top + std::min(height - 1, int32_t(y / shown.Scale))) * size_t(frame.width);
            uint32_t* out = shown.Pixels.Pixels.data() + size_t(y) * size_t(w);
            for (int32_t x = 0; x < w; ++x) out[x] = grey(samples[row + shown.Columns[size_t(x)]]) * 0x010101u;
        }
    };
    // The data pointer is untyped, so each cast must match frame.sample.
    switch (frame.sample) {
        case rz::measure::Sample::U8: {
            // Eight bits have only 256 values, so each is stretched once and then looked up per
            // pixel.
            uint8_t stretched[256];
            for (int32_t v = 0; v < 256; ++v) stretched[v] = levels.Grey(v);
            showRows(static_cast<const uint8_t*>(frame.data), [&](uint8_t v) { return uint32_t(stretched[v]); });
            break;
        }
        case rz::measure::Sample::U16:
            showRows(static_cast<const uint16_t*>(frame.data), [&](uint16_t v) { return uint32_t(levels.Grey(v)); });
            break;
        case rz::measure::Sample::F32:
            showRows(static_cast<const float*>(frame.data), [&](float v) { return uint32_t(levels.Grey(v)); });
            break;
    }
}

tk::Rect PartAround(const rz::measure::Result& result, int32_t width, int32_t height) {
    if (!result.Found()) return {0, 0, width, height};
    // With r = 40 half is 50, and a star at x = 100 gives columns 50 up to but not including 151:
    // 101 pixels with the centre in the middle. Near an edge the clipping makes the part smaller
    // and off centre.
    const int32_t half = int32_t(std::ceil(result.outer.r * 1.25));
    const int32_t x = int32_t(std::lround(result.outer.x)), y = int32_t(std::lround(result.outer.y));
    return tk::Rect{x - half, y - half, x + half + 1, y + half + 1}.Intersect({0, 0, width, height});
}

rz::measure::Drawing InBox(const ShownPicture& shown, const rz::measure::Drawing& drawing) {
    const double scale = shown.Scale, left = shown.At.X - shown.Origin.X * scale, top = shown.At.Y - shown.Origin.Y * scale;
    auto at = [&](const rz::measure::ImagePoint& p) {
        // Whole coordinates are pixel centres, so half a pixel is added before scaling and taken
        // off after. With scale 4, origin 10 and corner 20, left is -20 and x = 10 lands at 21.5,
        // the middle of box pixels 20 to 23.
        return rz::measure::ImagePoint{left + (p.x + 0.5) * scale - 0.5, top + (p.y + 0.5) * scale - 0.5};
    };
    rz::measure::Drawing boxed = drawing;
    for (rz::measure::DrawnCircle& c : boxed.circles) c.centre = at(c.centre), c.r *= scale;
    for (rz::measure::Stroke& s : boxed.strokes) s.from = at(s.from), s.to = at(s.to);
    return boxed;
}

void PaintPicture(tk::TCanvas& canvas, const tk::Rect& box, const ShownPicture& shown,
                  const rz::measure::Drawing& drawing) {
    canvas.FillRect(box, tk::clBlack);
    // Without a picture there is nothing to map onto, so the box stays black and the drawing is
    // left out.
    if (shown.Pixels.Pixels.empty()) return;
    canvas.Image(shown.At, shown.Pixels);
    const rz::measure::Drawing boxed = InBox(shown, drawing);
    for (const rz::measure::DrawnCircle& c : boxed.circles) {
        const tk::Point centre = Rounded(c.centre);
        const int32_t r = int32_t(std::lround(c.r));
        // The extra 1 makes the box 2r + 1 pixels wide, symmetric about the centre pixel.
        canvas.Ellipse({centre.X - r, centre.Y - r, centre.X + r + 1, centre.Y + r + 1}, tk::ColorOfRgb(c.colour), 1);
    }
    for (const rz::measure::Stroke& s : boxed.strokes) canvas.Line(Rounded(s.from), Rounded(s.to), tk::ColorOfRgb(s.colour));
}

void PaintPlot(tk::TCanvas& canvas, const tk::Rect& box, const std::deque<std::optional<double>>& minute,
               const tk::TFont& font) {
    canvas.Rectangle(box, tk::clBtnShadow, 1, tk::clBlack);
    double largest = 0;
    for (const auto& v : minute)
        if (v) largest = std::max(largest, *v);
    // Never below 1, so an all-zero or empty minute does not divide by zero and tiny offsets are
    // not blown up. A largest value of 1.4 gives a scale of 2 px.
    const double top = std::max(1.0, std::ceil(largest));
    tk::TFont scaleFont = font;
    scaleFont.Color = tk::clWhite;
    canvas.Text({box.Left + 3, box.Top + 2, box.Right - 3, box.Top + 16}, std::to_string(int32_t(top)) + " px",
                scaleFont, tk::tfLeft | tk::tfSingleLine);
    const tk::Rect inside{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
    // Spreads 600 readings over 599 steps, so the first falls on the first column inside the
    // border and the last on the last.
    const double stepX = double(inside.Width() - 1) / double(kMinuteReadings - 1);
    // The newest reading at the right edge and older ones to its left, as on a strip chart.
    const size_t skip = kMinuteReadings - std::min(kMinuteReadings, minute.size());
    std::optional<tk::Point> last;
    for (size_t i = 0; i < minute.size(); ++i) {
        if (!minute[i]) {
            // A tick without a star breaks the line, so the next point starts a new run instead of
            // bridging the gap.
            last.reset();
            continue;
        }
        // A shorter list is shifted right by skip: with 60 readings the first takes slot 540.
        // Vertically, 0 falls on the bottom row and top on the uppermost one inside the border.
        const tk::Point p{inside.Left + int32_t(std::lround(double(skip + i) * stepX)),
                          inside.Bottom - 1 - int32_t(std::lround(*minute[i] / top * (inside.Height() - 1)))};
        canvas.Line(last.value_or(p), p, kPlot);
        last = p;
    }
}
