/*
 * Turns measurements, reasons and window states into the words shown to the user. Caption and
 * offset line share the same helpers for rounding and for the clock direction, so they agree on
 * both. Reasons, coverings and placings are chosen by switch, and an empty string from the reading
 * or placing sentence means there is nothing to tell. Two functions go the other way and parse
 * typed text strictly into a number or none.
 */
#include "Texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "measure/Screw.h"

namespace {

// Rounds for display only: 1.44 becomes "1.4". snprintf cuts an overlong number to the buffer
// instead of writing past it.
std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Hour 0 stands for no direction and adds nothing; otherwise the leading space lets callers append
// the phrase directly.
std::string Direction(const SteadyOffset& steady) {
    const int32_t hour = rz::measure::ClockHour(steady.dx, steady.dy);
    return hour ? " at " + std::to_string(hour) + " o'clock" : "";
}

}  // namespace

// Without a star px and the direction are not used; the overload for reasons words the caption
// instead.
std::string CaptionFor(const SteadyOffset& steady) {
    if (!steady.Found()) return CaptionFor(steady.reason);
    return "Collimation: " + OneDecimal(steady.px) + " px" + Direction(steady);
}

std::string CaptionFor(rz::measure::Reason reason) {
    const std::string_view why = rz::measure::ReasonText(reason);
    return why.empty() ? "Collimation" : "Collimation: " + std::string(why);
}

// Prints the fields as they stand without asking Found(), unlike CaptionFor.
std::string OffsetText(const SteadyOffset& steady) {
    return "Offset " + OneDecimal(steady.px) + " px (" + OneDecimal(steady.percent) + " % of the radius)" +
           Direction(steady);
}

std::string ScrewText(const rz::measure::Screw& screw) {
    return "Adjust screw " + std::to_string(screw.number) + ": the shadow lies " +
           (screw.toward ? "toward it." : "away from it.");
}

std::string SteadyText(const SteadyOffset& steady) {
    return "Last 2 s: median " + OneDecimal(steady.px) + " px, spread " + OneDecimal(steady.spread) + " px";
}

// The verdict comes from diffractionLimited, not from comparing the two printed numbers, which are
// rounded to three decimals.
std::string ComaSentence(const std::optional<rz::measure::Coma>& coma) {
    if (!coma) return "For the coma in waves, type the pixel size and the focal ratio under More.";
    char text[128];
    std::snprintf(text, sizeof text, "Coma %.3f waves RMS at 550 nm: %s the diffraction limit (%.3f).", coma->waves,
                  coma->diffractionLimited ? "within" : "beyond", rz::measure::kMarechalWaves);
    return text;
}

std::optional<double> NumberWithin(const std::string& text, double above, double atMost) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // No digits leave end at the start, and trailing text such as the "x" in "12x" leaves it short
    // of the terminator; both give none. The range test is negated so that NaN, which fails every
    // comparison, is refused too.
    if (end == text.c_str() || *end != '\0' || !(value > above && value <= atMost)) return std::nullopt;
    return value;
}

std::optional<double> TypedNumber(const std::string& text) {
    // Zero and negatives are refused here; HUGE_VAL sets no upper limit, so large values are left
    // for Plausible to judge.
    const std::optional<double> value = NumberWithin(text, 0, HUGE_VAL);
    return value && rz::measure::Plausible(*value) ? value : std::nullopt;
}

std::string ReasonSentence(rz::measure::Reason reason, bool screen) {
    using rz::measure::Reason;
    // The reasons that speak of where the star was looked for.
    if (!screen) {
        // Only reasons whose wording differs for a camera's frame return here. The others leave
        // through default and get the shared sentences of the second switch, so a new reason needs
        // a case here only if it mentions the circles.
        switch (reason) {
            case Reason::None:
            case Reason::NoStar: return "No star in the frame.";
            case Reason::TwoStars: return "Two stars in the frame: leave one star alone in it.";
            case Reason::CutByEdge: return "The star is cut by the frame's edge: bring it into the frame.";
            case Reason::ImageTooLarge: return "The frame is too large to measure: over 67 megapixels.";
            default: break;
        }
    }
    switch (reason) {
        case Reason::None:
        case Reason::NoStar: return "No star under the circles.";
        case Reason::TwoStars: return "Two stars under the circles: lay the circles on one of them.";
        case Reason::CutByEdge: return "The star is cut by the edge of what is read: lay the circles on it.";
        case Reason::NoShadow: return "No shadow: the star is too close to focus.";
        case Reason::TooSmall: return "The star is too small to measure: defocus further.";
        case Reason::TooNoisy: return "The star's edges are too ragged to measure.";
        case Reason::Saturated: return "The star is saturated: shorten the exposure or lower the gain.";
        case Reason::ImageTooLarge: return "The circles are too large to measure what lies under them.";
        case Reason::Covered: return "The star is covered: move our windows aside.";
    }
    // Reached only by a value outside the cases above. That switch has no default, so a compiler
    // can warn when a new reason is left out.
    return "";
}

std::string CoveredSentence(OurWindow window) {
    switch (window) {
        case OurWindow::Panel: return "The Control Panel covers the star: move it aside.";
        case OurWindow::Collimation: return "The Collimation window covers the star: move it aside.";
        // With no single window of ours to name, the general sentence about covering is used. The
        // screen flag makes no difference to it, since Covered has no case of its own for camera
        // frames.
        case OurWindow::None:
        case OurWindow::Circles: break;
    }
    return ReasonSentence(rz::measure::Reason::Covered, true);
}

std::string ReadingSentence(tk::ScreenReading how) {
    switch (how) {
        case tk::ScreenReading::Beneath: return "";
        case tk::ScreenReading::ThroughWindow: return "Reading through the circles.";
        case tk::ScreenReading::Unreadable:
            return "The screen cannot be read under Wayland; reruzere-measure measures saved frames.";
    }
    return "";
}

std::string PlacingSentence(Placing placing, bool wide) {
    switch (placing) {
        case Placing::Clear: break;
        case Placing::BesideCircles:
            return "The screen is too small for this window beside the circles: it covers part of the area read around them.";
        case Placing::Over:
            // The hint about Less is added only while the window is wide, when narrowing it is
            // still possible.
            return std::string("The screen is too small for this window beside the circles and the Control Panel: it "
                               "covers them.") + (wide ? " << Less narrows it again." : "");
    }
    return "";
}
