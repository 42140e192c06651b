#pragma once
// What the probe and the benchmark driver both read of another process's windows.
#include <windows.h>

#include <string>

// The executable's file name of a process, as the program's windows are found by it.
inline std::wstring ImageOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    std::wstring image;
    if (QueryFullProcessImageNameW(process, 0, path, &size)) {
        image = path;
        image.erase(0, image.find_last_of(L"\\/") + 1);
    }
    CloseHandle(process);
    return image;
}

// A rectangle as a JSON array [left, top, right, bottom].
inline std::string RectJson(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}
