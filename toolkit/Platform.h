#pragma once
// The narrow interface between the toolkit and whatever realises its windows. It names
// capabilities, not any one system's calls: each platform maps them to its own services.
//
// The loop and timer contract every platform keeps (tests/unit/PlatformContractTest.cpp checks it
// against each platform):
// - A timer ticks every Interval milliseconds, the first tick one interval after StartTimer;
//   intervals below MinTimerIntervalMs are raised to it.
// - At most one tick of a timer waits at a time: ticks that fall due while the loop is busy
//   are not made up. StopTimer also drops a tick that is already waiting; a stopped timer's
//   id is never handed out again.
// - Ticks, input and close requests are events of the one loop, dispatched one at a time by
//   DispatchEvent, never while a handler runs (a modal message box runs a nested loop).
// - Painting is deferred: Invalidate only marks a window (or part of it); a marked window is
//   painted by a later DispatchEvent, once however often it was marked, and before
//   DispatchEvent(false) reports that nothing waits, so a burst of changes paints once. Paints
//   come after waiting input and before a tick that is due. A hidden window is not painted; showing it marks it. A paint covers the bounding box
//   of what was marked, through a back buffer of at most PaintBandRows rows at a time, so its
//   memory does not grow with the window.
// - DispatchEvent(false) dispatches one waiting event and returns true, or returns false at
//   once when none waits. DispatchEvent(true) waits until an event comes, dispatches it and
//   returns true; it returns false only when no event can ever come again (the connection to
//   the window system is gone), and from then on at every call, so the loop ends.
// - Losing the mouse capture is reported to the window that had it as NativeCaptureLost, whether
//   ReleaseCapture or another window's SetCapture took it; taking it again reports nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Font.h"
#include "HelpOpening.h"
#include "Types.h"

namespace tk {

using Handle = std::uintptr_t;  // 0: no native window
using TimerId = std::uintptr_t; // 0: no timer

constexpr uint32_t MinTimerIntervalMs = 10;
// The height of the band a window is painted in at a time (see the contract above).
constexpr int32_t PaintBandRows = 64;
// The rows of the band buffer that painting box needs.
inline int32_t BandRows(const Rect& box) { return std::min(box.Height(), PaintBandRows); }
// Calls paint for each band of box, top to bottom: the full width, at most PaintBandRows rows.
void ForEachBand(const Rect& box, const std::function<void(const Rect& band)>& paint);

// Parts of the system's own control look. The toolkit draws them in the classic 3-D look
// (ClassicLook.h); a platform may draw them in its own theme instead.
enum class Part {
    PushButton,    // face and frame of a push button
    ToolButton,    // face and frame of an arrow button
    RadioButton,   // the round check mark of one radio item
    GroupFrame,    // etched frame of a radio group (caption drawn separately)
    TrackChannel,  // the track bar's groove
    TrackThumb,    // the track bar's thumb, pointing down
    TrackTick,     // one tick mark (the rectangle is the mark itself)
    SpinUp,        // upper arrow button of an up/down control
    SpinDown,      // lower arrow button
    RaisedBevel,   // one-pixel raised panel edge
    FocusRect,     // the dotted keyboard-focus rectangle
    CheckBox,      // the square check mark of a check box
    EditField,     // frame and field of a text entry
};

// psDefault: a push button that Enter presses. psDisabled: a text entry that takes no input.
enum PartState : uint32_t { psNormal = 0, psPressed = 2, psChecked = 8, psDefault = 16, psDisabled = 32 };

enum TextFlag : uint32_t {
    tfLeft = 0, tfRight = 1, tfCenter = 2,  // horizontal alignment
    tfWordBreak = 4,                        // break at blanks to fit the width
    tfSingleLine = 8,
    tfVCenter = 16,                         // with tfSingleLine
};

enum class GlyphEffect { Normal, Highlight, Shadow };
// A glyph's pixel in the arrow buttons' hover or pressed look: brightened a quarter of the way to
// white, or darkened by a quarter. Each channel alike, so 0x00RRGGBB and 0x00BBGGRR both work.
uint32_t ApplyEffect(uint32_t pixel, GlyphEffect effect);

// Height of a line of text and the part of it above the baseline, in pixels.
struct FontMetrics {
    int32_t Height = 0;
    int32_t Ascent = 0;
};

// Text measured in the fonts of whatever draws it.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual FontMetrics MeasureFont(const TFont& font) = 0;
    // Width of one line of text, without wrapping.
    virtual int32_t TextWidth(const std::string& text, const TFont& font) = 0;
};

// Painting on one native window. Coordinates are the window's client coordinates. Text is laid out
// in the surface's own measure.
class Surface : public TextMeasure {
public:
    // Every later primitive is clipped to this rectangle (client coordinates).
    virtual void SetClip(const Rect& clip) = 0;
    virtual void FillRect(const Rect& r, TColor color) = 0;
    // A one-pixel line from one point to the other, both ends included.
    virtual void Line(Point from, Point to, TColor color) = 0;
    // Ellipse inscribed in r, outlined with a solid pen, inside not filled.
    virtual void Ellipse(const Rect& r, TColor pen, int32_t penWidth) = 0;
    // Closed polygon filled with brush and outlined with a solid pen.
    virtual void Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) = 0;
    // Rectangle outlined with a solid pen and filled with brush.
    virtual void Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) = 0;
    // One line of text in the font's colour, its top-left corner at the point; no background.
    virtual void String(Point topLeft, const std::string& text, const TFont& font) = 0;
    // Pixels equal to transparent are left undrawn.
    virtual void Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) = 0;
    // A picture copied as it is, every pixel drawn: a photograph, where a glyph's run-by-run drawing
    // would cost a request per pixel.
    virtual void Image(Point topLeft, const Bitmap& image) = 0;

    // Text inside box, laid out by the toolkit's rules (TextLayout.h); background drawn only when given.
    virtual void Text(const Rect& box, const std::string& text, const TFont& font, uint32_t textFlags,
                      std::optional<TColor> background);
    // A part of a control in the classic look; a platform with a theme of its own draws it instead.
    virtual void DrawPart(Part part, uint32_t state, const Rect& r);
};

enum class WindowKind {
    Borderless,   // top-level, no caption or frame
    Dialog,       // top-level, single fixed frame, caption, system menu and minimise box
    Child,        // child window inside its parent's client area
};

struct WindowParams {
    WindowKind Kind = WindowKind::Child;
    Handle Parent = 0;
    std::string Caption;
    Rect Bounds;        // Left/Top: outer corner (top-level) or parent-client position; size: client size
    bool TabStop = false;
};

// The thickness of a top-level window's frame on each side; zero where there is none.
struct FrameExtents {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// What a native window reports back to the control that owns it.
class NativeSink {
public:
    virtual ~NativeSink() = default;
    virtual void NativePaint(Surface& surface) = 0;
    virtual void NativeMouseDown(TMouseButton button, TShiftState shift, Point client) = 0;
    virtual void NativeMouseUp(TMouseButton button, TShiftState shift, Point client) = 0;
    virtual void NativeMouseMove(TShiftState shift, Point client) = 0;
    virtual void NativeMouseLeave() = 0;
    // Returns true when the key was used.
    virtual bool NativeKeyDown(int key, TShiftState shift) = 0;
    // Characters typed, as UTF-8, after the key that typed them (whether that key was used or not):
    // never control characters, nor what a key typed with Ctrl or Alt held (on Windows AltGr, which
    // is Ctrl and Alt together, types characters).
    virtual void NativeText(const std::string& utf8) = 0;
    virtual void NativeFocusChanged(bool focused) = 0;
    virtual void NativeCaptureLost() = 0;
    virtual void NativeCloseRequest() = 0;
    // The user moved a top-level window; Left/Top are the outer corner.
    virtual void NativeMoved(Point outerTopLeft) = 0;
    // A top-level window became the active one. Returns true when it gave the keyboard focus to
    // one of its controls itself, so the platform leaves the focus alone.
    virtual bool NativeActivated() = 0;
    // The user chose a command the window added to its system menu.
    virtual void NativeCommand(int32_t id) = 0;
};

enum class MessageIcon { Error };

// How a picture of the screen beneath our windows was read.
enum class ScreenReading {
    Beneath,        // what lies beneath our windows, none of their pixels in it
    ThroughWindow,  // some of our windows' pixels could not be left out: they are marked in Ours
    Unreadable,     // other programs' pixels cannot be read on this system (a Wayland session)
};

struct ScreenPicture {
    // A pixel in Ours that no window of ours covers, yet not read from beneath either: a window
    // beneath that has not yet drawn what our window hid.
    static constexpr uint8_t Unsettled = 255;

    ScreenReading How = ScreenReading::Unreadable;
    Bitmap Pixels;  // the area asked for, pixel for pixel; none when Unreadable
    // With ThroughWindow, one per pixel: 0 where the pixel is the scene's, else the window of ours
    // whose pixel it is, as its place in the list the read was given counted from 1 (or Unsettled).
    std::vector<uint8_t> Ours;
};

// Measuring text (TextMeasure) is measuring it in the fonts the platform's surfaces draw with.
class Platform : public TextMeasure {
public:
    // The primary monitor's size in pixels, read afresh at every call.
    virtual int32_t ScreenWidth() = 0;
    virtual int32_t ScreenHeight() = 0;
    // The name under which the system presents the running program.
    virtual void SetApplicationTitle(const std::string& title) = 0;

    // Windows are created hidden.
    virtual Handle CreateNativeWindow(const WindowParams& params, NativeSink& sink) = 0;
    virtual void DestroyNativeWindow(Handle h) = 0;
    virtual void SetBounds(Handle h, const Rect& bounds) = 0;
    virtual void SetVisible(Handle h, bool visible) = 0;
    virtual void SetCaption(Handle h, const std::string& caption) = 0;
    virtual void Invalidate(Handle h) = 0;
    // Marks only part of a window (client coordinates) for painting.
    virtual void InvalidateRect(Handle h, const Rect& area) = 0;
    // Makes a top-level window's white pixels, its child windows' included, see-through and
    // click-through, before it is first shown. False when the platform could not.
    virtual bool SetColorKey(Handle h, TColor key) = 0;
    // Brings a top-level window in front of the application's others and makes it the foreground window.
    virtual void BringToForeground(Handle h) = 0;
    virtual void SetFocus(Handle h) = 0;
    virtual void SetCapture(Handle h) = 0;
    virtual void ReleaseCapture() = 0;
    virtual Point CursorPos() = 0;
    virtual Point ClientToScreen(Handle h, Point client) = 0;
    // The text on the system's clipboard as UTF-8, or nothing when it holds none or the platform
    // cannot read it without waiting on another program.
    virtual std::string ClipboardText() = 0;

    // Ticks arrive as events of the loop; see the contract above.
    virtual TimerId StartTimer(uint32_t intervalMs, std::function<void()> onTick) = 0;
    virtual void StopTimer(TimerId id) = 0;
    // Event loop: see the contract above.
    virtual bool DispatchEvent(bool wait) = 0;

    // Reads an area of the screen (screen coordinates, the primary monitor's corner at (0, 0)) as it
    // looks beneath our top-level windows `ours` (fewer than ScreenPicture::Unsettled of them): their
    // pixels are left out, or marked where the system cannot leave them out; where two of them
    // overlap, the pixel is the first listed's. Parts off the screen read black. The picture's
    // buffers are used again: a read of the same area as the last allocates nothing.
    virtual void ReadScreenBeneath(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) = 0;
    // Adds a command to a top-level window's system menu, below the standard items after a
    // separator, where the system gives windows such a menu; choosing it reaches the window's
    // sink as NativeCommand(id). Text may carry a tab and the command's key ("Open\tF2").
    virtual void AddSystemMenuCommand(Handle h, int32_t id, const std::string& text) = 0;

    // Modal: returns when the user has closed the box; the owner takes no input meanwhile.
    virtual void ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // Starts the system's help viewer on the program's help without waiting for it. What the help
    // is, and which viewer reads it, is the platform's to say.
    virtual HelpOpening OpenHelp() = 0;
};

}  // namespace tk
