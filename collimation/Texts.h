#pragma once
// What the Collimation window says, in the words the user reads.
#include <optional>
#include <string>

#include "Covering.h"
#include "Steadiness.h"
#include "measure/Coma.h"
#include "measure/Measure.h"
#include "toolkit/Platform.h"

// "Collimation: 1.4 px at 4 o'clock", or plain "Collimation" when no star is found.
std::string CaptionFor(const SteadyOffset& steady);
// "Offset 1.4 px (2.6 % of the radius) at 4 o'clock"
std::string OffsetText(const SteadyOffset& steady);
// "Adjust screw 2: the shadow lies toward it."
std::string ScrewText(const rz::measure::Screw& screw);
// "Last 2 s: median 1.4 px, spread 0.2 px"
std::string SteadyText(const SteadyOffset& steady);
// "Coma 0.031 waves RMS at 550 nm: within the diffraction limit (0.075)."; without the optics,
// what to type for it.
std::string ComaSentence(const std::optional<rz::measure::Coma>& coma);
// A number as typed in a field; none when the text is not one a pixel or focal ratio can be.
std::optional<double> TypedNumber(const std::string& text);
// Why no star was measured, in one plain sentence.
std::string ReasonSentence(rz::measure::Reason reason);
// "The Control Panel covers the star: move it aside."
std::string CoveredSentence(OurWindow window);
// What the user must know about how the screen was read; empty when nothing.
std::string ReadingSentence(tk::ScreenReading how);
