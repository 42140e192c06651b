#include "ScrewPlacement.h"

#include <cmath>
#include <numbers>

namespace {

// One combined sine-and-cosine evaluation in extended precision. On x86 the x87 instruction is
// used directly, so the native and the Windows build place the markers identically.
void SinCos(long double theta, long double& s, long double& c) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__("fsincos" : "=t"(c), "=u"(s) : "0"(theta));
#else
    s = std::sin(theta);
    c = std::cos(theta);
#endif
}

}  // namespace

int32_t ScrewRadius(int32_t outerWidth, int32_t outerHeight, int32_t hStretch, int32_t vStretch,
                    int32_t firstMarkerWidth) {
    // The radius comes from the dimension a stretch leaves alone.
    int32_t base = outerHeight / 2;
    if (hStretch == 0 && vStretch != 0) base = outerWidth / 2;
    return base - firstMarkerWidth / 2 - 6;
}

tk::Point ScrewOffset(int32_t r, int32_t deg) {
    const long double theta = static_cast<long double>(deg) * std::numbers::pi_v<long double> / 180.0L;
    long double s, c;
    SinCos(theta, s, c);
    const long double radius = static_cast<long double>(r);
    return {static_cast<int32_t>(radius * c), static_cast<int32_t>(radius * s)};
}
