// Stands in for the HTML Help viewer in the end-to-end tests. Each start appends the
// command line it was given, as one line, to a log beside itself (its own path with
// ".exe" replaced by ".log"), then ends. A copy placed in another folder therefore
// writes to a log of its own, which shows which copy, if any, was started.

#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    std::string log(self, length);
    const size_t dot = log.find_last_of('.');
    log = (dot == std::string::npos ? log : log.substr(0, dot)) + ".log";

    // One write with append access, so that viewers started close together never
    // interleave their lines.
    const std::string line = std::string(GetCommandLineA()) + "\n";
    HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const bool ok = WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr) && written == line.size();
    CloseHandle(file);
    return ok ? 0 : 1;
}
