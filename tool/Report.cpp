/*
 * Turns one result into one line, as a sentence or as a JSON object. ReportLine works out the coma
 * once and passes it to either form, so both report the same finding. Each line is joined from
 * fragments that bring their own leading separator, which lets an optional part be appended
 * without a test at the join.
 */
#include "tool/Report.h"

#include <cstdio>

namespace rz::measure {
namespace {

// Text beyond 255 characters is cut off, so file names and reasons, whose length is not fixed
// here, are joined outside it. The values go through C varargs: they must match the format, and a
// std::string cannot be passed.
std::string Format(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += {'\\', char(c)};
        else if (c < 0x20) out += Format("\\u%04x", c);
        else out += char(c);
    }
    return out + "\"";
}

std::string JsonCircle(const Circle& c) { return Format("{\"x\": %.3f, \"y\": %.3f, \"r\": %.3f}", c.x, c.y, c.r); }

std::string ComaText(const std::optional<Coma>& coma) {
    if (!coma) return "";
    return Format("; coma %.3f waves RMS at 550 nm: %s the diffraction limit", coma->waves,
                  coma->diffractionLimited ? "within" : "beyond");
}

std::string JsonComa(const std::optional<Coma>& coma) {
    // The key stays in the object as null, so a reader can tell unknown coma from a missing field.
    if (!coma) return ", \"coma\": null";
    return Format(", \"coma\": {\"waves\": %.4f, \"sigma\": %.4f, \"diffraction_limited\": %s, \"pixel_um\": %.3f, "
                  "\"f_ratio\": %.3f, \"obstruction\": %.3f}",
                  coma->waves, coma->sigma, coma->diffractionLimited ? "true" : "false", coma->pixelUm, coma->fRatio,
                  coma->obstruction);
}

}  // namespace

std::string TextLine(const std::string& file, const Result& r, const std::optional<Coma>& coma) {
    // Without a star the circles and the offset mean nothing, so the reason takes their place and
    // the coma is left out.
    if (!r.Found()) return file + ": not measured: " + std::string(ReasonText(r.reason));
    return file +
           Format(": disc (%.2f, %.2f) r %.2f; shadow (%.2f, %.2f) r %.2f; offset %.2f px (%.1f %% of the radius) "
                  "toward %d o'clock; screw %d, shadow %s it; quality %.2f",
                  r.outer.x, r.outer.y, r.outer.r, r.inner.x, r.inner.y, r.inner.r, r.offset.px, r.offset.percent,
                  r.offset.clock, r.screw.number, r.screw.toward ? "toward" : "away from", r.quality) +
           ComaText(coma);
}

std::string JsonLine(const std::string& file, const Result& r, const std::optional<Coma>& coma) {
    std::string line = "{\"file\": " + JsonString(file) + ", \"found\": " + (r.Found() ? "true" : "false") +
                       ", \"reason\": " + JsonString(std::string(ReasonText(r.reason)));
    // The keys for the circles, offset and screw stay, as null, with quality 0; sigma is written
    // only for a found star.
    if (!r.Found())
        return line + ", \"outer\": null, \"inner\": null, \"offset\": null, \"screw\": null, \"quality\": 0" +
               JsonComa(coma) + "}";
    return line + ", \"outer\": " + JsonCircle(r.outer) + ", \"inner\": " + JsonCircle(r.inner) +
           Format(", \"offset\": {\"dx\": %.3f, \"dy\": %.3f, \"px\": %.3f, \"percent\": %.2f, \"clock\": %d}",
                  r.offset.dx, r.offset.dy, r.offset.px, r.offset.percent, r.offset.clock) +
           Format(", \"screw\": {\"number\": %d, \"toward\": %s}, \"quality\": %.3f, \"sigma\": %.3f", r.screw.number,
                  r.screw.toward ? "true" : "false", r.quality, r.sigma) +
           JsonComa(coma) + "}";
}

std::string ReportLine(const std::string& file, const Result& r, const Optics& optics, bool json) {
    const std::optional<Coma> coma = ComaOf(r, optics);
    return json ? JsonLine(file, r, coma) : TextLine(file, r, coma);
}

}  // namespace rz::measure
