/*
 * Keeps each window's extended style in one shared map keyed by handle, and passes a colour key to
 * the platform only once that map holds WsExLayered for the window.
 */
#include "WinApi.h"

#include <map>

#include "Control.h"

namespace tk {

namespace {
std::map<Handle, int32_t>& ExStyles() {
    static std::map<Handle, int32_t> styles;
    return styles;
}
}  // namespace

int32_t GetWindowLongA(Handle h, int32_t index) {
    if (index != GwlExStyle) return 0;
    auto it = ExStyles().find(h);
    return it == ExStyles().end() ? 0 : it->second;
}

int32_t SetWindowLongA(Handle h, int32_t index, int32_t value) {
    if (index != GwlExStyle) return 0;
    // Read before the store, which overwrites it; a window without an entry reports 0.
    const int32_t old = GetWindowLongA(h, index);
    ExStyles()[h] = value;
    return old;
}

bool SetLayeredWindowAttributes(Handle h, TColor key, uint8_t alpha, uint32_t flags) {
    if (!(GetWindowLongA(h, GwlExStyle) & WsExLayered) || flags != LwaColorKey || alpha != 255) return false;
    return CurrentPlatform().SetColorKey(h, key);
}

void ForgetWindowLongs(Handle h) { ExStyles().erase(h); }

}  // namespace tk
