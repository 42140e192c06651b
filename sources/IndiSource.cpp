/*
 * Keeps one background thread connected to an INDI server and offers the camera's newest frame to
 * whoever calls Take. The thread repeats sessions: it opens its own connection for the frames,
 * lets IndiClient find the camera and ask for exposures, then feeds the bytes it reads to a
 * BlobParser, which hands complete files back through Received or Refused. A decoded picture is
 * swapped in under the mutex, and an untaken one is replaced, so a slow reader skips frames.
 * Failures become a sentence for State, and the thread tries again after a pause.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pictures/Picture.h"
#include "sources/BlobStream.h"
#include "sources/Connection.h"
#include "sources/Indi.h"
#include "sources/IndiClient.h"
#include "sources/ReadApart.h"

namespace rz::sources {
namespace {

using namespace std::chrono_literals;

constexpr size_t kLargestFrame = size_t(64) << 20;  // bytes of one FITS file
// FindCamera's sentences spell these 3 s out, so a change here has to be made there too.
constexpr auto kRetry = 3s;
constexpr auto kAnswer = 2s;       // for a connection, and for the server to list its devices
constexpr auto kCameraWait = 5s;   // for a server's drivers to define their cameras
constexpr auto kSlice = 100ms;     // the longest the thread waits before it looks whether to stop
constexpr auto kFrameSlack = 30s;  // beyond its exposure, before an exposure is asked again

// Makes a device name fit for a double-quoted XML attribute. Each character is looked at once, so
// the ampersand of an entity just written is not escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Rounds up, so that a frame one byte above the 64 MiB limit is told as 65 MiB and not as the
// limit itself.
std::string MiB(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

class IndiSource final : public FrameSource, private BlobEvents {
public:
    IndiSource(const IndiAddress& address, std::optional<double> expose) : address_(address), expose_(expose) {
        // Reported before the thread exists, so that it cannot overwrite what the thread reports.
        Report(Health::Starting, "connecting to the INDI server on " + address_.Describe(""));
        thread_ = std::thread([this] { Run(); });
    }
    ~IndiSource() override {
        {
            std::lock_guard lock(mutex_);  // so that the thread cannot miss the wake-up below
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Waits up to `wait` for a frame not yet taken; false when none came. The swap copies no
    // pixels and leaves the caller's old picture in newest_, whose memory can serve a later frame.
    // newestAt_ stays, so State goes on telling the frame's age after it was taken.
    bool Take(Frame& frame, std::chrono::milliseconds wait) override {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, wait, [this] { return fresh_; })) return false;
        std::swap(frame.image, newest_);
        fresh_ = false;
        frame.missing.clear();
        frame.name = camera_;
        frame.arrived = newestAt_;
        frame.raw = true;
        return true;
    }

    SourceState State() const override {
        std::lock_guard lock(mutex_);
        // Ready without a time means that the camera was found but no frame has come in this
        // session: the stored sentence says so. Otherwise the age is worked out at each call, in
        // whole seconds cut off: 2.9 s reads as 2.
        if (health_ != Health::Ready || newestAt_ == Clock::time_point{}) return {health_, sentence_};
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - newestAt_);
        return {health_, "newest frame from " + camera_ + ", " + std::to_string(age.count()) + " s ago"};
    }

private:
    void Run() {
        while (!stop_) {
            Session();
            Pause(kRetry);
        }
    }

    // One connection to the server, from its start to its loss (or our end).
    void Session() {
        Connection blobs;
        std::string error;
        IndiClient client;
        client.setServer(address_.host.c_str(), address_.port);
        client.setConnectionTimeout(std::chrono::seconds(kAnswer).count(), 0);
        // Our own connection first: its wait can be cut short, and once it is made the library's
        // is made at once.
        if (!blobs.Open(address_.host, address_.port, kAnswer, stop_, error) || stop_ || !client.connectServer()) {
            Unreachable();
            return;
        }
        reading_ = FindCamera(client);
        // An empty name with the server still there needs no report here: FindCamera has told its
        // cause, or we are stopping.
        if (reading_.empty() || client.Lost()) {
            if (client.Lost()) Unreachable();
            client.disconnectServer();
            return;
        }
        // Our own connection carries the camera's frames only. Other clients keep receiving theirs:
        // the mode is this connection's alone.
        if (!blobs.Write("<enableBLOB device=\"" + Escape(reading_) + "\">Only</enableBLOB>\n")) {
            Unreachable();
            client.disconnectServer();
            return;
        }
        {
            // The time of an earlier session's frame is cleared, so that State tells of waiting
            // until this session brings one.
            std::lock_guard lock(mutex_);
            camera_ = reading_;
            newestAt_ = {};
            health_ = Health::Ready;
            sentence_ = "waiting for the next frame from " + address_.Describe(reading_);
        }
        // False means that we are stopping or that Listen has reported a more exact cause, which
        // Unreachable would overwrite.
        if (Listen(client, blobs)) Unreachable();
        client.disconnectServer();
    }

    std::string FindCamera(IndiClient& client) {
        // Asks every 100 ms, about 50 times in 5 s, since the drivers' definitions come in on the
        // library's thread some time after the connection.
        for (auto waited = 0ms; waited < kCameraWait && !stop_ && !client.Lost(); waited += kSlice) {
            const std::string camera = client.Camera(address_.device);
            if (!camera.empty()) return camera;
            std::this_thread::sleep_for(kSlice);
        }
        if (stop_ || client.Lost()) return {};
        const std::vector<std::string> cameras = client.Cameras();
        std::string listed;
        for (const std::string& c : cameras) listed += (listed.empty() ? "" : ", ") + c;
        Report(Health::Trouble, cameras.empty()
                                    ? "The INDI server on " + address_.Describe("") + " has no camera: trying again every 3 s."
                                    : "The INDI server on " + address_.Describe("") + " has no camera named " + address_.device +
                                          " (it has " + listed + "): trying again every 3 s.");
        return {};
    }

    // True when the server went away.
    bool Listen(IndiClient& client, Connection& blobs) {
        // Made anew for each session, so that half a message from a lost connection is not joined
        // to the next one's bytes.
        BlobParser parser(kLargestFrame);
        std::vector<char> buffer(64 * 1024);
        std::string error;
        Clock::time_point asked{};
        if (expose_ && !client.Connected(reading_)) client.connectDevice(reading_.c_str());
        while (!stop_ && !client.Lost()) {
            // One exposure is asked at a time: the next waits for a frame, or for the exposure's
            // length plus 30 s. With 2 s exposures, an unanswered request is repeated after 32 s.
            if (expose_ && client.Connected(reading_) && client.Exposes(reading_) &&
                (answered_ || Clock::now() - asked > std::chrono::duration<double>(*expose_) + kFrameSlack)) {
                client.sendNewNumber(reading_.c_str(), "CCD_EXPOSURE", "CCD_EXPOSURE_VALUE", *expose_);
                asked = Clock::now(), answered_ = false;
            }
            // Read before the bytes are fed, because Received uses it while Feed runs.
            cameraPixel_ = client.PixelUm(reading_);
            const long n = blobs.Read(buffer.data(), buffer.size(), kSlice);
            if (n < 0) return true;
            if (n > 0 && !parser.Feed({buffer.data(), size_t(n)}, *this, error)) {
                Report(Health::Trouble, "The INDI server on " + address_.Describe("") + " sent " + error + ".");
                return false;
            }
        }
        return client.Lost();
    }

    // Runs on the source's thread, inside Feed. Decoding is done without the mutex, so Take and
    // State do not wait for it; only the swap is locked.
    void Received(const Blob& blob) override {
        if (blob.device != reading_ || blob.property != "CCD1") return;
        // Taken before decoding, so that the frame's age includes the time spent reading it.
        const Clock::time_point arrived = Clock::now();
        // Set whatever becomes of the file: one that cannot be read still lets Listen ask for the
        // next exposure at once.
        answered_ = true;
        std::string format = blob.format;
        // Lower case, so that ".FITS" passes too. The unsigned char matters: tolower is undefined
        // for other negative values than EOF.
        std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const std::string from = "The frame from " + reading_;
        std::string error;
        if (format != ".fits" && format != ".fit") {
            Report(Health::Trouble, from + " is a " + (format.empty() ? "file without format" : format + " file") +
                                        ": only FITS frames are read; set the camera to send FITS.");
        } else if (!ReadApart([&](measure::Picture& p, std::string& e) { return measure::DecodeFits(blob.bytes, p, e); }, decoded_,
                              error)) {
            Report(Health::Trouble, from + " could not be read: " + error + ".");
        } else if (decoded_.View().data == nullptr) {
            Report(Health::Trouble, from + " has " + std::to_string(decoded_.width) + " × " +
                                        std::to_string(decoded_.height) + " pixels: too many to measure.");
        } else {
            // The header's pixel holds the binning the frame was taken with; the camera's is its latest.
            if (!decoded_.optics.pixelUm) decoded_.optics.pixelUm = cameraPixel_;
            std::lock_guard lock(mutex_);
            std::swap(newest_, decoded_);
            fresh_ = true;
            newestAt_ = arrived;
            // A good frame also ends the trouble an earlier bad one reported.
            health_ = Health::Ready;
            arrived_.notify_all();
        }
    }

    void Refused(const Blob& blob) override {
        if (blob.device != reading_) return;
        // A refused frame is an answer as well; without this the next exposure would wait out
        // kFrameSlack.
        answered_ = true;
        Report(Health::Trouble, "A frame of " + MiB(blob.announced) + " from " + reading_ + " was refused: frames above " +
                                    MiB(kLargestFrame) + " are not read.");
    }

    void Unreachable() {
        // While stopping, a connection cut short is our own doing and not the server's.
        if (stop_) return;
        Report(Health::Trouble, "The INDI server on " + address_.Describe("") + " does not answer: trying again every " +
                                    std::to_string(std::chrono::seconds(kRetry).count()) + " s.");
    }

    // Sets health and sentence under one lock, so that State cannot pair one report's health with
    // another's sentence. Callers must not hold mutex_, which is not recursive.
    void Report(Health health, const std::string& sentence) {
        std::lock_guard lock(mutex_);
        health_ = health, sentence_ = sentence;
        if (health != Health::Ready) newestAt_ = {};
    }

    void Pause(std::chrono::milliseconds span) {
        std::unique_lock lock(mutex_);
        // The condition is looked at before sleeping, so a stop set earlier ends the pause at
        // once.
        wake_.wait_for(lock, span, [this] { return stop_.load(); });
    }

    const IndiAddress address_;
    const std::optional<double> expose_;
    // Atomic because the thread's loops read it without the mutex.
    std::atomic<bool> stop_{false};

    // Guards the members from newest_ to sentence_, which the thread shares with the callers of
    // Take and State.
    mutable std::mutex mutex_;
    std::condition_variable arrived_, wake_;
    measure::Picture newest_;  // the newest frame not yet taken
    bool fresh_ = false;
    Clock::time_point newestAt_{};
    std::string camera_;
    Health health_ = Health::Starting;
    std::string sentence_;

    // The thread's own.
    std::string reading_;
    bool answered_ = false;  // a frame came since the last exposure asked
    std::optional<double> cameraPixel_;  // as the camera tells it, for frames whose header does not
    measure::Picture decoded_;

    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace

// Returns without waiting for the server; whether it answers is learnt from State.
std::unique_ptr<FrameSource> OpenIndi(const IndiAddress& address, std::optional<double> exposeSeconds) {
    return std::make_unique<IndiSource>(address, exposeSeconds);
}

}  // namespace rz::sources
