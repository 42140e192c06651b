#pragma once
// The platform's part of a watched folder: which frame files became complete, and whether the
// folder is being watched at all. inotify on Linux (FolderWatchLinux.cpp), ReadDirectoryChangesW
// on Windows (FolderWatchWindows.cpp).
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rz::sources {

class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    // The name of the newest frame file that became complete since the last call; waits at most
    // `wait` for one. Older ones that completed meanwhile are passed over.
    virtual std::optional<std::string> Wait(std::chrono::milliseconds wait) = 0;
    // Empty while the folder is watched; otherwise why not, as a sentence. A folder that is
    // missing or went away is looked for again while Wait waits.
    virtual const std::string& Trouble() const = 0;
};

std::unique_ptr<FolderWatch> WatchFolder(const std::string& dir);

// Whether a file's name is that of a frame: .fits, .fit, .fts or .png, in any case.
bool IsFrameName(std::string_view name);

// How often a folder that is missing is looked for again.
constexpr std::chrono::milliseconds kFolderRetry{250};

}  // namespace rz::sources
