/*
 * Simulates a windowing system in memory: drawing becomes a list of PaintOps, windows become map
 * entries, and time is a millisecond counter that Step moves on. Toolkit calls change this state,
 * many leaving a line through Record, and may call back into a window's sink. Posted events,
 * marked windows and timer ticks are delivered by DispatchEvent in that order, one per call.
 * Simulated mouse and key input skips that queue and reaches the sink before the input call
 * returns. A destroyed window keeps its entry without a sink, and Live is the check that tells it
 * from a living one.
 */
#include "HeadlessPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace tk::headless {

namespace {
std::string Str(const Rect& r) {
    return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Width()) + " " +
           std::to_string(r.Height());
}
}  // namespace

// ---- RecordingSurface ----

PaintOp& RecordingSurface::Add(const char* kind) {
    Ops.push_back({});
    Ops.back().Kind = kind;
    // The clip is stored with the operation, so a later clip change leaves earlier entries as they
    // were drawn.
    Ops.back().Clip = clip_;
    return Ops.back();
}

void RecordingSurface::FillRect(const Rect& r, TColor color) {
    PaintOp& op = Add("FillRect");
    op.Box = r;
    op.Color = color;
}

void RecordingSurface::Line(Point from, Point to, TColor color) {
    PaintOp& op = Add("Line");
    op.Points = {from, to};
    op.Color = color;
}

void RecordingSurface::String(Point topLeft, const std::string& text, const TFont& font) {
    PaintOp& op = Add("String");
    // A string has a start but no box of its own, so the corner is stored twice, as an empty
    // rectangle.
    op.Box = {topLeft.X, topLeft.Y, topLeft.X, topLeft.Y};
    op.Text = text;
    op.Font = font;
}

void RecordingSurface::Ellipse(const Rect& r, TColor pen, int32_t penWidth) {
    PaintOp& op = Add("Ellipse");
    op.Box = r;
    op.Pen = pen;
    op.PenWidth = penWidth;
}

void RecordingSurface::Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) {
    PaintOp& op = Add("Polygon");
    op.Points = points;
    op.Color = brush;
    op.Pen = pen;
    op.PenWidth = penWidth;
}

void RecordingSurface::Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) {
    PaintOp& op = Add("Rectangle");
    op.Box = r;
    op.Color = brush;
    op.Pen = pen;
    op.PenWidth = penWidth;
}

void RecordingSurface::Text(const Rect& box, const std::string& text, const TFont& font, uint32_t flags,
                            std::optional<TColor> background) {
    PaintOp& op = Add("Text");
    op.Box = box;
    op.Text = text;
    op.Font = font;
    op.Flags = flags;
    op.Background = background;
}

void RecordingSurface::Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) {
    PaintOp& op = Add("Glyph");
    // Only the size of the image is kept here, not its pixels; Image below keeps the whole
    // picture.
    op.Box = {x, y, x + image.Width, y + image.Height};
    op.Color = transparent;
    op.Effect = effect;
}

void RecordingSurface::Image(Point topLeft, const Bitmap& image) {
    PaintOp& op = Add("Image");
    op.Box = {topLeft.X, topLeft.Y, topLeft.X + image.Width, topLeft.Y + image.Height};
    op.Picture = image;
}

// A fixed, simple metric: 7 pixels a character, the font's height plus 4 a line.
FontMetrics RecordingSurface::MeasureFont(const TFont& font) { return {std::abs(font.Height) + 4, std::abs(font.Height)}; }

// The count is of bytes: "OK" is 14 wide, and so is a single character that UTF-8 encodes in two
// bytes.
int32_t RecordingSurface::TextWidth(const std::string& text, const TFont&) { return int32_t(text.size()) * 7; }

void RecordingSurface::DrawPart(Part part, uint32_t state, const Rect& r) {
    PaintOp& op = Add("Part");
    op.PartKind = part;
    op.Flags = state;
    op.Box = r;
}

// ---- HeadlessPlatform ----

HeadlessPlatform::HeadlessPlatform(int32_t screenWidth, int32_t screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::SetScreenSize(int32_t width, int32_t height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void HeadlessPlatform::SetApplicationTitle(const std::string& title) {
    Title = title;
    Record("SetApplicationTitle " + title);
}

FontMetrics HeadlessPlatform::MeasureFont(const TFont& font) { return RecordingSurface().MeasureFont(font); }

int32_t HeadlessPlatform::TextWidth(const std::string& text, const TFont& font) {
    return RecordingSurface().TextWidth(text, font);
}

// Throws for a handle never created and for one already destroyed, so misuse ends the call at once
// instead of changing a dead window.
WindowState& HeadlessPlatform::Live(Handle h) {
    auto it = windows_.find(h);
    if (it == windows_.end() || it->second.Destroyed) throw std::logic_error("call on a window that does not exist");
    return it->second;
}

Handle HeadlessPlatform::CreateNativeWindow(const WindowParams& params, NativeSink& sink) {
    const Handle h = nextHandle_++;
    WindowState& w = windows_[h];
    w.Params = params;
    // The sink is held by address and not owned, so it must stay alive until DestroyNativeWindow
    // clears the pointer.
    w.Sink = &sink;
    w.Bounds = params.Bounds;
    w.Caption = params.Caption;
    Record("CreateNativeWindow " + std::to_string(h) + " " + Str(params.Bounds));
    return h;
}

void HeadlessPlatform::DestroyNativeWindow(Handle h) {
    WindowState& w = Live(h);
    // The entry is marked rather than erased, because NextPaint and ClientToScreen look up parents
    // with at(), which throws on a missing key. The cleared sink stops later callbacks, and focus
    // and capture are dropped without telling anyone.
    w.Destroyed = true;
    w.Visible = false;
    w.Sink = nullptr;
    if (focus_ == h) focus_ = 0;
    if (capture_ == h) capture_ = 0;
    Record("DestroyNativeWindow " + std::to_string(h));
}

void HeadlessPlatform::SetBounds(Handle h, const Rect& bounds) {
    Live(h).Bounds = bounds;
    Record("SetBounds " + std::to_string(h) + " " + Str(bounds));
}

void HeadlessPlatform::SetVisible(Handle h, bool visible) {
    WindowState& w = Live(h);
    w.Visible = visible;
    // A window coming on screen is painted whole, as after an invalidation.
    if (visible) w.Marked = true;
    Record(std::string("SetVisible ") + std::to_string(h) + (visible ? " 1" : " 0"));
}

void HeadlessPlatform::SetCaption(Handle h, const std::string& caption) { Live(h).Caption = caption; }

void HeadlessPlatform::Invalidate(Handle h) {
    WindowState& w = Live(h);
    // Counts the requests, while Marked merges them: three calls before the next paint give three
    // invalidations and one paint.
    ++w.Invalidations;
    w.Marked = true;
}

Handle HeadlessPlatform::NextPaint() const {
    for (const auto& [h, w] : windows_) {
        if (!w.Marked || w.Destroyed) continue;
        bool onScreen = true;
        // A window is on screen only if it and all its parents are visible. A marked child of a
        // hidden parent is passed over but keeps its mark, so it is painted once the parent is
        // shown.
        for (Handle p = h; p && onScreen; p = windows_.at(p).Params.Parent) onScreen = windows_.at(p).Visible;
        if (onScreen) return h;
    }
    return 0;
}

void HeadlessPlatform::InvalidateRect(Handle h, const Rect& area) {
    WindowState& w = Live(h);
    ++w.Invalidations;
    w.Marked = true;
    w.InvalidatedAreas.push_back(area);
}

bool HeadlessPlatform::SetColorKey(Handle h, TColor key) {
    Record("SetColorKey " + std::to_string(h) + " " + std::to_string(key));
    WindowState& w = Live(h);
    // Only windows that are not children can take a colour key; the attempt has been recorded by
    // now, whatever the answer.
    if (RefuseColorKey || w.Params.Kind == WindowKind::Child) return false;
    w.ColorKey = key;
    return true;
}

void HeadlessPlatform::BringToForeground(Handle h) {
    Live(h);
    foreground_ = h;
    Record("BringToForeground " + std::to_string(h));
}

void HeadlessPlatform::SetFocus(Handle h) {
    if (focus_ == h) return;
    const Handle old = focus_;
    // The new focus is stored before either sink hears of it, so a handler that calls SetFocus for
    // the same window returns at once. The old window is told first, and handle 0 just clears the
    // focus.
    focus_ = h;
    if (old && windows_[old].Sink) windows_[old].Sink->NativeFocusChanged(false);
    if (h && Live(h).Sink) windows_[h].Sink->NativeFocusChanged(true);
}

void HeadlessPlatform::SetCapture(Handle h) {
    const Handle old = capture_;
    capture_ = h;
    // Taking the capture again for the window that holds it raises no loss.
    if (old && old != h && windows_[old].Sink) windows_[old].Sink->NativeCaptureLost();
}

void HeadlessPlatform::TakeCapture() {
    // The loss is posted, so it arrives through DispatchEvent, and it hits whichever window holds
    // the capture at that moment rather than at this call.
    Post([this] {
        const Handle old = capture_;
        capture_ = 0;
        if (old && windows_[old].Sink) windows_[old].Sink->NativeCaptureLost();
    });
}

void HeadlessPlatform::ReleaseCapture() {
    const Handle old = capture_;
    // Cleared before the sink is told. The holder hears of the loss even when it let go itself,
    // which is why TUpDown::MouseUp ends its press before calling this.
    capture_ = 0;
    if (old && windows_[old].Sink) windows_[old].Sink->NativeCaptureLost();
}

Point HeadlessPlatform::ClientToScreen(Handle h, Point client) {
    // Climbs from the window to its outermost parent, adding each offset on the way. Point (1, 2)
    // in a child at (10, 20) becomes (11, 22) in its parent; a parent at (100, 50) makes that
    // (111, 72), plus the frame if it is a dialog.
    for (Handle w = h; w;) {
        const WindowState& s = windows_.at(w);
        // A top-level window's client area starts inside its frame.
        const FrameExtents frame = s.Params.Kind == WindowKind::Dialog ? DialogFrame : FrameExtents{};
        client = {client.X + s.Bounds.Left + frame.Left, client.Y + s.Bounds.Top + frame.Top};
        w = s.Params.Parent;
    }
    return client;
}

TimerId HeadlessPlatform::StartTimer(uint32_t intervalMs, std::function<void()> onTick) {
    const TimerId id = timers_.Start(intervalMs, std::move(onTick), std::chrono::milliseconds(now_));
    Record("StartTimer " + std::to_string(intervalMs) + " ms, id " + std::to_string(id));
    return id;
}

void HeadlessPlatform::StopTimer(TimerId id) {
    timers_.Stop(id);
    Record("StopTimer " + std::to_string(id));
}

std::optional<uint64_t> HeadlessPlatform::NextDue() const {
    const auto due = timers_.NextDue();
    if (!due) return std::nullopt;
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(*due).count());
}

void HeadlessPlatform::Step(uint32_t ms, bool dispatch) {
    const uint64_t end = now_ + ms;
    for (;;) {
        const std::optional<uint64_t> due = NextDue();
        // Stops at each due time up to and including the end. From 1000 with 50 ms to go, a timer
        // due at 1030 is queued with the clock at 1030, and one due at 1060 is left. The loop ends
        // only because QueueDue moves the due time on, even for a timer whose tick still waits.
        if (!due || *due > end) break;
        now_ = *due;
        timers_.QueueDue(std::chrono::milliseconds(now_));
        // Handlers run while the clock stands at their tick's due time, so a timer they start
        // counts from there and can still fall due within this same step.
        if (dispatch)
            while (DispatchEvent(false)) {
            }
    }
    now_ = end;
}

void HeadlessPlatform::Advance(uint32_t ms) { Step(ms, true); }
void HeadlessPlatform::AdvanceBusy(uint32_t ms) { Step(ms, false); }

bool HeadlessPlatform::DispatchEvent(bool wait) {
    if (connectionLost_) return false;
    // Input and other posted events go first; paints wait behind them but go before a due tick.
    if (queue_.empty()) {
        if (const Handle h = NextPaint()) {
            WindowState& w = windows_.at(h);
            // Unmarked before painting, so an Invalidate made during the paint asks for another
            // one instead of being lost.
            w.Marked = false;
            ++w.Paints;
            RecordingSurface surface;
            w.Sink->NativePaint(surface);
            return true;
        }
    }
    if (queue_.empty() && !timers_.WaitingTicks() && wait) {
        // Nothing waits: let the clock run to the next tick, as the real loop would sleep until then.
        const std::optional<uint64_t> due = NextDue();
        if (!due) throw std::logic_error("the loop would wait for ever");
        // Without dispatching, the step only queues the tick; the DispatchTick below then runs it,
        // so one call still delivers one event.
        Step(uint32_t(*due - now_), false);
    }
    if (queue_.empty()) return timers_.DispatchTick();
    // Taken off the queue before it runs, so an event that posts others or dispatches in a nested
    // loop is not run twice.
    auto event = std::move(queue_.front());
    queue_.pop_front();
    event();
    return true;
}

std::pair<Handle, Point> HeadlessPlatform::Route(Handle h, Point client) {
    Live(h);
    // With no capture, or with the capture on this very window, the input stays where it was
    // aimed.
    if (!capture_ || capture_ == h) return {h, client};
    const Point screen = ClientToScreen(h, client);
    const Point origin = ClientToScreen(capture_, {0, 0});
    // The point is re-expressed from the capturing window's corner and may lie outside it: screen
    // (130, 45) against a corner at (100, 50) gives (30, -5).
    return {capture_, {screen.X - origin.X, screen.Y - origin.Y}};
}

void HeadlessPlatform::MouseDown(Handle h, Point client, TMouseButton button, TShiftState shift) {
    // Stored in screen coordinates before the sink is called, so the pointer is already in place
    // while the press is handled.
    cursor_ = ClientToScreen(h, client);
    auto [target, p] = Route(h, client);
    windows_.at(target).Sink->NativeMouseDown(button, shift, p);
}

void HeadlessPlatform::MouseUp(Handle h, Point client, TMouseButton button, TShiftState shift) {
    cursor_ = ClientToScreen(h, client);
    auto [target, p] = Route(h, client);
    if (NativeSink* sink = windows_.at(target).Sink) sink->NativeMouseUp(button, shift, p);
}

void HeadlessPlatform::MouseMove(Handle h, Point client) {
    cursor_ = ClientToScreen(h, client);
    auto [target, p] = Route(h, client);
    // Moves carry no button or modifier flags, so a control must know from its own state that it
    // is being dragged.
    windows_.at(target).Sink->NativeMouseMove(0, p);
}

void HeadlessPlatform::MouseLeave(Handle h) { Live(h).Sink->NativeMouseLeave(); }

void HeadlessPlatform::Click(Handle h, Point client, TMouseButton button) {
    MouseDown(h, client, button);
    MouseUp(h, client, button);
}

void HeadlessPlatform::KeyDown(int key, TShiftState shift) {
    if (focus_) Live(focus_).Sink->NativeKeyDown(key, shift);
}

void HeadlessPlatform::Type(const std::string& utf8) {
    for (size_t at = 0; at < utf8.size();) {
        // Takes one whole UTF-8 character: bytes of the form 10xxxxxx continue the one before, so
        // a two-byte character moves on by two.
        size_t end = at + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
        const unsigned char c = static_cast<unsigned char>(utf8[at]);
        // Letters, digits and the space have a key: 'a' and 'A' both give 'A', the capital with
        // ssShift. Anything else gives 0 and arrives as text alone.
        const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ? c : 0;
        // The character goes to the window its key went to, even when that key moved the focus.
        const Handle to = focus_;
        // Without a focused window the rest of the text is dropped.
        if (!to) return;
        if (key) Live(to).Sink->NativeKeyDown(key, c >= 'A' && c <= 'Z' ? TShiftState(ssShift) : 0);
        Live(to).Sink->NativeText(utf8.substr(at, end - at));
        at = end;
    }
}

void HeadlessPlatform::RequestClose(Handle h) { Live(h).Sink->NativeCloseRequest(); }

void HeadlessPlatform::Activate(Handle h) {
    // A sink that answers true leaves the focus as it is now; otherwise the window itself takes
    // it.
    if (!Live(h).Sink->NativeActivated()) SetFocus(h);
}

RecordingSurface HeadlessPlatform::Paint(Handle h) {
    // Paints on demand, even a hidden or unmarked window, and leaves its mark and its paint count
    // untouched.
    RecordingSurface surface;
    Live(h).Sink->NativePaint(surface);
    return surface;
}

void HeadlessPlatform::ShowMessageBox(Handle, const std::string& text, const std::string& caption, MessageIcon icon) {
    // Returns at once without a nested loop; the owner window is not looked at.
    MessageBoxes.push_back({text, caption, icon});
    Record("ShowMessageBox " + caption + ": " + text);
}

HelpOpening HeadlessPlatform::OpenHelp() {
    Record("OpenHelp");
    ++HelpOpenings;
    return HelpAnswer;
}


void HeadlessPlatform::ReadScreenBeneath(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) {
    // Looks each handle up only to throw on a dead one, before anything is counted or written.
    for (const Handle h : ours) Live(h);
    ++Reads;
    Record("ReadScreenBeneath " + std::to_string(area.Left) + "," + std::to_string(area.Top) + "," +
           std::to_string(area.Width()) + "x" + std::to_string(area.Height()));
    picture.How = ScreenHow;
    picture.Ours.clear();
    const bool none = ScreenHow == ScreenReading::Unreadable || area.IsEmpty();
    picture.Pixels.Width = none ? 0 : area.Width();
    picture.Pixels.Height = none ? 0 : area.Height();
    picture.Pixels.Pixels.assign(size_t(picture.Pixels.Width) * size_t(picture.Pixels.Height), 0);
    if (none) return;
    for (int32_t y = 0; y < area.Height(); ++y)
        for (int32_t x = 0; x < area.Width(); ++x) {
            // The area may hang over the screen's edge: with Left at -5, the first five columns
            // keep the 0 they were filled with.
            const int32_t sx = area.Left + x, sy = area.Top + y;
            if (sx >= 0 && sy >= 0 && sx < Screen.Width && sy < Screen.Height)
                picture.Pixels.Pixels[size_t(y) * size_t(area.Width()) + size_t(x)] = Screen.At(sx, sy);
        }
    const bool through = ScreenHow == ScreenReading::ThroughWindow;
    // One owner number per pixel: 0 for the screen and other windows, otherwise the window's place
    // in the list plus one.
    if (through) picture.Ours.assign(picture.Pixels.Pixels.size(), 0);
    auto draw = [&](const std::vector<Shown>& parts, uint8_t owner) {
        for (const Shown& part : parts) {
            const Rect r = part.Area.Intersect(area);
            for (int32_t y = r.Top; y < r.Bottom; ++y)
                for (int32_t x = r.Left; x < r.Right; ++x) {
                    // The row and column count from the area's corner: in an area 20 wide, the
                    // pixel one down and two across is at 22.
                    const size_t i = size_t(y - area.Top) * size_t(area.Width()) + size_t(x - area.Left);
                    picture.Pixels.Pixels[i] = part.Pixel;
                    if (through) picture.Ours[i] = owner;
                }
        }
    };
    // Other windows go down first, so that ours cover them. Ours are drawn only when reading
    // through the window; otherwise the picture shows what lies beneath as if they were not there.
    for (const auto& [h, parts] : Shows)
        if (std::find(ours.begin(), ours.end(), h) == ours.end()) draw(parts, 0);
    // The last listed first, so that the first listed's pixels lie over the others'.
    if (through)
        for (size_t owner = ours.size(); owner-- > 0;)
            if (const auto shown = Shows.find(ours[owner]); shown != Shows.end()) draw(shown->second, uint8_t(owner + 1));
}

void HeadlessPlatform::AddSystemMenuCommand(Handle h, int32_t id, const std::string& text) {
    // Checked first, since the lookup below would create an entry for any handle.
    Live(h);
    MenuCommands[h].emplace_back(id, text);
}

}  // namespace tk::headless
