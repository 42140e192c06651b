#pragma once
// The frames of a source measured as they come (reruzere-measure --watch): one line each, at the
// measurement's own pace; the source keeps only its newest frame meanwhile.
#include <atomic>
#include <cstdint>
#include <ostream>

#include "sources/FrameSource.h"

namespace rz::measure {

struct StreamOptions {
    bool json = false;
    int32_t markers = 0;
    int32_t count = 0;  // frames to measure before ending; 0: until interrupted
};

// One line (or JSON object) per frame on `out`; a line on `err` each time the source falls into
// trouble or comes out of it. The exit code: 0 after `count` frames or once `interrupted` is set,
// 2 when the source is in trouble from the start (a folder that does not exist).
int StreamFrames(sources::FrameSource& source, const StreamOptions& options, std::ostream& out, std::ostream& err,
                 const std::atomic<bool>& interrupted);

}  // namespace rz::measure
