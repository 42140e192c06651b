#pragma once
// The system's own look for the parts of our controls: the visual style when one is active,
// the classic 3-D look otherwise (as on Wine, which usually runs without a theme).
#include <windows.h>
#include <uxtheme.h>

#include <map>
#include <string>

#include "toolkit/Platform.h"

namespace tk::win32 {

class PartPainter {
public:
    PartPainter() = default;
    PartPainter(const PartPainter&) = delete;
    PartPainter& operator=(const PartPainter&) = delete;
    ~PartPainter();

    void Draw(HDC dc, Part part, uint32_t state, const RECT& r);
    // The user switched visual styles: theme handles opened before are stale.
    void ThemeChanged();

private:
    // Null when no visual style is active or it lacks the class.
    HTHEME Theme(const wchar_t* themeClass);
    bool DrawThemed(HDC dc, Part part, uint32_t state, const RECT& r);
    void DrawClassic(HDC dc, Part part, uint32_t state, const RECT& r);

    std::map<std::wstring, HTHEME> themes_;
};

}  // namespace tk::win32
