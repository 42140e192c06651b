// The toolkit's shared text layout and classic look, which every platform draws through.
#include <gtest/gtest.h>

#include "Printers.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/Control.h"
#include "toolkit/TextLayout.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

// The headless metric: 7 pixels a character, lines of the font's height plus 4 (16 for this font).
class SharedDrawing : public testing::Test {
protected:
    void SetUp() override { tk::SetPlatform(&platform); }
    // The platform is a member of the fixture and dies with it, so the global pointer is cleared
    // first and no later test can reach a destroyed object.
    void TearDown() override { tk::SetPlatform(nullptr); }
    tk::headless::HeadlessPlatform platform{800, 600};
    tk::TFont font;
};

TEST_F(SharedDrawing, LinesBreakAtBlanksToFitTheWidth) {
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Set sizes and colours", 0, {"Set sizes and colours"}},
        {"Set sizes and colours", 147, {"Set sizes and colours"}},  // exactly fits
        {"Set sizes and colours", 146, {"Set sizes and", "colours"}},
        {"Set sizes and colours", 70, {"Set sizes", "and", "colours"}},
        {"Outermost circle", 35, {"Outermost", "circle"}},  // a long word stands alone, unbroken
        {"one\ntwo three", 0, {"one", "two three"}},
        {"one\r\ntwo", 0, {"one", "two"}},
        {"", 50, {""}},
    };
    // The text has 21 characters, so it needs 21 * 7 = 147 pixels and breaks at 146. At 70, "Set
    // sizes" takes 63 and fits, but adding "and" would need 91. A width of 0 means no wrapping, so
    // lines then end at line feeds alone, and the blank at a break belongs to neither line.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.width);
        EXPECT_EQ(tk::BreakLines(platform, c.text, font, c.width), c.lines);
        const tk::Point size = tk::MeasureText(platform, c.text, font, c.width);
        // Even empty text counts as one line and measures 16 high.
        EXPECT_EQ(size.Y, 16 * int32_t(c.lines.size()));
    }
}

TEST_F(SharedDrawing, LinesArePlacedByTheAlignmentFlags) {
    const tk::Rect box{10, 20, 110, 60};  // 100 x 40; "Help" is 28 wide, 16 high
    struct Case {
        uint32_t flags;
        tk::Point at;
    } cases[] = {
        {tk::tfLeft, {10, 20}},
        {tk::tfRight, {82, 20}},
        {tk::tfCenter, {46, 20}},
        {tk::tfCenter | tk::tfSingleLine | tk::tfVCenter, {46, 32}},
        {tk::tfVCenter, {10, 20}},  // centring needs a single line
    };
    // The spare space decides the place: right is 110 - 28 = 82, centre is 10 + (100 - 28) / 2 =
    // 46, and vertical centre is 20 + (40 - 16) / 2 = 32.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const auto lines = tk::LayoutText(platform, box, "Help", font, c.flags);
        // Must be an ASSERT, since the next line reads the first element.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].TopLeft, c.at);
    }
    const auto wrapped = tk::LayoutText(platform, {0, 0, 70, 100}, "Set sizes and colours", font, tk::tfWordBreak | tk::tfRight);
    ASSERT_EQ(wrapped.size(), 3u);
    // The third line is "colours", 7 * 7 = 49 wide, and it starts below two lines of 16.
    EXPECT_EQ(wrapped[2].TopLeft, (tk::Point{70 - 49, 32})) << "each line aligned by its own width";
}

TEST_F(SharedDrawing, EveryClassicPartStaysInsideItsRectangle) {
    // Lies away from the origin, so a part that ignored the rectangle's position would draw
    // outside it.
    const tk::Rect r{5, 7, 5 + 17, 7 + 19};
    // Relies on FocusRect being the last enumerator: a part added after it would not be tested.
    for (int part = 0; part <= int(tk::Part::FocusRect); ++part)
        for (uint32_t state : {uint32_t(tk::psNormal), uint32_t(tk::psPressed), uint32_t(tk::psChecked)}) {
            SCOPED_TRACE(testing::Message() << "part " << part << ", state " << state);
            tk::headless::RecordingSurface surface;
            tk::DrawClassicPart(surface, tk::Part(part), state, r);
            // With nothing drawn, the loop below would pass without checking anything.
            ASSERT_FALSE(surface.Ops.empty());
            for (const auto& op : surface.Ops) {
                std::vector<tk::Point> corners = op.Points;
                // Lines and polygons record their points, other operations a box. A box's right
                // and bottom edges are exclusive, so its last pixel is one less on both axes.
                if (op.Kind != "Line" && op.Kind != "Polygon")
                    corners = {{op.Box.Left, op.Box.Top}, {op.Box.Right - 1, op.Box.Bottom - 1}};
                for (tk::Point p : corners) EXPECT_TRUE(r.Contains(p)) << op.Kind << " at " << p.X << ", " << p.Y;
            }
        }
}

TEST_F(SharedDrawing, FocusRectangleIsEveryOtherPixelOfItsEdge) {
    tk::headless::RecordingSurface surface;
    tk::DrawClassicPart(surface, tk::Part::FocusRect, tk::psNormal, {0, 0, 6, 4});
    std::vector<tk::Point> dots;
    for (const auto& op : surface.Ops) {
        // One operation for each dot is required, because the comparison below takes a box's top
        // left corner as the whole dot.
        ASSERT_EQ(op.Box.Width() * op.Box.Height(), 1);
        dots.push_back({op.Box.Left, op.Box.Top});
    }
    // The edge of 6 x 4 has 16 pixels; the dots are those whose coordinates add up to an even number.
    const std::vector<tk::Point> expected{{0, 0}, {2, 0}, {4, 0}, {1, 3}, {3, 3}, {5, 3}, {5, 1}, {0, 2}};
    // Equal counts together with finding each expected dot make the two sets the same, whatever
    // order the edge is drawn in.
    EXPECT_EQ(dots.size(), expected.size());
    for (tk::Point p : expected) EXPECT_NE(std::find(dots.begin(), dots.end(), p), dots.end()) << p.X << ", " << p.Y;
}

}  // namespace
