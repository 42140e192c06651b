#include "tool/Stream.h"

#include <thread>

#include "measure/Measure.h"
#include "tool/Report.h"

namespace rz::measure {
namespace {

using namespace std::chrono_literals;

// Waits for the source to know whether frames can come, at most `wait`.
sources::SourceState Started(const sources::FrameSource& source, std::chrono::milliseconds wait) {
    sources::SourceState s = source.State();
    for (auto waited = 0ms; s.health == sources::Health::Starting && waited < wait; waited += 50ms) {
        std::this_thread::sleep_for(50ms);
        s = source.State();
    }
    return s;
}

}  // namespace

int MeasureStream(sources::FrameSource& source, const StreamOptions& o, std::ostream& out, std::ostream& err) {
    const sources::SourceState first = Started(source, o.start);
    if (first.health == sources::Health::Starting) {
        err << "reruzere-measure: the source did not start in time\n";
        return 2;
    }
    int code = 0;
    sources::Frame frame;
    Measurer measurer;
    // The trouble last told, so that a lasting one is told once. A folder not made yet or a server
    // not up yet is waited for, as the sentence says, until the frames come or Ctrl+C.
    std::string told;
    for (int64_t measured = 0; o.count == 0 || measured < o.count;) {
        if (source.Take(frame, 250ms)) {
            const Result r = measurer.Measure(frame.image.View(), o.markers);
            out << ReportLine(frame.name, r, Either(o.optics, frame.image.optics), o.json) << std::endl;
            if (!r.Found() && code == 0) code = 1;
            ++measured;
            continue;
        }
        const sources::SourceState s = source.State();
        if (s.health == sources::Health::Trouble && s.sentence != told) err << "reruzere-measure: " << s.sentence << std::endl;
        told = s.health == sources::Health::Trouble ? s.sentence : std::string();
    }
    return code;
}

}  // namespace rz::measure
