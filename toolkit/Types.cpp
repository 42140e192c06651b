#include "Types.h"

namespace tk {

TColor ClassicSystemColor(TColor c) {
    if (!IsSystemColor(c)) return c;
    // The classic scheme's values, as 0x00BBGGRR; the 3-D parts are drawn from these.
    switch (c) {
    case clWindow: return 0xFFFFFF;
    case clBtnFace: return 0xF0F0F0;
    case clBtnShadow: return 0xA0A0A0;
    case clBtnHighlight: return 0xFFFFFF;
    case cl3DDkShadow: return 0x696969;
    case cl3DLight: return 0xE3E3E3;
    default: return 0x000000;  // window text, button text
    }
}

}  // namespace tk
