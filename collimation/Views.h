#pragma once
// The Collimation window's two drawings: the picture read, and the offset over the last minute.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "measure/Drawing.h"
#include "measure/Measure.h"
#include "toolkit/Canvas.h"

// A part of the frame read, scaled to fit a box and its contrast stretched as every picture of a
// measured result is. Made once a reading: a window is painted band by band, and each band would
// otherwise make it again. Made again in the same buffers, so that one of the same size allocates
// nothing.
struct ShownPicture {
    tk::Bitmap Pixels;    // none when nothing was read
    tk::Point At;         // its corner in the box
    double Scale = 1;     // box pixels per picture pixel
    tk::Point Origin;     // the frame's pixel shown at its corner
    std::vector<size_t> Columns;  // the frame's column each column of Pixels shows
};
// `part` of the frame (the whole of it where empty), clipped to the frame.
void ShowInBox(const rz::measure::ImageView& frame, tk::Rect part, const tk::Rect& box, ShownPicture& shown);
// The part of a camera's frame worth showing: the star found with a quarter of its size around it,
// else the whole frame.
tk::Rect PartAround(const rz::measure::Result& result, int32_t width, int32_t height);

// A drawing over the frame mapped into the box the picture was shown in: where it lands there.
rz::measure::Drawing InBox(const ShownPicture& shown, const rz::measure::Drawing& drawing);

// The picture on black, with a drawing over the frame (the fitted disc and shadow, the offset's
// arrow) mapped from the frame into the box.
void PaintPicture(tk::TCanvas& canvas, const tk::Rect& box, const ShownPicture& shown,
                  const rz::measure::Drawing& drawing);

// The offset's length over the last minute, oldest at the left, on a scale of whole pixels from
// zero that the largest value fits.
void PaintPlot(tk::TCanvas& canvas, const tk::Rect& box, const std::deque<std::optional<double>>& minute,
               const tk::TFont& font);
