#pragma once
// reruzere-measure over a source of frames (a camera, a folder a capture program saves into):
// one line for each frame as it comes.
#include <chrono>
#include <cstdint>
#include <ostream>

#include "measure/Optics.h"
#include "sources/FrameSource.h"

namespace rz::measure {

struct StreamOptions {
    bool json = false;
    int32_t markers = 0;
    int64_t count = 0;  // frames to measure before the end; 0: until the tool is stopped
    Optics optics;      // as the user gave them: over what each frame's header or camera says
    // How long the source may take to connect before the tool gives up.
    std::chrono::milliseconds start{10000};
};

// The exit code: 2 when the source has not started within `start`, else as for files: 1 when a
// star was not found in some frame. Trouble (a folder not there yet, a server not up or gone, a
// frame that cannot be read) is told on `err` once, and the source's own retrying is waited out.
int MeasureStream(sources::FrameSource& source, const StreamOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rz::measure
