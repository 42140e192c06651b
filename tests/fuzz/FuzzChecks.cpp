/*
 * Runs fuzz input through the picture decoders, the measurement and the BLOB reader, and answers
 * with an empty string where their promises held or a sentence naming the broken one. Encoded
 * pictures are decoded, checked for consistent samples, then measured, and the result's numbers
 * are checked. Raw measurement input instead carries a six-byte header that sets up the frame, and
 * EncodeFrame writes that same layout, so the two must change together. A BLOB stream is parsed
 * twice with different cuts, and the BLOBs received then go down the FITS path.
 */
#include "tests/fuzz/FuzzChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "measure/Measure.h"
#include "pictures/Picture.h"
#if RZ_HAVE_INDI
#include "sources/BlobStream.h"
#endif

namespace rz::fuzz {
namespace {

using measure::Reason;
using measure::Result;
using measure::Sample;

size_t SampleSize(Sample s) { return s == Sample::U8 ? 1 : s == Sample::U16 ? 2 : 4; }

// The promise of Measure.h: a result found has every number finite and in its range; one not
// found says why with one of the reasons.
std::string CheckResult(const Result& r) {
    if (!r.Found()) {
        // This leans on the order of the enum: a reason placed after Covered would be reported as
        // unknown.
        return r.reason > Reason::None && r.reason <= Reason::Covered && !measure::ReasonText(r.reason).empty()
                   ? ""
                   : "not found without a known reason: " + std::to_string(int(r.reason));
    }
    const double numbers[] = {r.outer.x,  r.outer.y,        r.outer.r,         r.outer.residual, r.inner.x,
                              r.inner.y,  r.inner.r,        r.inner.residual,  r.offset.dx,      r.offset.dy,
                              r.offset.px, r.offset.percent, r.sigma,           r.quality};
    // Finiteness comes before the range checks because a NaN compares false with both bounds and
    // would slip through them.
    for (double v : numbers)
        if (!std::isfinite(v)) return "a number of the result is not finite";
    if (r.quality < 0 || r.quality > 1) return "quality outside 0..1: " + std::to_string(r.quality);
    if (r.offset.clock < 0 || r.offset.clock > 12) return "clock hour outside 0..12: " + std::to_string(r.offset.clock);
    if (r.screw.number < 1 || r.screw.number > 3) return "no screw 1..3: " + std::to_string(r.screw.number);
    if (r.outer.r <= 0 || r.inner.r <= 0) return "a circle without a radius";
    return "";
}

// A picture a reader gave: its samples fill the frame, in the kind it names, or it has none
// because it is too large to measure; either way the measurement takes it.
std::string CheckPicture(const measure::Image& p) {
    if (p.width < 1 || p.height < 1) return "a picture without pixels";
    // Widened before multiplying: 70000 by 70000 is 4.9 billion, more than 32 bits hold.
    const int64_t pixels = int64_t(p.width) * p.height;
    const size_t held = p.sample == Sample::U8 ? p.u8.size() : p.sample == Sample::U16 ? p.u16.size() : p.f32.size();
    // The sum equals the named kind's count only when the other two are empty: 12 U8 samples
    // beside 3 U16 ones give 15 against 12.
    if (p.u8.size() + p.u16.size() + p.f32.size() != held) return "samples of more than one kind";
    if (pixels > measure::kMaxPixels) {
        if (held != 0) return "samples kept of a picture too large to measure";
        return measure::Measure(p.View()).reason == Reason::ImageTooLarge ? "" : "a picture too large was measured";
    }
    if (held != size_t(pixels)) return "samples do not fill the picture";
    return CheckResult(measure::Measure(p.View()));
}

std::string CheckDecoded(bool (*decode)(std::span<const uint8_t>, measure::Image&, std::string&), std::span<const uint8_t> bytes) {
    measure::Image picture;
    std::string error;
    // A refusal is a valid outcome for fuzzed bytes, provided the decoder filled in the error
    // text.
    if (!decode(bytes, picture, error)) return error.empty() ? "refused without a cause" : "";
    return CheckPicture(picture);
}

// Repeats `from` to fill `to`; zeros when there is nothing to repeat.
void Fill(std::span<const uint8_t> from, uint8_t* to, size_t n) {
    if (n == 0) return;  // `to` may be null then
    // An empty source has to leave here, since the loop below would advance by 0 and never end.
    if (from.empty()) return std::memset(to, 0, n), void();
    // The last copy is cut to what remains: 3 bytes into 8 go as 3, 3 and 2.
    for (size_t at = 0; at < n; at += from.size()) std::memcpy(to + at, from.data(), std::min(from.size(), n - at));
}

#if RZ_HAVE_INDI
// What the BLOB reader told, in order, each BLOB in full.
struct BlobsSeen : sources::BlobEvents {
    std::vector<sources::Blob> received, refused;
    std::string problem;
    void Received(const sources::Blob& b) override {
        if (b.bytes.size() > kFuzzedBlobLimit) problem = "a BLOB beyond the limit was kept: " + std::to_string(b.bytes.size());
        received.push_back(b);
    }
    void Refused(const sources::Blob& b) override {
        if (!b.bytes.empty()) problem = "a BLOB refused with bytes kept";
        refused.push_back(b);
    }
};

bool Same(const std::vector<sources::Blob>& a, const std::vector<sources::Blob>& b) {
    // Given both ends, std::equal also reports lists of different lengths as unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const sources::Blob& x, const sources::Blob& y) {
        return x.device == y.device && x.property == y.property && x.format == y.format && x.announced == y.announced &&
               x.bytes == y.bytes;
    });
}

// Feeds the stream in chunks of `chunk` bytes; false where the reader gave up on it.
bool FeedBlobs(std::span<const char> stream, size_t chunk, BlobsSeen& seen) {
    // A new parser for each run, so the two runs compared by CheckBlob cannot influence each
    // other. BLOBs told before a failure stay in `seen`.
    sources::BlobParser parser(kFuzzedBlobLimit);
    std::string error;
    for (size_t at = 0; at < stream.size(); at += chunk)
        if (!parser.Feed(stream.subspan(at, std::min(chunk, stream.size() - at)), seen, error)) return false;
    return true;
}
#endif

}  // namespace

std::string CheckPng(std::span<const uint8_t> bytes) { return CheckDecoded(measure::DecodePng, bytes); }

std::string CheckFits(std::span<const uint8_t> bytes) { return CheckDecoded(measure::DecodeFits, bytes); }

std::string CheckMeasure(std::span<const uint8_t> bytes) {
    if (bytes.size() < 6) return "";
    // Kinds 2 and 3 both select F32, and bit 2 adds a mask: a first byte of 5 is U16 with a mask.
    const int kind = bytes[0] & 3;
    const Sample sample = kind == 0 ? Sample::U8 : kind == 1 ? Sample::U16 : Sample::F32;
    const bool masked = bytes[0] & 4;
    // Low byte first, so 128 and 2 make 640; each side lies in 0..65535.
    int32_t width = bytes[1] | bytes[2] << 8, height = bytes[3] | bytes[4] << 8;
    const int32_t marker = bytes[5] % 121;
    const std::span<const uint8_t> payload = bytes.subspan(6);
    if (int64_t(width) * height > measure::kMaxPixels) {
        // Refused from its size alone: the one sample there is must not be read.
        const uint8_t one[4] = {};
        const Result r = measure::Measure({one, width, height, sample}, marker);
        return r.reason == Reason::ImageTooLarge ? "" : "a frame too large was not refused";
    }
    // Each side is folded into 1..1024, 5000 becoming 905. A frame with a zero side has a product
    // of 0, so it skips this and reaches Measure as it is.
    if (int64_t(width) * height > kFuzzedPixels) width = 1 + width % 1024, height = 1 + height % 1024;
    const size_t pixels = size_t(width) * size_t(height), sampleBytes = pixels * SampleSize(sample);
    // Exactly the frame's bytes, so that the sanitizer reports any read beyond them.
    std::vector<uint8_t> samples(sampleBytes), missing(masked ? pixels : 0);
    Fill(payload, samples.data(), sampleBytes);
    // The mask comes from what follows the samples: a 4 by 2 U16 frame takes 16 bytes, and a
    // payload of 20 leaves 4 to repeat over 8 pixels. The min keeps subspan within the payload; a
    // short one leaves an empty span and thus a mask of zeros.
    if (masked) Fill(payload.subspan(std::min(payload.size(), sampleBytes)), missing.data(), pixels);
    // An empty vector's data() may or may not be null, so a frame without pixels is given an
    // explicit null.
    const measure::ImageView view{samples.empty() ? nullptr : samples.data(), width, height, sample,
                                  masked ? missing.data() : nullptr};
    return CheckResult(measure::Measure(view, marker));
}

#if RZ_HAVE_INDI
std::string CheckBlob(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return "";
    // Chunks are 1 to 256 bytes, never 0, which would stall FeedBlobs.
    const size_t chunk = 1 + bytes[0];
    const std::span<const char> stream(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
    BlobsSeen cut, whole;
    // The second chunk exceeds the stream, so all of it goes in with a single Feed.
    const bool cutRead = FeedBlobs(stream, chunk, cut), wholeRead = FeedBlobs(stream, stream.size() + 1, whole);
    if (!cut.problem.empty()) return cut.problem;
    // Where both runs fail, the BLOBs told before the failure must still agree.
    if (cutRead != wholeRead || !Same(cut.received, whole.received) || !Same(cut.refused, whole.refused))
        return "the BLOBs differ with the stream cut into chunks of " + std::to_string(chunk);
    for (const sources::Blob& b : cut.received)
        if (std::string problem = CheckFits(b.bytes); !problem.empty()) return problem;
    return "";
}
#endif

std::vector<uint8_t> EncodeFrame(const measure::Image& frame, const std::vector<uint8_t>& missing, int32_t markerPosition) {
    const uint8_t kind = frame.sample == Sample::U8 ? 0 : frame.sample == Sample::U16 ? 1 : 2;
    // Sides of 0..65535 and a marker position of 0..120 come back unchanged from CheckMeasure's
    // header reading; larger values lose their high bits or are reduced modulo 121.
    std::vector<uint8_t> bytes = {uint8_t(kind | (missing.empty() ? 0 : 4)), uint8_t(frame.width), uint8_t(frame.width >> 8),
                                  uint8_t(frame.height), uint8_t(frame.height >> 8), uint8_t(markerPosition)};
    const auto* samples = static_cast<const uint8_t*>(frame.View().data);
    if (samples)  // none in a frame too large to measure
        bytes.insert(bytes.end(), samples, samples + size_t(frame.width) * size_t(frame.height) * SampleSize(frame.sample));
    // The mask goes after the samples because CheckMeasure looks for it at that offset.
    bytes.insert(bytes.end(), missing.begin(), missing.end());
    return bytes;
}

}  // namespace rz::fuzz
