/*
 * Writes frames to disk as PNG and, where the build has CFITSIO, as FITS, so that readers can be
 * run on real files. The samples are taken row by row through At and converted to the stored type.
 * Each function returns false when its library or the file reports a failure. A damaged FITS file
 * starts as an ordinary one from WriteFits, whose header bytes are then overwritten in place.
 */
#include "tests/measure/DonutFiles.h"

#include <png.h>
#include <stb_image_write.h>
#if RZ_HAVE_FITS
#include <fitsio.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace rz::test {

bool WritePng16(const std::string& path, const Frame& f) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a failure in the calls below ends in this
    // branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, uint32_t(f.width), uint32_t(f.height), 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(f.width) * 2);
    for (int32_t y = 0; y < f.height; ++y) {
        for (int32_t x = 0; x < f.width; ++x) {
            const auto v = uint16_t(f.At(x, y));
            // PNG stores 16-bit samples high byte first: 0x1234 goes out as 0x12, 0x34.
            row[size_t(x) * 2] = uint8_t(v >> 8), row[size_t(x) * 2 + 1] = uint8_t(v);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng8(const std::string& path, const Frame& f, int channels) {
    std::vector<uint8_t> data;
    // With 2 or 4 channels the last is alpha, kept opaque at 255; the others repeat the grey
    // value, so 4 channels give v, v, v, 255.
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            for (int c = 0; c < channels; ++c)
                data.push_back(channels % 2 == 0 && c == channels - 1 ? 255 : uint8_t(f.At(x, y)));
    return stbi_write_png(path.c_str(), f.width, f.height, channels, data.data(), f.width * channels) != 0;
}

#if RZ_HAVE_FITS
bool WriteFits(const std::string& path, const Frame& f, const FitsLayout& layout) {
    // CFITSIO refuses to create a file that exists already.
    std::remove(path.c_str());
    fitsfile* file = nullptr;
    int status = 0;
    // The status is passed through every call: once it is nonzero the later writes do nothing, so
    // the first failure reaches the return.
    fits_create_file(&file, (path + (layout.compressed ? "[compress]" : "")).c_str(), &status);
    long axes[3] = {f.width, f.height, 1};
    // An empty primary HDU, so that the image lands in an extension.
    if (layout.extension) fits_create_img(file, 8, 0, nullptr, &status);
    // Unsigned 16 bits through CFITSIO's own code for them, which writes BZERO 32768 itself (as
    // its tile compression needs).
    const bool unsigned16 = layout.bitpix == 16 && layout.zero == 32768 && layout.scale == 1;
    fits_create_img(file, unsigned16 ? USHORT_IMG : layout.bitpix, layout.cube ? 3 : 2, axes, &status);
    // These keys must precede the pixels, as CFITSIO scales by them while writing: with zero -1000
    // and scale 0.5, 3000 is stored as 8000.
    if (!unsigned16 && (layout.zero != 0 || layout.scale != 1)) {
        double zero = layout.zero, scale = layout.scale;
        fits_write_key(file, TDOUBLE, "BZERO", &zero, nullptr, &status);
        fits_write_key(file, TDOUBLE, "BSCALE", &scale, nullptr, &status);
    }
    std::vector<double> values;
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) values.push_back(f.At(x, y));
    if (unsigned16) {  // tile compression takes no doubles for integer images
        // Fractions are cut off; the samples must lie within 0 to 65535.
        std::vector<uint16_t> counts(values.begin(), values.end());
        fits_write_img(file, TUSHORT, 1, LONGLONG(counts.size()), counts.data(), &status);
    } else {
        fits_write_img(file, TDOUBLE, 1, LONGLONG(values.size()), values.data(), &status);
    }
    fits_close_file(file, &status);
    return status == 0;
}

bool AddFitsKeys(const std::string& path, const FitsKeys& keys) {
    fitsfile* file = nullptr;
    int status = 0;
    // Opens at the first HDU holding an image, so the keys skip an empty primary.
    fits_open_image(&file, path.c_str(), READWRITE, &status);
    for (auto [key, value] : keys) fits_update_key(file, TDOUBLE, key.c_str(), &value, nullptr, &status);
    fits_close_file(file, &status);
    return status == 0;
}

bool WriteDamagedFits(const std::string& path, const Frame& frame, const FitsLayout& layout,
                      const std::vector<std::string>& cards) {
    if (!WriteFits(path, frame, layout)) return false;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Finds the first card of a keyword, in steps of 80 bytes; padding to 8 characters keeps NAXIS
    // from matching NAXIS1.
    const auto place = [&](const std::string& keyword) {
        size_t at = 0;
        while (at + 80 <= bytes.size() && bytes.compare(at, 8, (keyword + "        ").substr(0, 8)) != 0) at += 80;
        return at + 80 <= bytes.size() ? at : std::string::npos;
    };
    for (const std::string& card : cards) {
        size_t at = place(card.substr(0, 8));
        if (at == std::string::npos) {  // a new card, in the place of the last header's END
            at = bytes.rfind("END" + std::string(77, ' '));
            // END moves one card down, which needs room in its 2880-byte block: at 2800 it is the
            // last card, and the file stays as WriteFits left it.
            if (at == std::string::npos || at % 80 != 0 || (at + 80) % 2880 == 0) return false;
            bytes.replace(at + 80, 3, "END");
        }
        // Padded or cut to exactly 80 characters, so nothing after it shifts.
        bytes.replace(at, 80, (card + std::string(80, ' ')).substr(0, 80));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return bool(out.write(bytes.data(), std::streamsize(bytes.size())));
}
#endif

}  // namespace rz::test
