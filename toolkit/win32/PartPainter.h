#pragma once
// The parts of our controls in the system's visual style, when one is active. Without one (as on
// Wine, which usually runs without a theme) the toolkit's classic look is drawn instead.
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

    // False when no visual style is active or it lacks the part: nothing was drawn.
    bool DrawThemed(HDC dc, Part part, uint32_t state, const RECT& r);
    // The user switched visual styles: theme handles opened before are stale.
    void ThemeChanged();

private:
    // Null when no visual style is active or it lacks the class.
    HTHEME Theme(const wchar_t* themeClass);

    std::map<std::wstring, HTHEME> themes_;
};

}  // namespace tk::win32
