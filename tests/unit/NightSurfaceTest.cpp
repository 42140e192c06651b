// The night surface: what a window draws, given to the surface beneath red on black.
#include <gtest/gtest.h>

#include "toolkit/NightSurface.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

TEST(NightSurface, FacesBlackTextRedAndOtherColoursByTheirBrightnessInRed) {
    struct Case {
        const char* name;
        tk::TColor day, night;
    } cases[] = {
        {"button face", tk::clBtnFace, tk::clBlack},
        {"window", tk::clWindow, tk::clBlack},
        {"text", tk::clWindowText, 208},
        {"button text", tk::clBtnText, 208},
        {"shadow", tk::clBtnShadow, 128},
        {"white", tk::clWhite, 255},
        {"black", tk::clBlack, 0},
        {"lime", tk::clLime, 149},   // (0 * 77 + 255 * 150 + 0 * 29) / 256
        {"blue", tk::clBlue, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk::NightColor(c.day), c.night);
    }
}

TEST(NightSurface, APictureKeepsItsLightInRedAndAMarkTurnsItsLightDark) {
    tk::headless::RecordingSurface day;
    tk::NightSurface night(day);
    // 0x00RRGGBB pixels: white, black, mid grey, and the key colour of what a glyph leaves undrawn.
    const tk::Bitmap picture{4, 1, {0xFFFFFF, 0x000000, 0x808080, 0xFF00FF}};
    night.Image({0, 0}, picture);
    night.Glyph(0, 0, picture, 0xFF00FF, tk::GlyphEffect::Normal);
    night.FillRect({0, 0, 4, 4}, tk::clBtnFace);
    ASSERT_EQ(day.Ops.size(), 3u);
    EXPECT_EQ(day.Ops[0].Picture.Pixels, (std::vector<uint32_t>{0xFF0000, 0x000000, 0x800000, 0x690000}));
    // The undrawn stay undrawn under a key that no red mark can be.
    EXPECT_EQ(day.Ops[1].Color, 0x00FF00u);
    EXPECT_EQ(day.Ops[2].Color, tk::clBlack);
}

}  // namespace
