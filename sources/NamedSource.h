#pragma once
// A source as the user names it: `DIR`, or `indi://HOST[:PORT][/DEVICE]` on the program's command
// line, `HOST[:PORT][/DEVICE]` after the tool's --indi.
#include <cstdint>
#include <optional>
#include <string>

namespace rz::sources {

struct IndiAddress {
    std::string host;
    uint16_t port = 7624;  // INDI's registered port
    std::string device;    // empty: the first camera the server lists
    // "CCD Simulator on pi.local:7624", or "pi.local:7624" before a device is known.
    std::string Describe(const std::string& device) const;
    // As it is typed: "pi.local:7624/CCD Simulator", or "pi.local:7624" without a device.
    std::string Text() const;
};

// HOST[:PORT][/DEVICE]; nothing when the host is empty or the port is not a number from 1 to 65535.
std::optional<IndiAddress> ParseIndiAddress(const std::string& text);

enum class SourceKind { Screen, Folder, Indi };

struct NamedSource {
    SourceKind kind = SourceKind::Screen;
    std::string folder;
    IndiAddress indi;
    // Seconds of each exposure the program takes itself; none: it only listens to the frames that
    // another client asks the camera for.
    std::optional<double> expose;
};

// `indi://...` names a camera, anything else a folder; nothing when an indi:// address is malformed.
std::optional<NamedSource> ParseSource(const std::string& text);

}  // namespace rz::sources
