/*
 * Builds one form from a layout table and lets tests work it through a simulated platform. The
 * fixture makes its platform current, registers the layout, then creates and shows the form, and
 * each step needs the one before. Input given to the platform reaches the controls, whose handlers
 * append to the form's public records. What the controls draw is read back by painting them and
 * filtering the calls. The free functions are inline so that several test sources can include
 * them.
 */
#pragma once
// A shown form with one control of each kind, every event bound to a handler that records what it
// saw, on the headless platform with its manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Printers.h"
#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/Layout.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/SpeedButton.h"
#include "toolkit/TrackBar.h"
#include "toolkit/UpDown.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace controls_test {

// At is the platform's manual clock, so a test can tell at which moment of an advance a click
// came.
struct UpDownClick {
    uint64_t At;
    tk::TUDBtnType Button;
    int32_t Position;  // as the handler read it
    // Lets a test compare a whole vector of records with a literal one.
    friend bool operator==(const UpDownClick&, const UpDownClick&) = default;
};

// Presses and releases go into one list, so their order relative to each other can be checked too.
struct SpeedEvent {
    bool Down;
    tk::TMouseButton Button;
    tk::Point At;
    friend bool operator==(const SpeedEvent&, const SpeedEvent&) = default;
};

// 21 x 15, so centring on the 27 x 27 button shows; the top-left and bottom-left pixels differ so
// that the transparent colour is seen to come from the bottom-left one.
inline const tk::Bitmap& TestGlyph() {
    // Built once and kept for the whole run, because the layout row holds a pointer to it. Centred
    // in 27 x 27, the glyph leaves (27 - 21) / 2 = 3 px at the sides and (27 - 15) / 2 = 6 px
    // above and below.
    static const tk::Bitmap glyph = [] {
        tk::Bitmap b{21, 15, std::vector<uint32_t>(21 * 15, 0x202020)};
        b.Pixels.front() = 0xFEFEFE;
        // Index 14 * 21 = 294 is the first pixel of the last of the 15 rows, the bottom-left one.
        b.Pixels[size_t(14) * 21] = 0xFFFFFF;
        return b;
    }();
    return glyph;
}

class ControlsForm : public tk::TForm {
public:
    // BindEvents is called in the body, after platform_ and the records are initialised, so a
    // handler can use them as soon as it is bound.
    explicit ControlsForm(tk::headless::HeadlessPlatform& platform) : TForm("TControlsForm"), platform_(platform) {
        BindEvents();
    }

    // As the found pointer is dereferenced unchecked, these names must match the rows of
    // RegisterControlsLayout.
    tk::TUpDown& UpDown() const { return *Find<tk::TUpDown>("UpDown1"); }
    tk::TRadioGroup& Group() const { return *Find<tk::TRadioGroup>("RadioGroup1"); }
    tk::TTrackBar& Track() const { return *Find<tk::TTrackBar>("TrackBar1"); }
    tk::TButton& Button() const { return *Find<tk::TButton>("Button1"); }
    tk::TSpeedButton& Speed() const { return *Find<tk::TSpeedButton>("SpeedButton1"); }

    // The records grow until a test clears them. Setting up a case can add entries as well, so
    // clear them after the setup and before the input under test.
    std::vector<UpDownClick> UpDownClicks;
    std::vector<int32_t> GroupClicks;   // ItemIndex as the handler read it
    std::vector<int32_t> TrackChanges;  // Position as the handler read it
    int ButtonClicks = 0;
    std::vector<SpeedEvent> SpeedEvents;

    void UpDown1Click(tk::TObject*, tk::TUDBtnType button) {
        UpDownClicks.push_back({platform_.Now(), button, UpDown().Position()});
    }
    void RadioGroup1Click(tk::TObject*) { GroupClicks.push_back(Group().ItemIndex()); }
    void TrackBar1Change(tk::TObject*) { TrackChanges.push_back(Track().Position()); }
    void Button1Click(tk::TObject*) { ++ButtonClicks; }
    // The shift state is not recorded, so tests cannot check it through SpeedEvents.
    void SpeedButton1MouseDown(tk::TObject*, tk::TMouseButton b, tk::TShiftState, int32_t x, int32_t y) {
        SpeedEvents.push_back({true, b, {x, y}});
    }
    void SpeedButton1MouseUp(tk::TObject*, tk::TMouseButton b, tk::TShiftState, int32_t x, int32_t y) {
        SpeedEvents.push_back({false, b, {x, y}});
    }

private:
    // Not owned; the platform has to outlive the form.
    tk::headless::HeadlessPlatform& platform_;
};

// The sizes and ranges here are the ground for numbers in the tests, so changing a row means
// working those out again.
inline void RegisterControlsLayout() {
    tk::FormLayout f;
    f.ClassName = "TControlsForm";
    f.Name = "ControlsForm";
    f.Caption = "Controls";
    f.Left = 100;
    f.Top = 50;
    f.Width = 400;
    f.Height = 200;
    f.Visible = false;  // the fixture shows it

    tk::LayoutRow upDown{.Name = "UpDown1", .Kind = tk::Kind<tk::TUpDown>, .Parent = "ControlsForm"};
    upDown.Left = 10, upDown.Top = 10, upDown.Width = 17, upDown.Height = 38;
    // Starts in the middle of its range, so there is room to step both ways.
    upDown.Min = 0, upDown.Max = 100, upDown.Position = 50, upDown.TabOrder = 0, upDown.OnClick = &ControlsForm::UpDown1Click;

    tk::LayoutRow group{.Name = "RadioGroup1", .Kind = tk::Kind<tk::TRadioGroup>, .Parent = "ControlsForm"};
    group.Left = 40, group.Top = 10, group.Width = 65, group.Height = 101;
    group.Caption = "Speed", group.Items = {"Slow", "Medium", "Fast"}, group.ItemIndex = 1;
    group.Font = tk::TFont{.Height = -11}, group.TabOrder = 1, group.OnClick = &ControlsForm::RadioGroup1Click;

    tk::LayoutRow track{.Name = "TrackBar1", .Kind = tk::Kind<tk::TTrackBar>, .Parent = "ControlsForm"};
    // The width matters to the range below: with 5 px kept free at each end for the thumb, 137 px
    // remain for 120 steps, just enough to give each value its own pixel.
    track.Left = 120, track.Top = 120, track.Width = 148, track.Height = 19;
    track.Min = 0, track.Max = 120, track.Position = 0, track.TabOrder = 2, track.OnChange = &ControlsForm::TrackBar1Change;

    tk::LayoutRow button{.Name = "Button1", .Kind = tk::Kind<tk::TButton>, .Parent = "ControlsForm"};
    button.Left = 120, button.Top = 10, button.Width = 69, button.Height = 24;
    button.Caption = "Help", button.TabOrder = 3, button.OnClick = &ControlsForm::Button1Click;

    tk::LayoutRow speed{.Name = "SpeedButton1", .Kind = tk::Kind<tk::TSpeedButton>, .Parent = "ControlsForm"};
    speed.Left = 200, speed.Top = 40, speed.Width = 27, speed.Height = 27;
    // The speed button is the one row without a tab order.
    speed.Glyph = &TestGlyph(), speed.OnMouseDown = &ControlsForm::SpeedButton1MouseDown, speed.OnMouseUp = &ControlsForm::SpeedButton1MouseUp;

    f.Controls = {upDown, group, track, button, speed};
    tk::RegisterLayout(std::move(f));
}

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        tk::SetPlatform(&platform);
        RegisterControlsLayout();
        form = std::make_unique<ControlsForm>(platform);
        form->Show();
    }
    ~ControlsTest() override {
        // Destroyed while the platform is still current, the reverse of the order in the
        // constructor.
        form.reset();
        tk::SetPlatform(nullptr);
    }

    // Right and Bottom are exclusive and the division rounds down, so an 11 px wide box starting
    // at 0 gives 5, its middle pixel.
    static tk::Point Centre(const tk::Rect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

    // The drawing calls of one kind of system part, in the order they were made.
    std::vector<tk::headless::PaintOp> PartsOf(const tk::TWinControl& c, tk::Part part) {
        std::vector<tk::headless::PaintOp> out;
        for (const auto& op : platform.Paint(c.GetHandle()).Ops)
            if (op.Kind == "Part" && op.PartKind == part) out.push_back(op);
        return out;
    }
    std::vector<tk::headless::PaintOp> OpsOf(const tk::TWinControl& c, const std::string& kind) {
        std::vector<tk::headless::PaintOp> out;
        for (const auto& op : platform.Paint(c.GetHandle()).Ops)
            if (op.Kind == kind) out.push_back(op);
        return out;
    }
    // Paints the control again, so it tells the state at the moment of the call.
    bool HasFocusRect(const tk::TWinControl& c) { return !PartsOf(c, tk::Part::FocusRect).empty(); }

    // Must stay above the form, which keeps a reference to it and so has to be destroyed first.
    tk::headless::HeadlessPlatform platform{1024, 768};
    std::unique_ptr<ControlsForm> form;
};

}  // namespace controls_test
