// The folder watched with ReadDirectoryChangesW. Windows tells no close of a file, so a frame
// named by a change is taken as complete once its size is the same at two looks kLook apart and
// it can be opened with writers denied (no program has it open for writing any more).
#include <windows.h>

#include <algorithm>
#include <vector>

#include "sources/FolderWatch.h"

namespace rz::sources {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kLook{100};
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// Paths in the system's code page, as the readers open them.
std::wstring Wide(const std::string& text) {
    std::wstring wide(size_t(MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), int(wide.size()));
    return wide;
}

std::string Narrow(const wchar_t* text, size_t length) {
    std::string narrow(size_t(WideCharToMultiByte(CP_ACP, 0, text, int(length), nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, int(length), narrow.data(), int(narrow.size()), nullptr, nullptr);
    return narrow;
}

std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text ? text : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) message.pop_back();
    return message;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether the folder watched is still there. A folder removed while we hold it open lingers, only
// waiting for our handle to close, and can no longer be opened: so it is opened afresh.
bool StillThere(const std::wstring& path) {
    const HANDLE folder = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    CloseHandle(folder);
    return true;
}

class DirectoryWatch : public FolderWatch {
public:
    explicit DirectoryWatch(const std::string& dir)
        : dir_(dir), wide_(Wide(dir)), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), buffer_(64 * 1024 / sizeof(DWORD)) {
        Watch();
    }
    ~DirectoryWatch() override {
        Unwatch();
        CloseHandle(event_);
    }

    std::optional<std::string> Wait(milliseconds wait) override {
        const auto deadline = Clock::now() + wait;
        while (true) {
            if (folder_ == INVALID_HANDLE_VALUE) Watch();
            else if (!StillThere(wide_)) Lost();
            else if (!reading_) Read();
            if (std::optional<std::string> done = Complete()) return done;
            const auto left = std::max(milliseconds{0}, std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
            // A frame being written is looked at again now and then, and whether the folder is
            // still there (a folder removed need not end the read of its changes). The changes
            // already told are taken even when no wait is left: a caller that never waits (a
            // window's timer) would else never hear of any.
            const auto slice = std::min(left, candidate_.empty() ? kFolderRetry : kLook);
            if (WaitForSingleObject(event_, DWORD(slice.count())) == WAIT_OBJECT_0) Changes();
            else if (left.count() == 0) return std::nullopt;
        }
    }

    const std::string& Trouble() const override { return trouble_; }

private:
    void Watch() {
        folder_ = CreateFileW(wide_.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (folder_ != INVALID_HANDLE_VALUE && IsFolder(wide_)) {
            trouble_.clear();
            Read();  // changes are kept from the first read on
            return;
        }
        const DWORD error = GetLastError();
        Unwatch();
        trouble_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == NO_ERROR
                       ? "folder " + dir_ + " not found; waiting for it to appear"
                       : "cannot watch " + dir_ + ": " + SystemMessage(error);
    }

    void Lost() {
        Unwatch();
        trouble_ = "folder " + dir_ + " not found; waiting for it to appear";
    }

    void Unwatch() {
        if (folder_ == INVALID_HANDLE_VALUE) return;
        if (reading_) {  // the system writes into the buffer until the read is cancelled
            CancelIoEx(folder_, &overlapped_);
            DWORD bytes = 0;
            GetOverlappedResult(folder_, &overlapped_, &bytes, TRUE);
        }
        CloseHandle(folder_);
        folder_ = INVALID_HANDLE_VALUE;
        reading_ = false;
        candidate_.clear();
    }

    void Read() {
        overlapped_ = {};
        overlapped_.hEvent = event_;
        ResetEvent(event_);
        reading_ = ReadDirectoryChangesW(folder_, buffer_.data(), DWORD(buffer_.size() * sizeof(DWORD)), FALSE, kChanges, nullptr,
                                         &overlapped_, nullptr);
        if (!reading_) Lost();
    }

    // The changes the finished read reports: the newest frame named becomes the one to look at.
    void Changes() {
        DWORD bytes = 0;
        const bool ok = GetOverlappedResult(folder_, &overlapped_, &bytes, FALSE);
        reading_ = false;
        if (!ok && GetLastError() == ERROR_NOTIFY_ENUM_DIR) return;  // more changes than the buffer held
        if (!ok) return Lost();
        // No bytes: more changes than the buffer holds; the next ones name the newest frames again.
        for (const auto* at = reinterpret_cast<const uint8_t*>(buffer_.data()); bytes > 0;) {
            const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
            const std::string name = Narrow(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if ((info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_MODIFIED || info->Action == FILE_ACTION_RENAMED_NEW_NAME) &&
                IsFrameName(name))
                candidate_ = name, lastSize_ = -1;
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    }

    // The candidate's name once it is complete.
    std::optional<std::string> Complete() {
        if (candidate_.empty() || Clock::now() < nextLook_) return std::nullopt;
        nextLook_ = Clock::now() + kLook;
        const std::wstring path = wide_ + L"\\" + Wide(candidate_);
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
            candidate_.clear();  // gone again
            return std::nullopt;
        }
        const int64_t size = int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        const bool steady = size == lastSize_;
        lastSize_ = size;
        if (!steady) return std::nullopt;
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;  // still open for writing
        CloseHandle(file);
        std::string done;
        done.swap(candidate_);
        return done;
    }

    std::string dir_;
    std::wstring wide_;
    HANDLE event_;
    HANDLE folder_ = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped_{};
    bool reading_ = false;
    std::vector<DWORD> buffer_;  // DWORD-aligned, as ReadDirectoryChangesW needs
    // The newest frame named by a change, not yet seen complete, and its size at the last look.
    std::string candidate_;
    int64_t lastSize_ = -1;
    Clock::time_point nextLook_{};
    std::string trouble_;
};

}  // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::string& dir) { return std::make_unique<DirectoryWatch>(dir); }

}  // namespace rz::sources
