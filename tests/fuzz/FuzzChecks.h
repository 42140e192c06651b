#pragma once
// What the fuzzers hold the readers and the measurement to, one check per target. Each takes
// arbitrary bytes and returns what went wrong, empty when nothing did; a crash, a sanitizer's
// report or an allocation beyond the fuzzer's limit fails as well. The fuzzers and the
// regression test run the same checks.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "measure/Image.h"

namespace rz::fuzz {

// The PNG reader: any bytes give a picture the measurement takes, or a cause.
std::string CheckPng(std::span<const uint8_t> bytes);
// The FITS reader from memory, the same.
std::string CheckFits(std::span<const uint8_t> bytes);
// The measurement of the frame the bytes encode (below): finite numbers or a reason.
std::string CheckMeasure(std::span<const uint8_t> bytes);
#if RZ_HAVE_INDI
// The INDI camera's path for a frame: the BLOB reader on the bytes as a server's stream (the first
// byte gives the size of the chunks it arrives in), the same BLOBs wherever the stream is cut, none
// kept beyond the limit, and the FITS reader on each one received, as CheckFits.
std::string CheckBlob(std::span<const uint8_t> bytes);
// The limit of the BLOB reader under the fuzzer: small, so that BLOBs beyond it are within the
// inputs' length (that of the longest seed) and are fuzzed too.
inline constexpr size_t kFuzzedBlobLimit = 8 * 1024;
#endif

using Check = std::string (*)(std::span<const uint8_t>);
struct Target {
    const char* name;  // also the folder of its seeds and of its regression cases
    Check check;
};
inline constexpr Target kTargets[] = {{"png", CheckPng}, {"fits", CheckFits}, {"measure", CheckMeasure},
#if RZ_HAVE_INDI
                                      {"blob", CheckBlob},
#endif
};

// The frames the measurement is fuzzed with are at most this many pixels; larger sizes are
// folded below it, except those beyond the measurement's own limit, which it must refuse unread.
inline constexpr int64_t kFuzzedPixels = int64_t(1) << 20;

// A frame as the measure check reads it: 6 bytes of header, then the samples (in this machine's
// byte order), then the mask of missing pixels if the header says so. Samples and mask shorter
// than the frame are repeated to fill it.
//   byte 0      bits 0-1: sample kind (0 U8, 1 U16, 2 or 3 F32); bit 2: a mask follows
//   bytes 1-4   width, height: 16 bits each, little-endian
//   byte 5      screw-marker position, modulo 121
std::vector<uint8_t> EncodeFrame(const measure::Image& frame, const std::vector<uint8_t>& missing, int32_t markerPosition);

}  // namespace rz::fuzz
