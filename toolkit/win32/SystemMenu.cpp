// A window's own commands in its system menu, below the standard items after one separator.
#include "SystemMenu.h"

#include "Text.h"
#include "Win32Platform.h"

namespace tk::win32 {

void Win32Platform::AddSystemMenuCommand(Handle h, int32_t id, const std::string& text) {
    const auto it = windows_.find(reinterpret_cast<HWND>(h));
    const std::optional<UINT> menuId = MenuCommandId(id);
    if (it == windows_.end() || !it->second->TopLevel || !menuId) return;
    // A window without WS_SYSMENU has no menu to add to.
    HMENU menu = GetSystemMenu(it->first, FALSE);
    if (!menu) return;
    if (!it->second->MenuSeparated) it->second->MenuSeparated = AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
    // The tab puts the command's key at the right edge of the menu, as the system does for its own.
    AppendMenuW(menu, MF_STRING, *menuId, Widen(text).c_str());
}

}  // namespace tk::win32
