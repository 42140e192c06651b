#pragma once
// What the Collimation window says, in the words the user reads.
#include <optional>
#include <string>

#include "Covering.h"
#include "Steadiness.h"
#include "measure/Coma.h"
#include "measure/Measure.h"
#include "toolkit/Platform.h"

// "Collimation: 1.4 px at 4 o'clock"; without a star, the reason the latest reading gave.
std::string CaptionFor(const SteadyOffset& steady);
// "Collimation: no star", in the tool's short words; plain "Collimation" for Reason::None.
std::string CaptionFor(rz::measure::Reason reason);
// "Offset 1.4 px (2.6 % of the radius) at 4 o'clock"
std::string OffsetText(const SteadyOffset& steady);
// "Adjust screw 2: the shadow lies toward it."
std::string ScrewText(const rz::measure::Screw& screw);
// "Last 2 s: median 1.4 px, spread 0.2 px"
std::string SteadyText(const SteadyOffset& steady);
// "Coma 0.031 waves RMS at 550 nm: within the diffraction limit (0.075)."; without the optics,
// what to type for it.
std::string ComaSentence(const std::optional<rz::measure::Coma>& coma);
// The whole text as a number above `above` and at most `atMost`; none when it is not one.
std::optional<double> NumberWithin(const std::string& text, double above, double atMost);
// A number as typed in a field; none when the text is not one a pixel or focal ratio can be.
std::optional<double> TypedNumber(const std::string& text);
// Why no star was measured, in one plain sentence: of the screen under the circles, or of a
// camera's frame (a folder's, an INDI camera's), which the circles have no part in.
std::string ReasonSentence(rz::measure::Reason reason, bool screen);
// "The Control Panel covers the star: move it aside."
std::string CoveredSentence(OurWindow window);
// What the user must know about how the screen was read; empty when nothing.
std::string ReadingSentence(tk::ScreenReading how);

// How clear of the circles and the panel the Collimation window could be placed on the screen.
enum class Placing {
    Clear,          // of the area read and the panel
    BesideCircles,  // of the circles and the panel, over the area read around them
    Over,           // over the circles or the panel: the screen is too small
};
// What the user must know of where the window stands; empty when it is clear. `wide`: with More.
std::string PlacingSentence(Placing placing, bool wide);
