// The FITS fuzzer's mutations: half of them libFuzzer's own, half a header card's whole number set
// to a value at the edge of its range (0, -1, 1, its neighbours, twice it, the limits of 32 and 64
// bits). CFITSIO is not instrumented, so its arithmetic gives libFuzzer no coverage to steer by: a
// size of 0 in one card of a tile-compressed image (issue 37) took byte mutations 8 minutes on two
// workers to hit, a header mutation a few seconds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t kCard = 80;

// The cards "KEYWORD = <integer>" of the headers: where each value field starts.
std::vector<size_t> IntegerCards(const uint8_t* data, size_t size) {
    std::vector<size_t> found;
    for (size_t at = 0; at + kCard <= size; at += kCard) {
        if (data[at + 8] != '=' || data[at + 9] != ' ') continue;
        size_t i = at + 10;
        while (i < at + 30 && data[i] == ' ') ++i;
        if (i < at + 30 && (data[i] == '-' || data[i] == '+' || (data[i] >= '0' && data[i] <= '9'))) found.push_back(at + 10);
    }
    return found;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    const std::vector<size_t> cards = IntegerCards(data, size);
    if (cards.empty() || random() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const size_t field = cards[random() % cards.size()];
    char text[21] = {};
    std::memcpy(text, data + field, 20);
    const long long value = std::strtoll(text, nullptr, 10);
    const auto wrapped = [](unsigned long long v) { return static_cast<long long>(v); };  // no overflow
    const long long edges[] = {0,         -1,        1,         wrapped(value - 1ULL), wrapped(value + 1ULL), wrapped(value * 2ULL),
                               INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
    std::snprintf(text, sizeof text, "%20lld", edges[random() % std::size(edges)]);
    std::memcpy(data + field, text, 20);
    return size;
}
