// Writes the fuzzers' seeds, small synthetic frames of our own: PNG files of every kind the tool
// reads, FITS files of every layout, and encoded frames for the measurement (with and without a
// mask of missing pixels, and one too large to measure).
// And, where the build reads INDI cameras, a server's stream with a FITS frame as a BLOB.
//   rz_fuzz_seeds DIR     writes DIR/png, DIR/fits, DIR/measure (and DIR/blob)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/FuzzChecks.h"
#include "tests/measure/DonutFiles.h"

namespace {

namespace fs = std::filesystem;
using rz::test::DonutParams;
using rz::test::Frame;
using rz::test::MakeDonut;

// A small donut: seeds stay small so that the fuzzers run fast, yet large enough to be measured.
Frame Donut(bool photons, bool gamma) {
    DonutParams s;
    s.width = s.height = 64;
    s.cx = 31.6, s.cy = 32.3, s.radius = 20, s.dx = 1.2, s.dy = -0.7, s.seeing = 1;
    s.photonNoise = photons, s.gamma8 = gamma;
    if (photons) s.peak = 3000, s.background = 300;
    return MakeDonut(s);
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

#if RZ_HAVE_INDI
std::string Base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
        for (size_t k = 0; k < 4; ++k) out += i + k <= bytes.size() ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A BLOB as a server sends it, of the size announced (the frame's own when empty).
std::string BlobVector(const std::string& device, const std::string& frame, const std::string& size) {
    return "<setBLOBVector device=\"" + device + "\" name=\"CCD1\"><oneBLOB name=\"CCD1\" size=\"" +
           (size.empty() ? std::to_string(frame.size()) : size) + "\" format=\".fits\">\n" + Base64(frame) +
           "\n</oneBLOB></setBLOBVector>\n";
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rz_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    for (const rz::fuzz::Target& t : rz::fuzz::kTargets) fs::create_directories(dir / t.name);
    const Frame photons = Donut(true, false), gamma = Donut(false, true), plain = Donut(false, false);
    bool ok = rz::test::WritePng16((dir / "png/grey16.png").string(), photons);
    for (int channels : {1, 2, 3, 4})
        ok = ok && rz::test::WritePng8((dir / "png" / ("channels" + std::to_string(channels) + ".png")).string(), gamma, channels);
#if RZ_HAVE_FITS
    const struct {
        const char* name;
        rz::test::FitsLayout layout;
    } fits[] = {{"bitpix8", {8, 0, 16}},           {"bitpix16", {16, 32768, 1}},  {"bitpix16-signed-cube", {16, 0, 1, true}},
                {"bitpix32-extension", {32, -1000, 0.5, false, true}}, {"bitpix-32", {-32, 0, 1}}, {"bitpix-64", {-64, 0, 1}},
                {"bitpix16-compressed", {16, 32768, 1, false, false, true}}};
    for (const auto& f : fits) ok = ok && rz::test::WriteFits((dir / "fits" / (std::string(f.name) + ".fits")).string(), photons, f.layout);
#if RZ_HAVE_INDI
    // A camera's stream: a small 8-bit frame as a BLOB, a larger one beyond the limit that its
    // announced size belies, and one announced beyond it. The first byte is the chunks' size.
    DonutParams p;
    p.width = p.height = 32, p.cx = 15.6, p.cy = 16.3, p.radius = 10, p.seeing = 1;
    const Frame small = MakeDonut(p);
    const std::string smallPath = (dir / "fits/bitpix8-small.fits").string();
    ok = ok && rz::test::WriteFits(smallPath, small, {8, 0, 16});
    const std::string stream = "\x3f" + BlobVector("CCD &amp; Co", Slurp(smallPath), "") +
                               BlobVector("Cam", Slurp((dir / "fits/bitpix8.fits").string()), "100") +
                               "<setBLOBVector device='Cam' name='CCD1'><oneBLOB size='999999' format='.fits'>QUJD</oneBLOB></setBLOBVector>";
    ok = ok && WriteBytes(dir / "blob/frames.xml", {stream.begin(), stream.end()});
#endif
#endif
    // A band of missing pixels across the ring, as our outline drawn over the star would leave.
    std::vector<uint8_t> band(size_t(plain.width) * size_t(plain.height), 0);
    for (size_t i = size_t(plain.width) * 30; i < size_t(plain.width) * 33; ++i) band[i] = 1;
    Frame tooLarge;
    tooLarge.width = tooLarge.height = 65535;
    ok = ok && WriteBytes(dir / "measure/u8.frame", rz::fuzz::EncodeFrame(gamma, {}, 0)) &&
         WriteBytes(dir / "measure/u16.frame", rz::fuzz::EncodeFrame(photons, {}, 40)) &&
         WriteBytes(dir / "measure/f32-masked.frame", rz::fuzz::EncodeFrame(plain, band, 120)) &&
         WriteBytes(dir / "measure/too-large.frame", rz::fuzz::EncodeFrame(tooLarge, {}, 0));
    if (!ok) {
        std::fprintf(stderr, "rz_fuzz_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
