/*
 * Merges optics value by value and range-checks single numbers.
 */
#include "measure/Optics.h"

namespace rz::measure {

Optics Either(const Optics& given, const Optics& known) {
    return {given.pixelUm ? given.pixelUm : known.pixelUm, given.fRatio ? given.fRatio : known.fRatio};
}

// NaN fails the comparisons, so it is refused.
bool Plausible(double value) { return value > 0 && value <= 100; }

}  // namespace rz::measure
