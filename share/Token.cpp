#include "share/Token.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace rz::share {

namespace {

constexpr size_t kBytes = 16;
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::array<uint8_t, kBytes> RandomBytes() {
    std::array<uint8_t, kBytes> bytes{};
#ifdef _WIN32
    if (BCryptGenRandom(nullptr, bytes.data(), ULONG(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        throw std::runtime_error("no random numbers from the system");
#else
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) throw std::runtime_error("no random numbers from the system");
        got += size_t(n);
    }
#endif
    return bytes;
}

}  // namespace

std::string NewToken() {
    const std::array<uint8_t, kBytes> bytes = RandomBytes();
    // Six bits a character; the last of the 22 carries the two bits left over.
    std::string token;
    uint32_t bits = 0;
    int32_t held = 0;
    for (uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) token += kDigits[(bits >> (held -= 6)) & 63];
    }
    if (held) token += kDigits[(bits << (6 - held)) & 63];
    return token;
}

bool SameToken(std::string_view given, std::string_view token) {
    // Every character of the token is compared whatever the guess; a guess of another length
    // is compared against the token all the same, then refused.
    uint8_t differ = given.size() == token.size() ? 0 : 1;
    for (size_t i = 0; i < token.size(); ++i)
        differ |= uint8_t(token[i] ^ (i < given.size() ? given[i] : ~token[i]));
    return differ == 0;
}

}  // namespace rz::share
