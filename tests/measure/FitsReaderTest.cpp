// The FITS reader from memory: samples in the camera's own kind where ours holds them exactly,
// blank pixels as NaN; files cut short, damaged headers and tile-compressed images refused before
// CFITSIO reads past their bytes, divides by their sizes or allocates what they claim.
#include <gtest/gtest.h>

#if RZ_HAVE_FITS
#include <fitsio.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "pictures/Picture.h"
#include "tests/measure/DonutFiles.h"
#include "tests/measure/TempPath.h"

namespace rz::test {
namespace {

using measure::Sample;

// Writes the frame to a temporary file and returns its raw bytes, since DecodeFits reads from
// memory. The checks are EXPECT, not ASSERT, because gtest's ASSERT macros need a function
// returning void; a failed write is reported and the function goes on.
std::vector<uint8_t> FitsBytes(const Frame& f, const FitsLayout& layout, const FitsKeys& keys = {}) {
    const std::string path = TempPath("frame.fits");
    EXPECT_TRUE(WriteFits(path, f, layout));
    EXPECT_TRUE(AddFitsKeys(path, keys));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A star of 96 x 80 pixels. At 16 bits its samples take 15360 bytes, which is no multiple of
// FITS's 2880-byte block, so a file of it ends in padding; the test of files cut short relies on
// that.
Frame Photons() {
    DonutParams s;
    s.width = 96, s.height = 80, s.cx = 47.6, s.cy = 40.2, s.radius = 30;
    s.photonNoise = true, s.peak = 3000, s.background = 400;
    return MakeDonut(s);
}

// Each layout must give back the same physical values exactly. The expected kind follows the
// layout, not the values: signed 16-bit storage reads as F32 although no count here is negative.
TEST(FitsReader, SamplesKeepTheCamerasKindWhereItHoldsThemExactly) {
    Frame frame = Photons();
    // The integer division drops the low four bits: 3000 becomes 187 * 16 = 2992. Counts of 4096
    // and more end at 255 * 16 = 4080, so value / 16 fits a byte in the scaled 8-bit case.
    for (uint16_t& v : frame.u16) v = uint16_t(std::min(255, v / 16) * 16);  // so that 8 bits times 16 hold it
    struct Case {
        const char* name;
        FitsLayout layout;
        Sample sample;
    };
    const Case cases[] = {
        {"bitpix 8", {8, 0, 1}, Sample::U8},  // only with the frame's values scaled below
        {"bitpix 8 scaled", {8, 0, 16}, Sample::F32},
        {"bitpix 16 unsigned", {16, 32768, 1}, Sample::U16},
        {"bitpix 16 unsigned, cube, extension", {16, 32768, 1, true, true}, Sample::U16},
        {"bitpix 16 signed", {16, 0, 1}, Sample::F32},
        {"bitpix 32", {32, -1000, 0.5}, Sample::F32},
        {"bitpix -32", {-32, 0, 1}, Sample::F32},
        {"bitpix -64", {-64, 0, 1}, Sample::F32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, so that the division for unscaled 8 bits does not reach the cases
        // after it.
        Frame f = frame;
        if (c.layout.bitpix == 8 && c.layout.scale == 1)
            for (uint16_t& v : f.u16) v /= 16;
        measure::Image picture;
        std::string error;
        ASSERT_TRUE(measure::DecodeFits(FitsBytes(f, c.layout), picture, error)) << error;
        EXPECT_EQ(picture.sample, c.sample);
        // The sizes are asserted because the loops below index the picture by the frame's width
        // and height.
        ASSERT_EQ(picture.width, f.width);
        ASSERT_EQ(picture.height, f.height);
        // Differing pixels are counted, so a wrong decode gives one failure and not up to 7680.
        int32_t wrong = 0;
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x) wrong += picture.At(x, y) != f.At(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(FitsReader, BlankPixelsOfAnIntegerImageReadAsNaN) {
    Frame f = Photons();
    f.u16[5] = 32768;  // stored as 0 with BZERO 32768: the BLANK value below
    std::vector<uint8_t> bytes = FitsBytes(f, {});
    // BLANK goes in place of the header's first blank card; the header keeps its length.
    const std::string card = "BLANK   =                    0 / stored value of blank pixels";
    // A FITS header comes in blocks of 2880 bytes, 36 cards of 80. This looks at the first block
    // only, so the header has to end within it.
    const std::string text(bytes.begin(), bytes.begin() + 2880);
    const size_t end = text.find("END     ");
    ASSERT_NE(end, std::string::npos);
    // The card is shorter than 80 characters; the spaces that followed END fill the rest of it.
    std::copy(card.begin(), card.end(), bytes.begin() + long(end));
    const std::string endCard = "END";
    // The next card is header padding, which FITS fills with spaces, so three letters make it a
    // complete END card.
    std::copy(endCard.begin(), endCard.end(), bytes.begin() + long(end) + 80);
    measure::Image picture;
    std::string error;
    ASSERT_TRUE(measure::DecodeFits(bytes, picture, error)) << error;
    // Without BLANK this layout reads as U16, which has no NaN; the blank value is what calls for
    // floats.
    ASSERT_EQ(picture.sample, Sample::F32);
    EXPECT_TRUE(std::isnan(picture.f32[5]));
    EXPECT_EQ(picture.f32[6], f.u16[6]);
}

// CFITSIO would divide by a tile's size or allocate what a header claims the moment it opens the
// header; a damaged header is refused before, and tile-compressed images as a whole.
// The pixel with its binning and the focal ratio, as capture programs write them; zeros (written
// where they know nothing) and values no telescope has are no values.
TEST(FitsReader, TheHeaderGivesThePixelAndTheFocalRatio) {
    // The focal ratio is focal length over aperture: 1000 / 200 = 5 and 1200 / 150 = 8. In the
    // last case 1000 / 1 = 1000 is refused as a ratio, while the pixel size beside it is still
    // taken.
    const struct {
        const char* name;
        FitsKeys keys;
        std::optional<double> pixelUm, fRatio;
    } cases[] = {
        {"none", {}, std::nullopt, std::nullopt},
        {"XPIXSZ, FOCALLEN and APTDIA", {{"XPIXSZ", 7.52}, {"FOCALLEN", 1000}, {"APTDIA", 200}}, 7.52, 5},
        {"PIXSIZE1 and FOCRATIO", {{"PIXSIZE1", 3.76}, {"FOCRATIO", 10}}, 3.76, 10},
        {"XPIXSZ before PIXSIZE1", {{"PIXSIZE1", 3.76}, {"XPIXSZ", 2.9}}, 2.9, std::nullopt},
        {"FOCALLEN with APTDIA before FOCRATIO", {{"FOCRATIO", 4}, {"FOCALLEN", 1200}, {"APTDIA", 150}}, std::nullopt, 8},
        {"FOCALLEN without APTDIA", {{"FOCALLEN", 1000}, {"FOCRATIO", 6.3}}, std::nullopt, 6.3},
        {"zeros", {{"XPIXSZ", 0}, {"PIXSIZE1", 4.63}, {"FOCALLEN", 0}, {"APTDIA", 0}}, 4.63, std::nullopt},
        {"no telescope", {{"XPIXSZ", 3.76}, {"FOCALLEN", 1000}, {"APTDIA", 1}}, 3.76, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        measure::Image picture;
        std::string error;
        ASSERT_TRUE(measure::DecodeFits(FitsBytes(Photons(), {}, c.keys), picture, error)) << error;
        // Comparing optionals also checks absence: two empty ones are equal, and an empty one
        // differs from any number, zero included.
        EXPECT_EQ(picture.optics.pixelUm, c.pixelUm);
        EXPECT_EQ(picture.optics.fRatio, c.fRatio);
    }
    // A picture read next without them keeps none of them.
    measure::Image picture;
    std::string error;
    ASSERT_TRUE(measure::DecodeFits(FitsBytes(Photons(), {}, {{"XPIXSZ", 3.76}, {"FOCRATIO", 5}}), picture, error));
    ASSERT_TRUE(measure::DecodeFits(FitsBytes(Photons(), {}), picture, error));
    EXPECT_FALSE(picture.optics.pixelUm);
    EXPECT_FALSE(picture.optics.fRatio);
}


TEST(FitsReader, DamagedHeadersAndTileCompressedImagesAreRefusedBeforeCfitsioOpensThem) {
    constexpr FitsLayout kPlain{}, kInExtension{.extension = true}, kCompressed{.compressed = true};
    struct Case {
        const char* name;
        FitsLayout layout;
        std::vector<std::string> cards;
        const char* error;
    };
    // ZIMAGE = F turns the compressed image into an ordinary binary table, so the table's own
    // sizes are judged. The two huge axes differ in kind: 96 * 10^11 * 2 bytes is a countable size
    // larger than the file, while 96 * 10^18 * 2 overflows 64 bits and counts as a damaged header.
    // The NAXIS card of the last case replaces the file's first one, the empty primary's.
    const Case cases[] = {
        {"compressed", kCompressed, {}, "unsupported or damaged compressed FITS"},
        {"a tile without rows", kCompressed, {"ZTILE2  =                    0"}, "unsupported or damaged compressed FITS"},
        {"a table before the image: its heap begins within its rows", kCompressed,
         {"ZIMAGE  =                    F", "PCOUNT  =                   10", "THEAP   =                    1"},
         "invalid FITS: a header's sizes are damaged"},
        {"a table before the image: a negative heap", kCompressed,
         {"ZIMAGE  =                    F", "PCOUNT  =                   -1"}, "invalid FITS: a header's sizes are damaged"},
        {"a table before the image: a heap beyond the end", kCompressed,
         {"ZIMAGE  =                    F", "PCOUNT  =           1000000000"}, "invalid FITS: a data unit is cut short"},
        {"a table, and no image", kCompressed, {"ZIMAGE  =                    F"}, "no image in the FITS file"},
        {"BITPIX 12", kPlain, {"BITPIX  =                   12"}, "invalid FITS: a header's sizes are damaged"},
        {"a negative axis", kPlain, {"NAXIS1  =                  -96"}, "invalid FITS: a header's sizes are damaged"},
        {"NAXIS 1000", kPlain, {"NAXIS   =                 1000"}, "invalid FITS: a header's sizes are damaged"},
        {"an axis beyond the file", kPlain, {"NAXIS2  =         100000000000"}, "invalid FITS: the image's data is cut short"},
        {"an axis of 19 digits", kPlain, {"NAXIS2  =  1000000000000000000"}, "invalid FITS: a header's sizes are damaged"},
        {"an image extension with parameters", kInExtension, {"PCOUNT  =                    8"},
         "invalid FITS: a header's sizes are damaged"},
        {"an empty primary with a negative axis count", kInExtension, {"NAXIS   =                   -1"},
         "invalid FITS: a header's sizes are damaged"},
    };
    const std::string path = TempPath("damaged.fits");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteDamagedFits(path, Photons(), c.layout, c.cards));
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        measure::Image picture;
        std::string error;
        EXPECT_FALSE(measure::DecodeFits(bytes, picture, error));
        // The exact text shows which check refused the file, so rewording a message means changing
        // this table too.
        EXPECT_EQ(error, c.error);
    }
}

// The image behind a binary table whose sizes are sound: CFITSIO never sees the table.
TEST(FitsReader, AnImageBehindATableIsRead) {
    // CFITSIO calls do nothing once status holds an error, so the single check after closing
    // covers the whole sequence.
    fitsfile* file = nullptr;
    int status = 0;
    const std::string path = TempPath("table-then-image.fits");
    // fits_create_file fails when the file already exists, as it may after an earlier run.
    std::remove(path.c_str());
    fits_create_file(&file, path.c_str(), &status);
    // An empty primary comes first because FITS allows tables only as extensions.
    fits_create_img(file, 8, 0, nullptr, &status);
    // The form 1PJ is a variable-length array of 32-bit integers: the rows hold descriptors and
    // the three values lie in the heap behind them, which a reader must also skip to reach the
    // image.
    char name[] = "N", form[] = "1PJ";
    char* names[] = {name};
    char* forms[] = {form};
    fits_create_tbl(file, BINARY_TBL, 2, 1, names, forms, nullptr, "T", &status);
    const int values[] = {1, 2, 3};
    fits_write_col(file, TINT, 1, 1, 1, 3, const_cast<int*>(values), &status);
    const Frame f = Photons();
    long axes[2] = {f.width, f.height};
    // USHORT_IMG stores signed 16 bits with BZERO 32768, so the picture comes back as U16 and can
    // be compared whole.
    fits_create_img(file, USHORT_IMG, 2, axes, &status);
    fits_write_img(file, TUSHORT, 1, LONGLONG(f.u16.size()), const_cast<uint16_t*>(f.u16.data()), &status);
    fits_close_file(file, &status);
    ASSERT_EQ(status, 0);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    measure::Image picture;
    std::string error;
    ASSERT_TRUE(measure::DecodeFits(bytes, picture, error)) << error;
    EXPECT_EQ(picture.u16, f.u16);
}

TEST(FitsReader, AFileCutShortIsReadOnlyWhenItsSamplesAreAllThere) {
    const Frame f = Photons();
    const std::vector<uint8_t> whole = FitsBytes(f, {});
    // One header block and the samples: 2880 + 15360 = 18240, while the padded file has 20160
    // bytes. This holds only while the header fits in one block.
    const size_t dataEnd = 2880 + size_t(f.width) * size_t(f.height) * 2;
    ASSERT_GT(whole.size(), dataEnd);
    struct Case {
        const char* name;
        size_t size;
        bool read;
    };
    // The cut at 5760 leaves a file of whole blocks, so its length alone looks regular; only the
    // sizes in the header show that samples are missing. The cut at 17240 falls in the block that
    // ends at 17280.
    const Case cases[] = {
        {"without the last block's padding", dataEnd, true},
        {"one byte of the samples missing", dataEnd - 1, false},
        {"cut inside the last whole block", dataEnd - 1000, false},
        {"cut at a block's end", 2880 * 2, false},
        {"header only", 2880, false},
        {"less than a header", 2000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        measure::Image picture;
        std::string error;
        EXPECT_EQ(measure::DecodeFits(std::span(whole).first(c.size), picture, error), c.read) << error;
        // The message depends on where the cut falls, so only its beginning is compared: rfind
        // from position 0 finds the text there or nowhere.
        if (c.read) EXPECT_EQ(picture.u16, f.u16);
        else EXPECT_EQ(error.rfind("invalid FITS", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace rz::test
#endif
