// The track bar's keys, page clicks and drag, each announcing the stored position.
#include "ToolkitControlsFixture.h"

namespace controls_test {
namespace {

using ToolkitTrackBar = ControlsTest;

// Arrows move by 1 and the page keys by 2, with the result held in 0 to 120: PageUp from 1 would
// give -1 and stops at 0. At an end, a key that leads further out changes nothing and so announces
// nothing.
TEST_F(ToolkitTrackBar, KeysMoveThePositionAndOnlyAChangeIsAnnounced) {
    tk::TTrackBar& track = form->Track();
    // The track bar is third in tab order, so showing the form does not give it the focus.
    track.SetFocus();
    const struct {
        int32_t Start;
        int Key;
        int32_t Expected;
    } cases[] = {
        {60, tk::Key::Left, 59},      {60, tk::Key::Up, 59},       {60, tk::Key::Right, 61},
        {60, tk::Key::Down, 61},      {60, tk::Key::PageUp, 58},   {60, tk::Key::PageDown, 62},
        {60, tk::Key::Home, 0},       {60, tk::Key::End, 120},     {1, tk::Key::PageUp, 0},
        {119, tk::Key::PageDown, 120}, {0, tk::Key::Left, 0},      {0, tk::Key::PageUp, 0},
        {0, tk::Key::Home, 0},        {120, tk::Key::Down, 120},   {120, tk::Key::End, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.Start << " key " << c.Key);
        track.SetPosition(c.Start);
        // Has to follow SetPosition, which announces changes too.
        form->TrackChanges.clear();
        platform.KeyDown(c.Key);
        EXPECT_EQ(track.Position(), c.Expected);
        // The handler reads the position already stored; an unchanged position raises nothing.
        EXPECT_EQ(form->TrackChanges, c.Expected != c.Start ? std::vector<int32_t>{c.Expected} : std::vector<int32_t>{});
    }
}

// A click moves by a page of 2 whatever its distance from the thumb, so 60 becomes 58 at x 20 and
// 62 at x 140. The last two cases start one step from an end and stop there.
TEST_F(ToolkitTrackBar, ClickBesideTheThumbPagesTowardTheClick) {
    tk::TTrackBar& track = form->Track();
    const tk::Handle h = track.GetHandle();
    const struct {
        int32_t Start, X, Expected;
    } cases[] = {
        {60, 20, 58}, {60, 140, 62}, {0, 140, 2}, {120, 3, 118}, {1, 0, 0}, {119, 147, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.Start << " at x " << c.X);
        track.SetPosition(c.Start);
        // A press on the thumb would start a drag instead of a page step, so a case that hits it
        // must stop the test.
        ASSERT_FALSE(track.ThumbRect().Contains({c.X, 7}));
        form->TrackChanges.clear();
        platform.MouseDown(h, {c.X, 7});
        EXPECT_EQ(platform.Captured(), 0u) << "a page click drags nothing";
        platform.MouseUp(h, {c.X, 7});
        EXPECT_EQ(track.Position(), c.Expected);
        EXPECT_EQ(form->TrackChanges, std::vector<int32_t>{c.Expected});
    }
}

TEST_F(ToolkitTrackBar, DraggingTheThumbFollowsThePointerThroughEveryValue) {
    tk::TTrackBar& track = form->Track();
    const tk::Handle h = track.GetHandle();
    // Gripped in the middle, so the pointer's x and the place of the value agree with no offset.
    platform.MouseDown(h, Centre(track.ThumbRect()));
    EXPECT_EQ(platform.Captured(), h);
    std::vector<int32_t> expected;
    for (int32_t v = 1; v <= 120; ++v) {
        platform.MouseMove(h, {track.ValueToX(v), 7});
        // Stops at the first wrong value, as the ones after it would most likely be wrong too.
        ASSERT_EQ(track.Position(), v) << "dragged onto the place of " << v;
        expected.push_back(v);
    }
    // Beyond the ends the thumb stays at the end; the pointer's height does not matter.
    platform.MouseMove(h, {400, 60});
    // Adds one entry, for the jump from 120 to 0. The move to 400 before it adds none, because the
    // position was already 120.
    platform.MouseMove(h, {-300, -20});
    expected.push_back(0);
    platform.MouseUp(h, {-300, -20});
    EXPECT_EQ(platform.Captured(), 0u);
    // Would set 30 if the drag were still going on.
    platform.MouseMove(h, {track.ValueToX(30), 7});
    EXPECT_EQ(track.Position(), 0) << "the drag ends at the release";
    EXPECT_EQ(form->TrackChanges, expected);
}

TEST_F(ToolkitTrackBar, DraggingKeepsTheThumbWhereItWasGrabbed) {
    tk::TTrackBar& track = form->Track();
    const tk::Handle h = track.GetHandle();
    track.SetPosition(60);
    // 4 px right of the centre is still on the thumb, which reaches 5 px to each side.
    const int32_t grab = track.ValueToX(60) + 4;
    ASSERT_TRUE(track.ThumbRect().Contains({grab, 7}));
    platform.MouseDown(h, {grab, 7});
    EXPECT_EQ(track.Position(), 60) << "grabbing off-centre moves nothing";
    // Moves the pointer by the distance between the places of 60 and 90. If the thumb's centre
    // jumped to the pointer, the 4 px of grip would carry the position past 90.
    platform.MouseMove(h, {grab + track.ValueToX(90) - track.ValueToX(60), 7});
    EXPECT_EQ(track.Position(), 90);
    platform.MouseUp(h, {0, 0});
}

// Each case starts from where the one before left the position. The comparison is made after
// clamping: -3 takes it from 120 to 0 and is announced, then -1 also becomes 0 and is not.
TEST_F(ToolkitTrackBar, PositionFromCodeIsClampedAndAnnouncedWhenItChanges) {
    tk::TTrackBar& track = form->Track();
    const struct {
        int32_t Set, Expected;
        bool Raised;
    } cases[] = {{40, 40, true}, {40, 40, false}, {500, 120, true}, {-3, 0, true}, {-1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.Set);
        form->TrackChanges.clear();
        track.SetPosition(c.Set);
        EXPECT_EQ(track.Position(), c.Expected);
        EXPECT_EQ(form->TrackChanges, c.Raised ? std::vector<int32_t>{c.Expected} : std::vector<int32_t>{});
    }
}

TEST_F(ToolkitTrackBar, GeometryFitsTheBoxWithATickBelowTheChannelAtEveryValue) {
    tk::TTrackBar& track = form->Track();
    const tk::Rect client = track.ClientRect();
    for (int32_t end : {0, 120}) {
        track.SetPosition(end);
        const tk::Rect thumb = track.ThumbRect();
        EXPECT_EQ(thumb.Width(), 11);
        EXPECT_GE(thumb.Left, 0) << "thumb at " << end;
        EXPECT_LE(thumb.Right, client.Right) << "thumb at " << end;
        // The thumb's middle pixel marks the value, which is what lets the drag tests aim with
        // ValueToX.
        EXPECT_EQ(Centre(thumb).X, track.ValueToX(end));
    }
    const tk::Rect channel = track.ChannelRect();
    EXPECT_EQ(channel.Left, track.ValueToX(0));
    // Right is exclusive, so the channel's last pixel is the place of the highest value.
    EXPECT_EQ(channel.Right - 1, track.ValueToX(120));
    EXPECT_EQ(channel.Left, 5) << "inset by half the thumb";

    const auto ticks = PartsOf(track, tk::Part::TrackTick);
    // Both ends have a tick, so 0 to 120 makes 121. They are drawn in order of value, which lets
    // the loop use the value as index.
    ASSERT_EQ(ticks.size(), 121u);
    for (int32_t v = 0; v <= 120; ++v) {
        EXPECT_EQ(ticks[v].Box.Left, track.ValueToX(v));
        // The value 0 has no neighbour below it to compare with.
        if (v > 0) {
            EXPECT_GT(track.ValueToX(v), track.ValueToX(v - 1)) << "every value has a place of its own";
        }
        EXPECT_GE(ticks[v].Box.Top, channel.Bottom);
        EXPECT_LE(ticks[v].Box.Bottom, client.Bottom);
    }
    track.SetPosition(50);
    // The thumb drawn and the one that takes the mouse must be the same box, or a press on the
    // visible thumb could page instead of drag.
    EXPECT_EQ(PartsOf(track, tk::Part::TrackThumb).at(0).Box, track.ThumbRect());
    EXPECT_EQ(PartsOf(track, tk::Part::TrackChannel).at(0).Box, channel);

    EXPECT_FALSE(HasFocusRect(track));
    track.SetFocus();
    EXPECT_TRUE(HasFocusRect(track));
}

}  // namespace
}  // namespace controls_test
