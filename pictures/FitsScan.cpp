#include "pictures/FitsScan.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace rz::measure {
namespace {

constexpr size_t kCard = 80;
constexpr const char* kDamaged = "invalid FITS: a header's sizes are damaged";

// A header's cards up to its END card.
struct Header {
    std::string_view cards;

    std::string_view Card(size_t i) const { return i * kCard < cards.size() ? cards.substr(i * kCard, kCard) : ""; }

    // The value of the first card with this keyword ("KEYWORD = value / comment"), as CFITSIO
    // finds a keyword by name; the mandatory ones it takes by their place, and so does Fixed.
    std::optional<std::string_view> Find(std::string_view keyword) const {
        for (size_t i = 0; i * kCard < cards.size(); ++i)
            if (auto v = ValueOf(Card(i), keyword)) return v;
        return std::nullopt;
    }

    std::optional<std::string_view> Fixed(size_t i, std::string_view keyword) const { return ValueOf(Card(i), keyword); }

    static std::optional<std::string_view> ValueOf(std::string_view card, std::string_view keyword) {
        if (card.size() < 10 || card.substr(8, 2) != "= ") return std::nullopt;
        const std::string_view name = card.substr(0, 8);
        if (name.substr(0, keyword.size()) != keyword || name.find_first_not_of(' ', keyword.size()) != std::string_view::npos)
            return std::nullopt;
        return card.substr(10);
    }
};

std::string_view Trimmed(std::string_view v) {
    const size_t from = v.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    v.remove_prefix(from);
    const size_t to = v.find_first_of(" /");
    return v.substr(0, to);
}

// A whole number of at most 18 digits, so that it never overflows.
std::optional<int64_t> Integer(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    std::string_view v = Trimmed(*value);
    const bool negative = !v.empty() && v[0] == '-';
    if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.remove_prefix(1);
    if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int64_t n = 0;
    for (char c : v) n = n * 10 + (c - '0');
    return negative ? -n : n;
}

// XTENSION's name, without quotes and trailing blanks.
std::string_view Name(std::optional<std::string_view> value) {
    if (!value) return {};
    const size_t open = value->find('\'');
    const size_t close = open == std::string_view::npos ? open : value->find('\'', open + 1);
    if (close == std::string_view::npos) return {};
    std::string_view name = value->substr(open + 1, close - open - 1);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

// p *= f, false when the product passes `limit` (a size beyond the file's end).
bool Times(uint64_t& p, uint64_t f, uint64_t limit) {
    if (f != 0 && p > limit / f) return false;
    p *= f;
    return p <= limit;
}

size_t WholeBlocks(size_t n) { return (n + kFitsBlock - 1) / kFitsBlock * kFitsBlock; }

}  // namespace

bool FindFitsImage(std::span<const uint8_t> bytes, FitsImage& image, std::string& error) {
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (size_t at = 0;;) {
        const bool primary = at == 0;
        if (!primary && (at >= file.size() || file.substr(at, 8) != "XTENSION")) {  // the file's end, or padding
            error = "no image in the FITS file";
            return false;
        }
        size_t end = at;
        while (end + kCard <= file.size() && file.substr(end, 8) != "END     ") end += kCard;
        if (end + kCard > file.size()) {
            error = "invalid FITS: a header without its end";
            return false;
        }
        const Header h{file.substr(at, end - at)};
        const size_t dataStart = WholeBlocks(end + kCard);
        if (auto z = h.Find("ZIMAGE"); z && Trimmed(*z) != "F") {
            error = kCompressedFits;
            return false;
        }
        // The mandatory keywords, in their places.
        const std::string_view kind = primary ? "" : Name(h.Fixed(0, "XTENSION"));
        const std::optional<int64_t> bitpix = Integer(h.Fixed(1, "BITPIX")), naxis = Integer(h.Fixed(2, "NAXIS"));
        const bool validBitpix = bitpix && (*bitpix == 8 || *bitpix == 16 || *bitpix == 32 || *bitpix == 64 ||
                                            *bitpix == -32 || *bitpix == -64);
        if ((primary ? Trimmed(h.Fixed(0, "SIMPLE").value_or("")) != "T" : kind.empty()) || !validBitpix || !naxis ||
            *naxis < 0 || *naxis > 999) {
            error = kDamaged;
            return false;
        }
        const int64_t pcount = Integer(h.Find("PCOUNT")).value_or(0), gcount = Integer(h.Find("GCOUNT")).value_or(1);
        if (pcount < 0 || gcount < 1 || (!primary && gcount != 1)) {
            error = kDamaged;
            return false;
        }
        // A primary of random groups has NAXIS1 = 0, and no image.
        const bool groups = primary && *naxis > 0 && Integer(h.Fixed(3, "NAXIS1")) == 0 &&
                            Trimmed(h.Find("GROUPS").value_or("")) == "T";
        const bool isImage = (primary || kind == "IMAGE") && *naxis > 0 && !groups;
        // Size of the data unit: |BITPIX|/8 × GCOUNT × (PCOUNT + NAXIS1 × … × NAXISn), none when NAXIS = 0.
        uint64_t elements = *naxis > 0;
        bool within = true;  // every product so far within the file's length
        for (int64_t n = 1; n <= *naxis; ++n) {
            const std::optional<int64_t> axis = Integer(h.Fixed(size_t(2 + n), "NAXIS" + std::to_string(n)));
            if (!axis || *axis < 0) {
                error = kDamaged;
                return false;
            }
            if (!(groups && n == 1)) within = Times(elements, uint64_t(*axis), file.size()) && within;
        }
        // An image extension has no parameters; a binary table's heap lies behind its rows, within PCOUNT.
        const bool table = kind == "BINTABLE";
        const int64_t rows = int64_t(elements), heap = Integer(h.Find("THEAP")).value_or(rows);
        if ((isImage && (pcount != 0 || gcount != 1)) ||
            (table && (*bitpix != 8 || *naxis != 2 || (within && (heap < rows || heap > rows + pcount))))) {
            error = kDamaged;
            return false;
        }
        uint64_t size = elements + uint64_t(pcount);
        if (!within || size > file.size() || !Times(size, uint64_t(gcount), file.size()) ||
            !Times(size, uint64_t(std::abs(*bitpix) / 8), file.size()) || dataStart + size > file.size()) {
            error = isImage ? "invalid FITS: the image's data is cut short" : "invalid FITS: a data unit is cut short";
            return false;
        }
        if (isImage) {
            image = {at, dataStart, dataStart + WholeBlocks(size), primary};
            return true;
        }
        at = dataStart + WholeBlocks(size);
    }
}

}  // namespace rz::measure
