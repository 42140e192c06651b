#pragma once
// The collimation measurement: a grey frame of a defocused star in; the bright disc, the dark
// shadow of the secondary mirror inside it, their offset and the screw to turn out.
//
// Coordinates are those of the stored image: x = column, y = row (downward), the first pixel's
// centre at (0, 0). Every number of a result is finite, whatever the input.
#include <cstdint>
#include <memory>
#include <string_view>

#include "measure/Image.h"
#include "measure/Params.h"

namespace rz::measure {

// Why a frame gave no measurement.
enum class Reason {
    None,
    NoStar,         // nothing stands out of the background
    TwoStars,       // more than one star of similar size
    CutByEdge,      // the star's disc reaches the frame's edge
    NoShadow,       // a disc without a dark hole inside it
    TooSmall,       // the disc or its shadow is too small to fit, or the frame is
    TooNoisy,       // edges too ragged to place the centres to a fraction of a pixel
    Saturated,      // clipped so far that the shadow's edge is lost
    ImageTooLarge,  // more pixels than a frame of a camera can have; refused unread
    Covered,        // so much of the star's edges is missing (under our windows) that no fit holds
};

std::string_view ReasonText(Reason reason);

struct Circle {
    double x = 0, y = 0, r = 0;
    double residual = 0;  // RMS distance of the edge points used from the fitted circle, px
    int32_t rays = 0;     // edge points used in the fit (after outliers were dropped)
};

struct Offset {
    double dx = 0, dy = 0;  // shadow centre minus disc centre, px (dy grows downward)
    double px = 0;          // its length
    double percent = 0;     // its length in percent of the disc's radius
    int32_t clock = 0;      // 1..12 with 12 up and 3 right; 0 when the offset is exactly zero
};

struct Screw {
    int32_t number = 0;   // 1, 2 or 3: the marker whose direction best matches the offset
    bool toward = false;  // the shadow lies toward that marker (else away from it)
};

struct Result {
    Reason reason = Reason::NoStar;  // None when measured; then every field below holds
    Circle outer, inner;
    Offset offset;
    Screw screw;
    double sigma = 0;    // estimated standard error of the offset's dx, and likewise of its dy, px
    double quality = 0;  // 0..1: share of rays kept times how small sigma is against 0.3 px
    // The edges fitted to the star's diffraction pattern, not placed by a threshold, which reads a
    // fringed or blurred star's offset up to a fifth short: a steady figure is of one kind.
    bool fitted = false;

    bool Found() const { return reason == Reason::None; }
};

// Frames with more pixels than this are refused from their size alone (ImageTooLarge): no
// camera makes them, and the time a measurement takes stays bounded.
inline constexpr int64_t kMaxPixels = int64_t(1) << 26;  // 67 megapixels

// Measures one frame. `markerPosition` is the overlay's screw-marker rotation (0..120 degrees)
// that tells which marker stands where.
Result Measure(const ImageView& image, int32_t markerPosition = 0, const MeasureParams& params = {});

// The same for a stream of frames: the buffers a measurement works in are kept from one frame to
// the next, so a live measurement allocates nothing once it runs.
class Measurer {
public:
    explicit Measurer(const MeasureParams& params = {});
    ~Measurer();
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;
    Result Measure(const ImageView& image, int32_t markerPosition = 0);

    struct Workspace;

private:
    std::unique_ptr<Workspace> work_;
};

}  // namespace rz::measure
