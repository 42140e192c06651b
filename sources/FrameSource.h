#pragma once
// Where the frames that the Collimation window and the console tool measure come from: the screen
// beneath the circles, a folder that a capture program saves into, or a camera on an INDI server.
// Whoever reads a source does so at its own pace: a source keeps only its newest frame, so that a
// burst of frames never queues up and the reader always measures the latest picture.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "measure/Image.h"

namespace rz::sources {

using Clock = std::chrono::steady_clock;

struct Frame {
    measure::Image image;
    // One mark per pixel, non-zero where the pixel is not the scene's (one of our own windows over
    // the screen read); empty when every pixel is the scene's.
    std::vector<uint8_t> missing;
    // The file's name, or the camera's.
    std::string name;
    Clock::time_point arrived{};
    // A camera's frame is raw and shown stretched; the screen's is shown as the user sees it.
    bool raw = true;
};

enum class Health {
    Starting,  // connecting, or looking for the folder: nothing is known yet
    Ready,     // frames can come
    Trouble,   // the folder is gone, the server cannot be reached, a frame could not be read...
};

// What a source is doing, as one sentence for the user ("waiting for the next frame from CCD
// Simulator on pi.local:7624", "newest frame: IMG_0042.fits, 2 s ago").
struct SourceState {
    Health health = Health::Starting;
    std::string sentence;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // The newest frame that arrived since the last call, into `frame` (whose buffers are reused);
    // false when none has. Waits at most `wait` for one, and never blocks on the network or a disk
    // longer than that.
    virtual bool Take(Frame& frame, std::chrono::milliseconds wait) = 0;
    virtual SourceState State() const = 0;
};

}  // namespace rz::sources
