// The radio group raises its click only when the selection changes, however it changes.
#include "ToolkitControlsFixture.h"

namespace controls_test {
namespace {

using ToolkitRadioGroup = ControlsTest;

// Every case starts from index 1, so an expected 1 without a click means either that nothing
// changed or that the index was refused. With three items, 3, -2 and 100 are refused and leave the
// selection alone, while -1 is accepted: it clears the selection and counts as a change.
TEST_F(ToolkitRadioGroup, ItemIndexFromCodeRaisesOnlyOnAChangeAndIgnoresIndexesOfNoItem) {
    tk::TRadioGroup& group = form->Group();
    const struct {
        int32_t Set, Expected;
        bool Raised;
    } cases[] = {
        {1, 1, false}, {0, 0, true}, {2, 2, true}, {-1, -1, true},
        {3, 1, false}, {-2, 1, false}, {100, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.Set);
        // This reset can raise a click of its own when the previous case left another row
        // selected, so the record is cleared after it, not before.
        group.SetItemIndex(1);
        form->GroupClicks.clear();
        group.SetItemIndex(c.Set);
        EXPECT_EQ(group.ItemIndex(), c.Expected);
        // The handler reads the selection already stored.
        EXPECT_EQ(form->GroupClicks, c.Raised ? std::vector<int32_t>{c.Expected} : std::vector<int32_t>{});
    }
}

// Two calls with the same index must leave one recorded click: the first changes the selection,
// the second finds it already there. The assertion on the handle comes first because the case
// means nothing once the window exists.
TEST_F(ToolkitRadioGroup, ItemIndexFromCodeRaisesAlsoBeforeTheWindowExists) {
    ControlsForm hidden(platform);
    ASSERT_FALSE(hidden.Group().HandleAllocated());
    hidden.Group().SetItemIndex(0);
    hidden.Group().SetItemIndex(0);
    EXPECT_EQ(hidden.GroupClicks, std::vector<int32_t>{0});
}

// Selection and focus are judged apart. A left click on the row already selected, or on the frame
// at (2, 3), takes the focus without a click event, while the right button does neither. The point
// at x 40, one pixel below the top of row 2, shows that a row reacts beyond the centre of its
// rectangle.
TEST_F(ToolkitRadioGroup, LeftClickOnARowSelectsItAndFocusesTheGroup) {
    tk::TRadioGroup& group = form->Group();
    const tk::Handle h = group.GetHandle();
    const struct {
        const char* Name;
        tk::TMouseButton Button;
        tk::Point At;
        int32_t Expected;
        bool Raised, Focused;
    } cases[] = {
        {"first row", tk::TMouseButton::mbLeft, Centre(group.ItemRect(0)), 0, true, true},
        {"selected row", tk::TMouseButton::mbLeft, Centre(group.ItemRect(1)), 1, false, true},
        {"last row's text", tk::TMouseButton::mbLeft, {40, group.ItemRect(2).Top + 1}, 2, true, true},
        {"right button", tk::TMouseButton::mbRight, Centre(group.ItemRect(0)), 1, false, false},
        {"frame, no row", tk::TMouseButton::mbLeft, {2, 3}, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        group.SetItemIndex(1);
        // The focus is moved away before each click; otherwise the right button case would find it
        // still on the group from the case before.
        form->UpDown().SetFocus();
        form->GroupClicks.clear();
        platform.Click(h, c.At, c.Button);
        EXPECT_EQ(group.ItemIndex(), c.Expected);
        EXPECT_EQ(form->GroupClicks, c.Raised ? std::vector<int32_t>{c.Expected} : std::vector<int32_t>{});
        EXPECT_EQ(platform.Focused() == h, c.Focused);
    }
}

// Steps wrap over three items: Down from 2 gives 0, and Up from 0 gives 2. No selection is a case
// of its own: Up from -1 must give 2, where plain wrapping arithmetic, (-1 - 1 + 3) % 3, would
// give 1.
TEST_F(ToolkitRadioGroup, ArrowKeysStepThroughTheItemsAndWrapAround) {
    tk::TRadioGroup& group = form->Group();
    // KeyDown is given no window, so the group has to hold the focus before the keys are sent.
    group.SetFocus();
    const struct {
        int32_t Start;
        int Key;
        int32_t Expected;
    } cases[] = {
        {1, tk::Key::Down, 2},  {1, tk::Key::Right, 2}, {1, tk::Key::Up, 0},  {1, tk::Key::Left, 0},
        {2, tk::Key::Down, 0},  {2, tk::Key::Right, 0}, {0, tk::Key::Up, 2},  {0, tk::Key::Left, 2},
        {-1, tk::Key::Down, 0}, {-1, tk::Key::Up, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.Start << " key " << c.Key);
        group.SetItemIndex(c.Start);
        form->GroupClicks.clear();
        platform.KeyDown(c.Key);
        EXPECT_EQ(group.ItemIndex(), c.Expected);
        // Each case ends on a different row from its start, so exactly one click is due, carrying
        // the new index.
        EXPECT_EQ(form->GroupClicks, std::vector<int32_t>{c.Expected});
    }
}

TEST_F(ToolkitRadioGroup, RowsShareTheHeightBelowTheTopMarginEvenly) {
    tk::TRadioGroup& group = form->Group();
    const struct {
        std::vector<std::string> Items;
        int32_t Height;
    } cases[] = {
        {{"Slow", "Medium", "Fast"}, 101},
        {{"Horizontal", "Vertical"}, 77},
        {{"Show", "Hide"}, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Items.size() << " items in " << c.Height);
        group.SetItems(c.Items);
        group.SetHeight(c.Height);
        // Read after the items and height are set, so the frame belongs to the layout being
        // checked; at(0) throws if no frame was painted.
        const int32_t frameTop = PartsOf(group, tk::Part::GroupFrame).at(0).Box.Top;
        const int32_t rows = int32_t(c.Items.size());
        const int32_t rowHeight = group.ItemRect(0).Height();
        EXPECT_GT(group.ItemRect(0).Top, frameTop);
        EXPECT_LE(group.ItemRect(rows - 1).Bottom, c.Height);
        // The rows reach down to the frame's bottom margin, not short of it.
        EXPECT_LE(c.Height - group.ItemRect(rows - 1).Bottom, 6);
        for (int32_t i = 0; i < rows; ++i) {
            EXPECT_EQ(group.ItemRect(i).Height(), rowHeight);
            EXPECT_GT(group.ItemRect(i).Left, 0);
            EXPECT_LT(group.ItemRect(i).Right, group.Width());
            if (i > 0) {
                // Exact equality rules out both a gap and an overlap between neighbouring rows.
                EXPECT_EQ(group.ItemRect(i).Top, group.ItemRect(i - 1).Bottom);
            }
        }
        // An index just past either end yields the default rectangle, not a row extrapolated
        // beyond the group.
        EXPECT_EQ(group.ItemRect(rows), tk::Rect{});
        EXPECT_EQ(group.ItemRect(-1), tk::Rect{});
    }
}

TEST_F(ToolkitRadioGroup, PaintsFrameCaptionItemsSelectionAndFocus) {
    tk::TRadioGroup& group = form->Group();
    group.SetItemIndex(2);
    const auto frames = PartsOf(group, tk::Part::GroupFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Box.Bottom, group.Height());

    const auto marks = PartsOf(group, tk::Part::RadioButton);
    ASSERT_EQ(marks.size(), 3u);
    const auto texts = OpsOf(group, "Text");
    // One caption and three items make four texts, so the text of item i is texts[i + 1] from here
    // on.
    ASSERT_EQ(texts.size(), 4u);
    // The caption comes first, on the frame's top edge, over an opaque face-coloured background.
    EXPECT_EQ(texts[0].Text, "Speed");
    EXPECT_EQ(texts[0].Background, std::optional<tk::TColor>(tk::clBtnFace));
    // The caption's box has to straddle the frame's top edge, starting at or above it and ending
    // below it.
    EXPECT_LE(texts[0].Box.Top, frames[0].Box.Top);
    EXPECT_GT(texts[0].Box.Bottom, frames[0].Box.Top);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(group.Items()[i]);
        const tk::Rect row = group.ItemRect(i);
        // Masked to the checked bit, so other state flags on the mark do not affect the
        // comparison.
        EXPECT_EQ(marks[i].Flags & tk::psChecked, i == 2 ? tk::psChecked : 0u);
        EXPECT_TRUE(row.Contains({marks[i].Box.Left, marks[i].Box.Top}));
        EXPECT_EQ(texts[i + 1].Text, group.Items()[i]);
        EXPECT_EQ(texts[i + 1].Font, group.Font());
        EXPECT_GE(texts[i + 1].Box.Left, marks[i].Box.Right) << "text beside its mark";
        EXPECT_FALSE(texts[i + 1].Background.has_value());
    }

    group.SetFocus();
    const auto focus = PartsOf(group, tk::Part::FocusRect);
    ASSERT_EQ(focus.size(), 1u);
    const tk::Rect selected = group.ItemRect(2);
    EXPECT_GE(focus[0].Box.Top, selected.Top);
    EXPECT_LE(focus[0].Box.Bottom, selected.Bottom);
    // texts[3] belongs to the selected row 2. Its left edge must fall inside the focus rectangle,
    // which therefore surrounds the start of the text.
    EXPECT_LT(focus[0].Box.Left, texts[3].Box.Left);
    EXPECT_GT(focus[0].Box.Right, texts[3].Box.Left);
    form->UpDown().SetFocus();
    EXPECT_FALSE(HasFocusRect(group));

    group.SetCaption("");
    EXPECT_EQ(OpsOf(group, "Text").size(), 3u) << "no caption, no caption text";
}

}  // namespace
}  // namespace controls_test
