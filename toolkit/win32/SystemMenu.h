#pragma once
// The ids of the commands a window adds to its system menu. The system keeps the ids from 0xF000
// up for its own commands and uses the low four bits of a WM_SYSCOMMAND's id itself, so a command
// n gets 0x0100 + 16·n: below the system's range, with the low bits clear.
#include <windows.h>

#include <cstdint>
#include <optional>

namespace tk::win32 {

constexpr UINT kFirstMenuCommand = 0x0100;
constexpr UINT kMenuCommandStep = 16;

// The menu id of command n, or none when n lies outside the ids left to applications.
inline std::optional<UINT> MenuCommandId(int32_t n) {
    if (n < 0 || n >= int32_t((SC_SIZE - kFirstMenuCommand) / kMenuCommandStep)) return std::nullopt;
    return kFirstMenuCommand + kMenuCommandStep * UINT(n);
}

// The command a WM_SYSCOMMAND's wParam chose, or none when it is one of the system's own.
inline std::optional<int32_t> ChosenMenuCommand(WPARAM wParam) {
    const UINT id = UINT(wParam) & 0xFFF0;
    if (id < kFirstMenuCommand || id >= SC_SIZE) return std::nullopt;
    return int32_t((id - kFirstMenuCommand) / kMenuCommandStep);
}

}  // namespace tk::win32
