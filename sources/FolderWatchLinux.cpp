// The folder watched with inotify. A frame is complete when the program that wrote it closes it
// (IN_CLOSE_WRITE) or when it is moved in whole (IN_MOVED_TO, as programs that save to a temporary
// name and rename do); a file still open for writing is never read.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sources/FolderWatch.h"

namespace rz::sources {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class InotifyWatch : public FolderWatch {
public:
    explicit InotifyWatch(const std::string& dir) : dir_(dir), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) {
            trouble_ = "cannot watch " + dir_ + ": " + std::strerror(errno);
            return;
        }
        Watch();
    }
    ~InotifyWatch() override {
        if (fd_ >= 0) close(fd_);
    }

    std::optional<std::string> Wait(milliseconds wait) override {
        const auto deadline = Clock::now() + wait;
        std::optional<std::string> newest;
        while (true) {
            if (wd_ < 0) Watch();
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
            // While the folder is missing, look for it again now and then.
            const auto slice = wd_ < 0 ? std::min(left, kFolderRetry) : left;
            pollfd p{fd_, POLLIN, 0};
            if (fd_ >= 0 && poll(&p, 1, int(std::max<int64_t>(0, slice.count()))) > 0) Drain(newest);
            else if (fd_ < 0 && slice.count() > 0) usleep(useconds_t(slice.count()) * 1000);
            if (newest || Clock::now() >= deadline) return newest;
        }
    }

    const std::string& Trouble() const override { return trouble_; }

private:
    void Watch() {
        if (fd_ < 0) return;
        wd_ = inotify_add_watch(fd_, dir_.c_str(), kEvents);
        if (wd_ >= 0) trouble_.clear();
        else if (errno == ENOENT || errno == ENOTDIR) trouble_ = "folder " + dir_ + " not found; waiting for it to appear";
        else trouble_ = "cannot watch " + dir_ + ": " + std::strerror(errno);
    }

    // Reads every event queued: the newest frame's name, and whether the folder went away.
    void Drain(std::optional<std::string>& newest) {
        alignas(inotify_event) char buffer[16 * 1024];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (const char* at = buffer; at < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + e->len;
                if (e->wd != wd_) continue;  // a watch already given up
                if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    inotify_rm_watch(fd_, wd_);  // a folder moved away is still watched otherwise
                    wd_ = -1;
                    trouble_ = "folder " + dir_ + " not found; waiting for it to appear";
                } else if (e->len > 0 && (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && !(e->mask & IN_ISDIR) &&
                           IsFrameName(e->name)) {
                    newest = e->name;
                }
            }
        }
    }

    std::string dir_;
    int fd_ = -1;
    int wd_ = -1;  // the folder's watch; -1 while it is missing
    std::string trouble_;
};

}  // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::string& dir) { return std::make_unique<InotifyWatch>(dir); }

}  // namespace rz::sources
