// The push button's click rules and the arrow button's mouse reports, capture, focus and glyph.
#include "ToolkitControlsFixture.h"

namespace controls_test {
namespace {

using ToolkitButton = ControlsTest;
using ToolkitSpeedButton = ControlsTest;
using tk::TMouseButton;

// ---- push button (69 x 24) ----

TEST_F(ToolkitButton, ClickNeedsALeftPressAndReleaseOverTheButton) {
    const tk::Handle h = form->Button().GetHandle();
    // The button is 69 by 24 pixels, so (68, 23) is its last pixel: the fourth case lets go
    // exactly there and still clicks, while x = 80 lies outside. The second case sends no move
    // before its release, so the release point itself must decide the click, not the last move
    // seen.
    const struct {
        const char* Name;
        TMouseButton Button;
        std::vector<tk::Point> Moves;
        tk::Point Release;
        int Clicks;
    } cases[] = {
        {"press and release", TMouseButton::mbLeft, {}, {30, 12}, 1},
        {"release beside it", TMouseButton::mbLeft, {}, {80, 12}, 0},
        {"release far away", TMouseButton::mbLeft, {{-100, 90}}, {-100, 90}, 0},
        {"out and back in", TMouseButton::mbLeft, {{80, 12}, {68, 23}}, {68, 23}, 1},
        {"right button", TMouseButton::mbRight, {}, {30, 12}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form->ButtonClicks = 0;
        platform.MouseDown(h, {30, 12}, c.Button);
        // The left press alone takes the capture; 0 means that no window holds it.
        EXPECT_EQ(platform.Captured(), c.Button == TMouseButton::mbLeft ? h : 0u);
        EXPECT_EQ(form->ButtonClicks, 0) << "nothing at the press";
        for (tk::Point p : c.Moves) platform.MouseMove(h, p);
        platform.MouseUp(h, c.Release, c.Button);
        // The capture has to end after a release outside too, or the button would go on receiving
        // the pointer meant for other controls.
        EXPECT_EQ(platform.Captured(), 0u);
        EXPECT_EQ(form->ButtonClicks, c.Clicks);
    }
}

TEST_F(ToolkitButton, LooksPressedWhileHeldWithThePointerOverIt) {
    tk::TButton& button = form->Button();
    const tk::Handle h = button.GetHandle();
    // Evaluated anew at each call, so every check sees the look at that moment; at(0) throws, and
    // so fails the test, when no face was painted.
    auto pressed = [&] { return (PartsOf(button, tk::Part::PushButton).at(0).Flags & tk::psPressed) != 0; };
    EXPECT_FALSE(pressed());
    platform.MouseDown(h, {30, 12});
    EXPECT_TRUE(pressed());
    // y = 40 is below the button, which is 24 pixels high. The mouse button is still held, so the
    // look has to follow the pointer out and, with the next move, back in.
    platform.MouseMove(h, {30, 40});
    EXPECT_FALSE(pressed());
    platform.MouseMove(h, {30, 12});
    EXPECT_TRUE(pressed());
    platform.MouseUp(h, {30, 12});
    EXPECT_FALSE(pressed());
}

TEST_F(ToolkitButton, SpaceAndEnterClickItWhenFocused) {
    // KeyDown names no window: the key goes to the control that has the focus, so the focus must
    // be set first.
    form->Button().SetFocus();
    const struct {
        int Key;
        int Clicks;
    } cases[] = {{tk::Key::Space, 1}, {tk::Key::Return, 1}, {tk::Key::Down, 0}, {tk::Key::Home, 0}};
    for (const auto& c : cases) {
        form->ButtonClicks = 0;
        platform.KeyDown(c.Key);
        EXPECT_EQ(form->ButtonClicks, c.Clicks) << "key " << c.Key;
    }
    // Space clicked the button above; with the focus on another control the same key must leave
    // the count at zero.
    form->UpDown().SetFocus();
    form->ButtonClicks = 0;
    platform.KeyDown(tk::Key::Space);
    EXPECT_EQ(form->ButtonClicks, 0) << "not focused";
}

TEST_F(ToolkitButton, CaptionIsCentredAndTheFocusShown) {
    tk::TButton& button = form->Button();
    const auto texts = OpsOf(button, "Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "Help");
    EXPECT_EQ(texts[0].Box, button.ClientRect());
    // Masked to these three bits, so further drawing flags may be set without failing the check.
    EXPECT_EQ(texts[0].Flags & (tk::tfCenter | tk::tfVCenter | tk::tfSingleLine),
              tk::tfCenter | tk::tfVCenter | tk::tfSingleLine);
    // Without the focus there must be no rectangle, which shows that the one found below comes
    // from SetFocus.
    EXPECT_FALSE(HasFocusRect(button));
    button.SetFocus();
    EXPECT_TRUE(HasFocusRect(button));
}

// ---- arrow button (27 x 27 at 200, 40 on the form) ----

TEST_F(ToolkitSpeedButton, ReportsEveryMouseButtonAndCapturesOnlyForTheLeft) {
    const tk::Handle h = form->Speed().GetHandle();
    for (TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle}) {
        SCOPED_TRACE(int(button));
        // Cleared for each mouse button, so the lists below are exact: one report after the press,
        // two after the release, none extra or repeated.
        form->SpeedEvents.clear();
        platform.MouseDown(h, {5, 6}, button);
        EXPECT_EQ(form->SpeedEvents, (std::vector<SpeedEvent>{{true, button, {5, 6}}}));
        EXPECT_EQ(platform.Captured(), button == TMouseButton::mbLeft ? h : 0u);
        // Released at another point than the press, (7, 8) instead of (5, 6), so a report that
        // reused the press position would fail.
        platform.MouseUp(h, {7, 8}, button);
        EXPECT_EQ(form->SpeedEvents, (std::vector<SpeedEvent>{{true, button, {5, 6}}, {false, button, {7, 8}}}));
        EXPECT_EQ(platform.Captured(), 0u);
        EXPECT_FALSE(form->Speed().Down()) << "it does not stay down";
    }
}

TEST_F(ToolkitSpeedButton, LeftReleaseAnywhereComesBackToIt) {
    const tk::Handle h = form->Speed().GetHandle();
    platform.MouseDown(h, {5, 5});
    EXPECT_TRUE(form->Speed().Down());
    // The release is sent to the form, so it can reach the button only through the capture taken
    // at the press. Its position is turned into the button's own coordinates: with the button at
    // (200, 40), the form's (300, 150) becomes (100, 110), well outside the 27 by 27 pixels.
    platform.MouseUp(form->GetHandle(), {300, 150});
    EXPECT_EQ(form->SpeedEvents.back(), (SpeedEvent{false, TMouseButton::mbLeft, {100, 110}}));
    EXPECT_EQ(platform.Captured(), 0u);
    EXPECT_FALSE(form->Speed().Down());
}

TEST_F(ToolkitSpeedButton, NeverTakesTheFocus) {
    const tk::Handle h = form->Speed().GetHandle();
    const tk::Handle upDown = form->UpDown().GetHandle();
    // The up-down must hold the focus before the clicks, or finding it there afterwards would
    // prove nothing.
    ASSERT_EQ(platform.Focused(), upDown);
    platform.Click(h, {5, 5});
    platform.Click(h, {5, 5}, TMouseButton::mbRight);
    EXPECT_EQ(platform.Focused(), upDown);
    // Checked after each Tab, so the arrow button is caught even if the focus only stops there on
    // its way to the next control.
    for (int i = 0; i < 6; ++i) {
        platform.KeyDown(tk::Key::Tab);
        EXPECT_NE(platform.Focused(), h);
    }
}

TEST_F(ToolkitSpeedButton, DrawsTheGlyphCentredWithItsBottomLeftColourTransparentAndTheEffects) {
    tk::TSpeedButton& speed = form->Speed();
    const tk::Handle h = speed.GetHandle();
    // The steps run in order on one button, each starting from the state the last one left, so
    // they can't be reordered or run alone. Unlike the push button, this one keeps its pressed
    // look while held with the pointer away. Once it is released, the pointer's place decides
    // between Highlight and Normal.
    const struct {
        const char* Step;
        std::function<void()> Do;
        tk::GlyphEffect Effect;
        bool Pressed;
    } steps[] = {
        {"idle", [] {}, tk::GlyphEffect::Normal, false},
        {"pointer over it", [&] { platform.MouseMove(h, {10, 10}); }, tk::GlyphEffect::Highlight, false},
        {"pointer left", [&] { platform.MouseLeave(h); }, tk::GlyphEffect::Normal, false},
        {"held down", [&] { platform.MouseDown(h, {10, 10}); }, tk::GlyphEffect::Shadow, true},
        {"held, pointer away", [&] { platform.MouseMove(h, {60, 10}); }, tk::GlyphEffect::Shadow, true},
        {"released away", [&] { platform.MouseUp(h, {60, 10}); }, tk::GlyphEffect::Normal, false},
        {"held again", [&] { platform.MouseDown(h, {10, 10}); }, tk::GlyphEffect::Shadow, true},
        {"released over it", [&] { platform.MouseUp(h, {10, 10}); }, tk::GlyphEffect::Highlight, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Step);
        s.Do();
        const auto faces = PartsOf(speed, tk::Part::ToolButton);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].Box, speed.ClientRect());
        EXPECT_EQ((faces[0].Flags & tk::psPressed) != 0, s.Pressed);
        const auto glyphs = OpsOf(speed, "Glyph");
        ASSERT_EQ(glyphs.size(), 1u);
        // A glyph of 21 by 15 pixels centred in 27 by 27: (27 - 21) / 2 = 3 at the left and (27 -
        // 15) / 2 = 6 at the top, which puts the right and bottom edges at 24 and 21.
        EXPECT_EQ(glyphs[0].Box, (tk::Rect{3, 6, 24, 21}));
        EXPECT_EQ(glyphs[0].Color, 0xFFFFFFu) << "the bottom-left pixel's colour";
        EXPECT_EQ(glyphs[0].Effect, s.Effect);
    }
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

using ToolkitFocusMemory = ControlsTest;

TEST_F(ToolkitFocusMemory, ComingBackToTheWindowRestoresTheControlThatHadTheFocus) {
    form->UpDown().SetFocus();
    platform.SetFocus(0);  // another program's window took the keyboard
    // Activate is given the form alone, so which control gets the focus back has to come from what
    // was remembered.
    platform.Activate(form->GetHandle());
    EXPECT_EQ(platform.Focused(), form->UpDown().GetHandle());

    // A control that can no longer take the focus is not given it; the window keeps it itself.
    form->UpDown().SetFocus();
    platform.SetFocus(0);
    // Disabled while the keyboard is elsewhere, so the remembered control has become unusable by
    // the time the window is activated.
    form->UpDown().SetEnabled(false);
    platform.Activate(form->GetHandle());
    EXPECT_EQ(platform.Focused(), form->GetHandle());
}

}  // namespace
}  // namespace controls_test
