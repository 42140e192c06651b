/*
 * Runs the watch loop: it waits briefly for a frame, reports changes in the source's health, then
 * measures and prints what it took. One frame and one measurer serve the whole loop.
 */
#include "measure/tool/Stream.h"

#include "measure/Measure.h"
#include "measure/tool/Report.h"

namespace rz::measure {
namespace {

// How long one wait for a frame lasts: how soon Ctrl+C is heeded.
constexpr std::chrono::milliseconds kWait{200};

}  // namespace

int StreamFrames(sources::FrameSource& source, const StreamOptions& o, std::ostream& out, std::ostream& err,
                 const std::atomic<bool>& interrupted) {
    sources::SourceState state = source.State();
    if (state.health == sources::Health::Trouble) {
        err << "reruzere-measure: " << state.sentence << "\n";
        return 2;
    }
    bool troubled = false;
    sources::Frame frame;
    Measurer measurer;
    // Only measured frames advance the count, so waits that bring nothing don't use it up.
    for (int32_t measured = 0; !interrupted && (o.count == 0 || measured < o.count);) {
        const bool taken = source.Take(frame, kWait);
        const sources::SourceState now = source.State();
        const bool trouble = now.health == sources::Health::Trouble;
        // Repeated polls in the same trouble print once; a new sentence while still in trouble
        // prints again, as does recovery.
        if ((trouble && now.sentence != state.sentence) || troubled != trouble) {
            err << "reruzere-measure: " << now.sentence << std::endl;
            state = now, troubled = trouble;
        }
        if (!taken) continue;
        ImageView view = frame.image.View();
        // The view borrows this buffer, so the frame must stay untouched until the measurement
        // returns.
        view.missing = frame.missing.empty() ? nullptr : frame.missing.data();
        const Result r = measurer.Measure(view, o.markers);
        // Flushed per line, so a program reading through a pipe sees each result at once.
        out << (o.json ? JsonLine(frame.name, r) : TextLine(frame.name, r)) << std::endl;
        ++measured;
    }
    return 0;
}

}  // namespace rz::measure
