/*
 * Turns the text a user types into a source and an address back into text. ParseSource strips the
 * scheme and leaves the rest to ParseIndiAddress.
 */
#include "sources/NamedSource.h"

#include <charconv>

namespace rz::sources {

std::string IndiAddress::Describe(const std::string& name) const {
    const std::string where = host + ":" + std::to_string(port);
    return name.empty() ? where : name + " on " + where;
}

std::string IndiAddress::Text() const { return Describe("") + (device.empty() ? "" : "/" + device); }

std::optional<IndiAddress> ParseIndiAddress(const std::string& text) {
    IndiAddress a;
    // The first slash ends the host and port, so a device name may itself hold slashes:
    // "pi.local:7624/CCD Simulator" gives host "pi.local", port 7624 and device "CCD Simulator".
    const size_t slash = text.find('/');
    const std::string hostPort = text.substr(0, slash);
    if (slash != std::string::npos) a.device = text.substr(slash + 1);
    const size_t colon = hostPort.rfind(':');
    a.host = hostPort.substr(0, colon);
    if (colon != std::string::npos) {
        const char* first = hostPort.data() + colon + 1;
        const char* last = hostPort.data() + hostPort.size();
        unsigned port = 0;
        const auto [end, ec] = std::from_chars(first, last, port);
        // The number must fill the whole text after the colon: "7624x" and an empty port fail, as
        // does 70000.
        if (ec != std::errc() || end != last || port == 0 || port > 65535) return std::nullopt;
        a.port = uint16_t(port);
    }
    if (a.host.empty()) return std::nullopt;
    return a;
}

std::optional<NamedSource> ParseSource(const std::string& text) {
    constexpr std::string_view scheme = "indi://";
    NamedSource named;
    if (text.starts_with(scheme)) {
        const std::optional<IndiAddress> a = ParseIndiAddress(text.substr(scheme.size()));
        if (!a) return std::nullopt;
        named.kind = SourceKind::Indi;
        named.indi = *a;
    } else {
        // Empty text names no folder. expose stays unset in either case, for the caller to fill
        // in.
        if (text.empty()) return std::nullopt;
        named.kind = SourceKind::Folder;
        named.folder = text;
    }
    return named;
}

}  // namespace rz::sources
