// reruzere-measure on files: every format it reads gives the measurement of the frame in memory,
// and files it cannot read give exit code 2 with the file and the cause, never a crash.
#include <gtest/gtest.h>
#include <stb_image.h>
#if RZ_HAVE_FITS
#include <fitsio.h>
#endif

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "measure/Coma.h"
#include "measure/Drawing.h"
#include "measure/Measure.h"
#include "tests/measure/DonutFiles.h"
#include "tests/measure/TempPath.h"
#include "tool/MeasureTool.h"

namespace rz::test {
namespace {

using measure::RunMeasureTool;


// One run of the tool as a test sees it: the exit code, with standard output and error text kept
// apart so that a test can demand a message in one and silence in the other.
struct ToolRun {
    int code;
    std::string out, err;
};

// Calls the tool's entry point inside the test process with string streams in place of the
// console, so no executable is started and both texts are complete once it returns.
ToolRun Tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = RunMeasureTool(args, out, err);
    return {code, out.str(), err.str()};
}

// Binary mode keeps every byte as stored, which the tests need because they cut and patch these
// bytes at fixed offsets. A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the path held before. The stream is a temporary, so it is flushed and closed
// at the end of the statement, before the tool opens the file.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The frame for formats deeper than 8 bits: noisy, off centre, and with counts that an 8-bit
// sample could not hold unscaled.
Frame Photons() {
    DonutParams s;
    s.dx = 2.4, s.dy = -1.3, s.photonNoise = true, s.peak = 3000, s.background = 400;
    return MakeDonut(s);
}

// The 8-bit counterpart, used wherever a PNG with 8 bits a channel must carry the frame. Its
// offset differs from the other frame's, so mixing the two up would show in the JSON.
Frame Gamma() {
    DonutParams s;
    s.dx = -1.1, s.dy = 3.2, s.gamma8 = true;
    return MakeDonut(s);
}

// The tool's JSON for the file equals the JSON of the frame measured in memory.
void ExpectSameAsInMemory(const std::string& path, const Frame& f) {
    const ToolRun run = Tool({"--json", path});
    EXPECT_EQ(run.code, 0) << run.err;
    const measure::Result r = measure::Measure(f.View());
    // An ASSERT leaves only this helper, not the test that called it; the caller goes on with its
    // next file.
    ASSERT_TRUE(r.Found());
    char offset[128];
    // The offset is printed with three decimals and searched for as text, so the tool must use the
    // same format. The pattern stops before the closing brace, leaving open what follows dy.
    std::snprintf(offset, sizeof offset, R"("offset": {"dx": %.3f, "dy": %.3f)", r.offset.dx, r.offset.dy);
    EXPECT_NE(run.out.find(R"({"file": ")" + path + R"(", "found": true)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(offset), std::string::npos) << "expected " << offset << " in " << run.out;
}

TEST(MeasureTool, PngOfEveryKindMeasuresAsTheFrame) {
    const Frame photons = Photons(), gamma = Gamma();
    ASSERT_TRUE(WritePng16(TempPath("grey16.png"), photons));
    ExpectSameAsInMemory(TempPath("grey16.png"), photons);
    // Two and four channels are grey and colour with alpha; each count gets its own file, and all
    // must measure like the same single frame.
    for (int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const std::string path = TempPath("c" + std::to_string(channels) + ".png");
        ASSERT_TRUE(WritePng8(path, gamma, channels));
        ExpectSameAsInMemory(path, gamma);
    }
}

TEST(MeasureTool, TextLineAndExitCodeForAFrameWithoutAStar) {
    DonutParams s;
    // A peak of 0 leaves the background with no star on it.
    s.peak = 0;
    ASSERT_TRUE(WritePng8(TempPath("blank.png"), MakeDonut(s), 1));
    ASSERT_TRUE(WritePng8(TempPath("star.png"), Gamma(), 1));
    // The star comes first and the blank frame second: both must get their line, and the one frame
    // without a star is enough to make the exit code 1.
    const ToolRun run = Tool({"--markers", "40", TempPath("star.png"), TempPath("blank.png")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find(TempPath("blank.png") + ": not measured: no star\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(TempPath("star.png") + ": disc ("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("o'clock; screw "), std::string::npos) << run.out;
    const ToolRun json = Tool({"--json", TempPath("blank.png")});
    EXPECT_NE(json.out.find(R"("found": false, "reason": "no star", "outer": null)"), std::string::npos) << json.out;
}

TEST(MeasureTool, BadFilesAndBadUsageGiveExitCodeTwoAndTheOthersAreStillMeasured) {
    const std::string good = TempPath("good.png");
    ASSERT_TRUE(WritePng8(good, Gamma(), 1));
    const std::string png = Slurp(good);
    struct Case {
        const char* name;
        std::string bytes;
        const char* cause;
    };
    std::string lying = png;  // the header claims 4000 x 4000 pixels; its CRC is no longer checked by readers
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
    // each, so the width sits at bytes 16 to 19 and the height at 20 to 23, high byte first.
    // 0x0FA0 is 4000.
    lying[16] = 0, lying[17] = 0, lying[18] = 0x0F, lying[19] = char(0xA0);
    lying[20] = 0, lying[21] = 0, lying[22] = 0x0F, lying[23] = char(0xA0);
    // The first three keep the PNG signature, so they are taken for PNGs and fail later; the last
    // two have none and are refused by kind. Forty bytes hold the signature (8), the whole header
    // chunk (25) and 7 bytes of the next chunk.
    const Case cases[] = {
        {"truncated.png", png.substr(0, png.size() / 2), "invalid PNG"},
        {"header-only.png", png.substr(0, 40), "invalid PNG"},
        {"lying.png", lying, "invalid PNG"},
        {"text.png", "not a picture at all\n", "not a PNG or FITS file"},
        {"empty.png", "", "not a PNG or FITS file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spit(TempPath(c.name), c.bytes);
        // The bad file goes first, so the good one is measured only if the run carries on after a
        // failure, and the exit code must stay 2 although the last file succeeded.
        const ToolRun run = Tool({"--json", TempPath(c.name), good});
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(TempPath(c.name) + ": " + c.cause), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(R"("found": true)"), std::string::npos) << "the good file is measured all the same";
    }
    const ToolRun missing = Tool({TempPath("missing.png")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("missing.png: cannot open the file"), std::string::npos);
    // In order: no arguments, a marker count out of range, one that is no number, one left out, an
    // unknown option, and one annotated picture asked for two inputs.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--markers", "121", good}, {"--markers", "x", good}, {"--markers"}, {"--frobnicate", good},
          {"--annotate", TempPath("a.png"), good, good}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("usage: reruzere-measure"), std::string::npos);
        // Several of these name a readable file, so empty output shows that the arguments are
        // refused before anything is measured.
        EXPECT_TRUE(run.out.empty());
    }
}

#if RZ_HAVE_FITS
// The coma in waves: from the options, else from the FITS header; none in the line without both.
TEST(MeasureTool, TheComaInWavesFromTheOptionsOrTheHeader) {
    const Frame photons = Photons();
    const measure::Result r = measure::Measure(photons.View());
    ASSERT_TRUE(r.Found());
    // The expected text comes from the library's own ComaOf, so these cases check which pixel size
    // and focal ratio reach it, not the formula itself.
    auto waves = [&](double pixel, double ratio) {
        char text[160];
        std::snprintf(text, sizeof text, R"("coma": {"waves": %.4f, )", measure::ComaOf(r, {pixel, ratio})->waves);
        return std::string(text);
    };
    ASSERT_TRUE(WritePng16(TempPath("optics.png"), photons));
    ASSERT_TRUE(WriteFits(TempPath("optics.fits"), photons, {}));
    // The focal ratio follows from the header as 1000 / 200 = 5, which is the value the header
    // cases below expect with the 3.76 pixel.
    ASSERT_TRUE(AddFitsKeys(TempPath("optics.fits"), {{"XPIXSZ", 3.76}, {"FOCALLEN", 1000}, {"APTDIA", 200}}));
    // Both the pixel size and the ratio are needed, so one alone gives null. In the last case the
    // option replaces only the ratio, while the pixel size still comes from the header.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string json;
    } cases[] = {
        {"no optics", {"optics.png"}, R"("coma": null})"},
        {"pixel alone", {"--pixel-um", "3.76", "optics.png"}, R"("coma": null})"},
        {"both options", {"--pixel-um", "2.4", "--f-ratio", "8", "optics.png"}, waves(2.4, 8)},
        {"the header", {"optics.fits"}, waves(3.76, 5)},
        {"an option over the header", {"--f-ratio", "10", "optics.fits"}, waves(3.76, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // The file name must be the last argument of each case: it alone is turned into a path in
        // the temporary directory.
        args.back() = TempPath(args.back());
        args.insert(args.begin(), "--json");
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find(c.json), std::string::npos) << run.out;
    }
    // 2.74 px at f/5 is beyond the limit; at f/10 within.
    for (const char* ratio : {"5", "10"}) {
        SCOPED_TRACE(ratio);
        const auto coma = measure::ComaOf(r, {3.76, std::atof(ratio)});
        char line[96];
        std::snprintf(line, sizeof line, "; coma %.3f waves RMS at 550 nm: %s the diffraction limit\n", coma->waves,
                      coma->waves <= 0.075 ? "within" : "beyond");
        // The coma must close the output: ends_with allows nothing after this line, and the
        // newline is part of it.
        EXPECT_TRUE(Tool({"--f-ratio", ratio, TempPath("optics.fits")}).out.ends_with(line)) << line;
    }
    // With no options given, the header alone supplies 3.760 and 5.000. The pattern ends after
    // 0.3, so further digits of the obstruction are left open.
    EXPECT_NE(Tool({"--json", TempPath("optics.fits")}).out.find(R"("diffraction_limited": false, "pixel_um": 3.760, "f_ratio": 5.000, "obstruction": 0.3)"),
              std::string::npos);
    // Zero lies just outside the open lower end, f/5 is no plain number and 101 is past the upper
    // end. The single-element case has no value at all and so expects the other message.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--pixel-um", "0", TempPath("optics.png")},
                                                 {"--f-ratio", "f/5", TempPath("optics.png")}, {"--f-ratio", "101", TempPath("optics.png")},
                                                 {"--pixel-um"}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(args[0] + (args.size() == 1 ? " needs a value" : " takes a number above 0, at most 100")),
                  std::string::npos) << run.err;
    }
}
#endif

// The written picture is the result's drawing: each circle, the arrow's shaft from the disc's
// centre to its tip and its two head strokes in their colours at the places the drawing gives,
// and the frame's own pixels in the grey the shared stretch gives them.
TEST(MeasureTool, AnnotatedPictureIsTheResultsDrawingOverTheStretchedFrame) {
    const std::string in = TempPath("annotate-in.png"), out = TempPath("annotate-out.png");
    const Frame f = Gamma();  // 8 bits: the file holds the frame's samples exactly
    ASSERT_TRUE(WritePng8(in, f, 1));
    ASSERT_EQ(Tool({"--annotate", out, in}).code, 0);
    int w = 0, h = 0, n = 0;
    // The final 3 asks for three bytes a pixel whatever the file holds; n only receives the file's
    // own channel count. The buffer belongs to the caller until stbi_image_free.
    uint8_t* rgb = stbi_load(out.c_str(), &w, &h, &n, 3);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, f.width);
    EXPECT_EQ(h, f.height);
    // Rounds to the nearest pixel and packs it as 0xRRGGBB, the form of the drawing's colours.
    // There is no bounds check, so the point must lie inside the picture.
    auto pixel = [&](double x, double y) {
        const uint8_t* p = rgb + (size_t(std::lround(y)) * size_t(w) + size_t(std::lround(x))) * 3;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    const measure::Result r = measure::Measure(f.View());
    ASSERT_TRUE(r.Found());
    const measure::Drawing drawing = measure::DrawingOf(r);
    ASSERT_EQ(drawing.strokes.size(), 3u);
    // The circles at their right-hand points, away from the arrow (which points down and left).
    for (const measure::DrawnCircle& c : drawing.circles) EXPECT_EQ(pixel(c.centre.x + c.r, c.centre.y), c.colour);
    for (const measure::Stroke& s : drawing.strokes) {
        EXPECT_EQ(pixel(s.from.x, s.from.y), s.colour);
        EXPECT_EQ(pixel(s.to.x, s.to.y), s.colour);
    }
    const measure::Levels levels = measure::StretchLevels(f.View());
    // Midway between the two radii, along the diagonal away from the arrow. With radii 40 and 20
    // that is 30 from the centre, or about 21.2 in x and in y; y grows downward, so up is minus.
    const double towardUpRight = (r.outer.r + r.inner.r) / 2 / std::sqrt(2.0);
    // Three places the drawing leaves bare: the picture's corner, the bright ring, and a point 3
    // pixels above the disc's centre, clear of the shaft that starts there.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {r.outer.x + towardUpRight, r.outer.y - towardUpRight}, {r.outer.x, r.outer.y - 3}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        const uint32_t grey = levels.Grey(f.At(int32_t(std::lround(x)), int32_t(std::lround(y))));
        // The multiplication copies one grey byte into all three channels: 0x80 becomes 0x808080.
        EXPECT_EQ(pixel(x, y), grey * 0x010101u);
    }
    stbi_image_free(rgb);
}

#if RZ_HAVE_FITS
TEST(MeasureTool, FitsOfEveryBitpixMeasuresAsTheFrame) {
    const Frame photons = Photons();  // counts up to a few thousand
    struct Case {
        const char* name;
        int bitpix;
        double zero, scale;
        bool cube, extension;
    };
    // FITS defines a sample as zero + scale * stored. A count of 3000 is thus stored as 8000 with
    // zero -1000 and scale 0.5, and as -29768 with zero 32768 and scale 1.
    const Case cases[] = {
        {"bitpix8", 8, 0, 16, false, false},  {"bitpix16 unsigned", 16, 32768, 1, false, false},
        {"bitpix16 signed", 16, 0, 1, true, false}, {"bitpix32", 32, -1000, 0.5, false, true},
        {"bitpix-32", -32, 0, 1, false, false}, {"bitpix-64", -64, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(std::string(c.name) + ".fits");
        // A copy for each case, so that the coarser steps of the 8-bit case do not carry over to
        // the others.
        Frame f = photons;
        // A count of 3000 becomes 187 * 16 = 2992, and anything from 4080 up becomes 4080. The
        // frame in memory must lose the same detail as the file, or the two offsets could differ.
        if (c.bitpix == 8)  // 8-bit FITS holds 0..255 times BSCALE: quantise the frame the same way
            for (uint16_t& v : f.u16) v = uint16_t(std::min(255, v / 16) * 16);
        ASSERT_TRUE(WriteFits(path, f, {c.bitpix, c.zero, c.scale, c.cube, c.extension}));
        ExpectSameAsInMemory(path, f);
    }
    // The same frame as 16-bit PNG and as FITS: the same line but for the file's name.
    ASSERT_TRUE(WritePng16(TempPath("same.png"), photons));
    ASSERT_TRUE(WriteFits(TempPath("same.fits"), photons, {}));
    std::string a = Tool({"--json", TempPath("same.png")}).out, b = Tool({"--json", TempPath("same.fits")}).out;
    // 8 and 9 are the lengths of the two names. Once both read the same, everything else in the
    // JSON must match exactly, not just the offset.
    a.replace(a.find("same.png"), 8, "same"), b.replace(b.find("same.fits"), 9, "same");
    EXPECT_EQ(a, b);
}

TEST(MeasureTool, BadFitsFilesGiveExitCodeTwoWithTheCause) {
    ASSERT_TRUE(WriteFits(TempPath("whole.fits"), Photons(), {}));
    const std::string whole = Slurp(TempPath("whole.fits"));
    std::string lying = whole;  // NAXIS1 claims more columns than the data holds
    const size_t at = lying.find("NAXIS1  =");
    // A header card has its keyword and equals sign in the first 9 characters, a space, then a
    // right-aligned value 20 wide. Overwriting exactly those 20 keeps the later cards in their
    // places.
    lying.replace(at + 10, 20, "                9000");
    {
        fitsfile* file = nullptr;
        int status = 0;
        const std::string path = TempPath("cube3.fits");
        // CFITSIO refuses to create a file that already exists, so one left by an earlier run has
        // to go first.
        std::remove(path.c_str());
        long axes[3] = {8, 8, 3};
        std::vector<float> zeros(8 * 8 * 3, 0);
        // CFITSIO calls do no further work once status holds an error, so the single check after
        // closing covers the whole sequence.
        fits_create_file(&file, path.c_str(), &status);
        fits_create_img(file, -32, 3, axes, &status);
        fits_write_img(file, TFLOAT, 1, 8 * 8 * 3, zeros.data(), &status);
        fits_close_file(file, &status);
        ASSERT_EQ(status, 0);
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* cause;
    };
    // Header cards are 80 characters, so 200 bytes end in the middle of the third. The last cause
    // includes its newline, so the message must stop right there.
    const Case cases[] = {
        {"truncated.fits", whole.substr(0, whole.size() / 2), "invalid FITS"},
        {"header-cut.fits", whole.substr(0, 200), "invalid FITS"},
        {"lying.fits", lying, "invalid FITS"},
        {"cube3.fits", Slurp(TempPath("cube3.fits")), "not a two-dimensional FITS image"},
        // Once a SIGFPE in CFITSIO, which divided by its ZTILE2 = 0.
        {"zero-tile.fits", Slurp(std::string(RZ_FUZZ_REGRESSIONS) + "/fits/zero-tile-height.fits"),
         "unsupported or damaged compressed FITS\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes were all read when the table was built, so writing cube3.fits over itself here
        // loses nothing.
        Spit(TempPath(c.name), c.bytes);
        const ToolRun run = Tool({TempPath(c.name)});
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(TempPath(c.name) + ": " + c.cause), std::string::npos) << run.err;
    }
}
#endif

}  // namespace
}  // namespace rz::test
