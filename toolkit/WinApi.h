#pragma once
// The few Windows calls the forms' rules are written in, offered on every platform as a thin layer
// over the toolkit's neutral operations, so that a form reads like its rule wherever it runs.
// Only what the forms use is here, and only the values they use are understood.
#include <cstdint>

#include "Platform.h"

namespace tk {

// GWL_EXSTYLE, WS_EX_LAYERED and LWA_COLORKEY, under names that do not clash with the Windows
// headers' macros.
constexpr int32_t GwlExStyle = -20;
constexpr int32_t WsExLayered = 0x80000;
constexpr uint32_t LwaColorKey = 1;

// The window's extended style as this layer keeps it; 0 for any other index.
int32_t GetWindowLongA(Handle h, int32_t index);
// Stores the extended style and returns the one before; other indexes are ignored (0).
int32_t SetWindowLongA(Handle h, int32_t index, int32_t value);
// A colour key on a window whose extended style has WsExLayered, with the window otherwise opaque
// (alpha 255): the platform's colour key. False for anything else, or when the platform refused.
bool SetLayeredWindowAttributes(Handle h, TColor key, uint8_t alpha, uint32_t flags);
// Called when a native window goes, so a later window that gets the same handle starts afresh.
void ForgetWindowLongs(Handle h);

}  // namespace tk
