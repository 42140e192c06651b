// Stands in for the HTML Help viewer in the end-to-end tests. Each start appends the
// command line it was given, as one line, to a log beside itself (its own path with
// ".exe" replaced by ".log"), then ends. A copy placed in another folder therefore
// writes to a log of its own, which shows which copy, if any, was started.

#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Wide calls, so that a copy in a folder the ANSI code page cannot spell still finds its log.
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    std::wstring log(self, length);
    const size_t dot = log.find_last_of(L'.');
    log = (dot == std::wstring::npos ? log : log.substr(0, dot)) + L".log";

    // The command line as it was given, in UTF-8, whatever the ANSI code page can spell.
    const wchar_t* command = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, command, -1, nullptr, 0, nullptr, nullptr);
    std::string line(size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, command, -1, line.data(), size, nullptr, nullptr);
    line += "\n";
    // One write with append access, so that viewers started close together never
    // interleave their lines.
    HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const bool ok = WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr) && written == line.size();
    CloseHandle(file);
    return ok ? 0 : 1;
}
