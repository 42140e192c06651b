/*
 * Turns the file names a folder watch reports into frames. Take waits for a name, reads that
 * picture through ReadApart and stamps it with its arrival time. It leaves behind either the
 * frame's name and time or the reason the read failed, and State words these for the user.
 */
#include "sources/Folder.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "pictures/Picture.h"
#include "sources/FolderWatch.h"
#include "sources/ReadApart.h"

namespace rz::sources {

bool IsFrameName(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kExtensions = {".fits", ".fit", ".fts", ".png"};
    return std::any_of(kExtensions.begin(), kExtensions.end(), [&](std::string_view ext) {
        // The name must be longer than the extension, so a bare ".png" is no frame. Only the
        // name's side is lowered: "M42.FITS" matches because the list is in lower case.
        return name.size() > ext.size() &&
               std::equal(ext.begin(), ext.end(), name.end() - ptrdiff_t(ext.size()),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    });
}

namespace {

// "2 s ago", "3 min ago", "2 h ago".
std::string Ago(Clock::duration age) {
    const auto s = std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(age).count());
    // Each unit runs to twice the next one: 119 s stays "119 s ago", 120 s becomes "2 min ago",
    // 7199 s is "119 min ago" and 7200 s is "2 h ago".
    if (s < 120) return std::to_string(s) + " s ago";
    if (s < 7200) return std::to_string(s / 60) + " min ago";
    return std::to_string(s / 3600) + " h ago";
}

class FolderSource : public FrameSource {
public:
    explicit FolderSource(const std::string& dir) : dir_(dir), watch_(WatchFolder(dir)) {}

    bool Take(Frame& frame, std::chrono::milliseconds wait) override {
        const std::optional<std::string> name = watch_->Wait(wait);
        if (!name) return false;
        const Reader read = [&](measure::Picture& p, std::string& e) { return measure::ReadPicture(dir_ + "/" + *name, bytes_, p, e); };
        if (!ReadApart(read, frame.image, unreadable_)) {
            // The watch has already given this name up, so the file is read again only if a later
            // change reports it. The last good frame's name and time stay.
            unreadable_ = *name + " could not be read: " + unreadable_;
            return false;
        }
        unreadable_.clear();
        // The caller may pass a frame used before, and marks left in it would hide pixels of this
        // picture.
        frame.missing.clear();
        frame.name = *name;
        frame.arrived = Clock::now();
        frame.raw = true;
        newest_ = *name, arrived_ = frame.arrived;
        return true;
    }

    SourceState State() const override {
        // The folder's own trouble outranks an unreadable file, and either one hides the newest
        // frame.
        if (!watch_->Trouble().empty()) return {Health::Trouble, watch_->Trouble()};
        if (!unreadable_.empty()) return {Health::Trouble, unreadable_};
        if (newest_.empty()) return {Health::Ready, "waiting for the first frame in " + dir_};
        return {Health::Ready, "newest frame: " + newest_ + ", " + Ago(Clock::now() - arrived_)};
    }

private:
    std::string dir_;
    std::unique_ptr<FolderWatch> watch_;
    // Kept from frame to frame, so that reading reuses its memory.
    std::vector<uint8_t> bytes_;
    std::string newest_;
    Clock::time_point arrived_;
    // Why the last frame could not be read; empty once one is.
    std::string unreadable_;
};

}  // namespace

std::unique_ptr<FrameSource> OpenFolder(const std::string& dir) { return std::make_unique<FolderSource>(dir); }

}  // namespace rz::sources
