#pragma once
// A platform without a screen, for unit tests: the test chooses the screen size, moves a manual
// clock, sends synthetic input and reads back every window and call the toolkit made.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "toolkit/Platform.h"
#include "toolkit/TimerQueue.h"

namespace tk::headless {

// One drawing call, in the painted window's client coordinates.
struct PaintOp {
    std::string Kind;  // "FillRect", "Line", "Ellipse", "Polygon", "Rectangle", "String", "Text", "Glyph", "Image", "Part"
    Rect Box;
    std::vector<Point> Points;
    TColor Color = 0;  // fill, or pen when there is no fill
    TColor Pen = 0;
    int32_t PenWidth = 0;
    std::string Text;
    TFont Font;
    uint32_t Flags = 0;  // text flags, or the part state of a Part op
    Part PartKind = Part::PushButton;
    GlyphEffect Effect = GlyphEffect::Normal;
    Bitmap Picture;  // an Image op's picture
    std::optional<TColor> Background;
    Rect Clip;
};

class RecordingSurface : public Surface {
public:
    std::vector<PaintOp> Ops;
    void SetClip(const Rect& clip) override { clip_ = clip; }
    void FillRect(const Rect& r, TColor color) override;
    void Line(Point from, Point to, TColor color) override;
    void Ellipse(const Rect& r, TColor pen, int32_t penWidth) override;
    void Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) override;
    void Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) override;
    void String(Point topLeft, const std::string& text, const TFont& font) override;
    // Text and parts are recorded as asked for, not as the toolkit would lay them out.
    void Text(const Rect& box, const std::string& text, const TFont& font, uint32_t flags,
              std::optional<TColor> background) override;
    void Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) override;
    void Image(Point topLeft, const Bitmap& image) override;
    void DrawPart(Part part, uint32_t state, const Rect& r) override;
    FontMetrics MeasureFont(const TFont& font) override;
    int32_t TextWidth(const std::string& text, const TFont& font) override;

private:
    PaintOp& Add(const char* kind);
    Rect clip_;
};

struct WindowState {
    WindowParams Params;
    NativeSink* Sink = nullptr;
    Rect Bounds;
    bool Visible = false;
    std::string Caption;
    std::optional<TColor> ColorKey;
    int Invalidations = 0;
    std::vector<Rect> InvalidatedAreas;  // parts marked, in order; a whole-window mark is not listed
    bool Marked = false;  // waits to be painted by the loop
    int Paints = 0;       // by the loop
    bool Destroyed = false;
};

struct MessageBoxRecord {
    std::string Text, Caption;
    MessageIcon Icon;
};

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(int32_t screenWidth, int32_t screenHeight);
    ~HeadlessPlatform() override;

    // ---- test controls ----
    void SetScreenSize(int32_t width, int32_t height);
    uint64_t Now() const { return now_; }
    // Moves the clock forward; each tick that falls due is dispatched at its moment, as an idle loop
    // would, and so are the paints waiting then.
    void Advance(uint32_t ms);
    // Moves the clock forward with the loop busy: ticks fall due and wait, at most one per timer.
    void AdvanceBusy(uint32_t ms);
    // Ticks, posted events and paints waiting for the loop.
    size_t WaitingEvents() const { return queue_.size() + timers_.WaitingTicks() + (NextPaint() ? 1 : 0); }
    void Post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    // The window system goes away: DispatchEvent reports from now on that no event can come.
    void LoseConnection() { connectionLost_ = true; }
    // Synthetic input, delivered to the window under capture when there is one, as on a real screen.
    void MouseDown(Handle h, Point client, TMouseButton button = TMouseButton::mbLeft, TShiftState shift = 0);
    void MouseUp(Handle h, Point client, TMouseButton button = TMouseButton::mbLeft, TShiftState shift = 0);
    void MouseMove(Handle h, Point client);
    void MouseLeave(Handle h);
    void Click(Handle h, Point client, TMouseButton button = TMouseButton::mbLeft);
    // Sent to the focused window, as a keyboard would.
    void KeyDown(int key, TShiftState shift = 0);
    // Characters typed, sent to the focused window as text after their keys, as a keyboard
    // would: each character's key first (a letter's or digit's code, or Space), then the character.
    void Type(const std::string& utf8);
    void RequestClose(Handle h);
    // Another program takes the pointer: the window that had the capture hears it has lost it.
    void TakeCapture();
    // The window system activates a top-level window: its form may give the focus to a control.
    void Activate(Handle h);
    RecordingSurface Paint(Handle h);

    const WindowState& Window(Handle h) const { return windows_.at(h); }
    Handle Focused() const { return focus_; }
    Handle Captured() const { return capture_; }
    Handle Foreground() const { return foreground_; }
    size_t ActiveTimers() const { return timers_.Running(); }
    // Every platform call, as "Name args", in order.
    std::vector<std::string> Calls;
    std::vector<MessageBoxRecord> MessageBoxes;
    int HelpOpenings = 0;  // how often the program's help was asked for
    HelpOpening HelpAnswer{.Opened = true, .Missing = "", .Cause = ""};
    bool RefuseColorKey = false;
    std::string Clipboard;  // what ClipboardText answers
    FrameExtents DialogFrame;  // the frame of every Dialog window; none by default
    std::string Title;
    // The screen a read of what lies beneath a window sees: the read is cut from it (black off it)
    // and answered as ScreenHow. Reads counts every read.
    Bitmap Screen;
    ScreenReading ScreenHow = ScreenReading::Beneath;
    int Reads = 0;
    // Where each of our windows shows over Screen, in one colour each (screen coordinates). A read
    // sees them there, except those it is given: those it leaves out, or with ThroughWindow sees and
    // marks as theirs.
    struct Shown {
        Rect Area;
        uint32_t Pixel = 0;
    };
    std::map<Handle, std::vector<Shown>> Shows;
    // The system-menu commands each window added, in order: {id, text}.
    std::map<Handle, std::vector<std::pair<int32_t, std::string>>> MenuCommands;
    // The user chooses a command of a window's system menu.
    void ChooseCommand(Handle h, int32_t id) { Live(h).Sink->NativeCommand(id); }

    // ---- Platform ----
    int32_t ScreenWidth() override { return screenWidth_; }
    int32_t ScreenHeight() override { return screenHeight_; }
    void SetApplicationTitle(const std::string& title) override;
    FontMetrics MeasureFont(const TFont& font) override;
    int32_t TextWidth(const std::string& text, const TFont& font) override;
    Handle CreateNativeWindow(const WindowParams& params, NativeSink& sink) override;
    void DestroyNativeWindow(Handle h) override;
    void SetBounds(Handle h, const Rect& bounds) override;
    void SetVisible(Handle h, bool visible) override;
    void SetCaption(Handle h, const std::string& caption) override;
    void Invalidate(Handle h) override;
    void InvalidateRect(Handle h, const Rect& area) override;
    bool SetColorKey(Handle h, TColor key) override;
    void BringToForeground(Handle h) override;
    void SetFocus(Handle h) override;
    void SetCapture(Handle h) override;
    void ReleaseCapture() override;
    Point CursorPos() override { return cursor_; }
    std::string ClipboardText() override { return Clipboard; }
    Point ClientToScreen(Handle h, Point client) override;
    TimerId StartTimer(uint32_t intervalMs, std::function<void()> onTick) override;
    void StopTimer(TimerId id) override;
    bool DispatchEvent(bool wait) override;
    void ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon) override;
    HelpOpening OpenHelp() override;
    void ReadScreenBeneath(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) override;
    void AddSystemMenuCommand(Handle h, int32_t id, const std::string& text) override;

private:
    void Record(std::string call) { Calls.push_back(std::move(call)); }
    void Step(uint32_t ms, bool dispatch);
    // When the next timer falls due, on the manual clock.
    std::optional<uint64_t> NextDue() const;
    // A marked window that is on screen (itself and its parents visible), or 0.
    Handle NextPaint() const;
    // The window that receives mouse input aimed at h, and the point in its coordinates.
    std::pair<Handle, Point> Route(Handle h, Point client);
    WindowState& Live(Handle h);

    int32_t screenWidth_, screenHeight_;
    uint64_t now_ = 0;
    std::map<Handle, WindowState> windows_;
    TimerQueue timers_;
    std::deque<std::function<void()>> queue_;
    bool connectionLost_ = false;
    Handle nextHandle_ = 1;
    Handle focus_ = 0, capture_ = 0, foreground_ = 0;
    Point cursor_;
};

}  // namespace tk::headless
