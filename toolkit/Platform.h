#pragma once
// The narrow interface between the toolkit and whatever realises its windows.
// Nothing here is tied to Windows: a platform maps these calls to its own services.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Font.h"
#include "Types.h"

namespace tk {

using Handle = std::uintptr_t;  // 0: no native window
using TimerId = std::uintptr_t; // 0: no timer

// Parts of the system's own control look. A platform draws them themed where it can.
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
};

enum PartState : uint32_t { psNormal = 0, psHot = 1, psPressed = 2, psDisabled = 4, psChecked = 8, psFocused = 16 };

enum TextFlag : uint32_t {
    tfLeft = 0, tfRight = 1, tfCenter = 2,  // horizontal alignment
    tfWordBreak = 4,                        // break at blanks to fit the width
    tfSingleLine = 8,
    tfVCenter = 16,                         // with tfSingleLine
};

enum class GlyphEffect { Normal, Highlight, Shadow };

// Painting on one native window. Coordinates are the window's client coordinates.
class Surface {
public:
    virtual ~Surface() = default;
    // Every later primitive is clipped to this rectangle (client coordinates).
    virtual void SetClip(const Rect& clip) = 0;
    virtual void FillRect(const Rect& r, TColor color) = 0;
    // Ellipse inscribed in r, outlined with a solid pen, inside not filled.
    virtual void Ellipse(const Rect& r, TColor pen, int32_t penWidth) = 0;
    // Closed polygon filled with brush and outlined with a solid pen.
    virtual void Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) = 0;
    // Rectangle outlined with a solid pen and filled with brush.
    virtual void Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) = 0;
    // Text inside box; background is drawn only when given.
    virtual void Text(const Rect& box, const std::string& text, const TFont& font, uint32_t textFlags,
                      std::optional<TColor> background) = 0;
    // Pixels equal to transparent are left undrawn.
    virtual void Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) = 0;
    virtual void DrawPart(Part part, uint32_t state, const Rect& r) = 0;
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
    virtual void NativeFocusChanged(bool focused) = 0;
    virtual void NativeCaptureLost() = 0;
    virtual void NativeCloseRequest() = 0;
    // The user moved a top-level window; Left/Top are the outer corner.
    virtual void NativeMoved(Point outerTopLeft) = 0;
};

struct ProcessStart {
    bool Started = false;
    Handle Process = 0;
    Handle Thread = 0;
};

enum class MessageIcon { Error };

class Platform {
public:
    virtual ~Platform() = default;

    virtual int32_t ScreenWidth() = 0;
    virtual int32_t ScreenHeight() = 0;
    virtual void SetApplicationTitle(const std::string& title) = 0;
    // Width and height of text on one line, or wrapped to maxWidth when that is positive.
    virtual Point MeasureText(const std::string& text, const TFont& font, int32_t maxWidth) = 0;

    // Windows are created hidden.
    virtual Handle CreateNativeWindow(const WindowParams& params, NativeSink& sink) = 0;
    virtual void DestroyNativeWindow(Handle h) = 0;
    virtual void SetBounds(Handle h, const Rect& bounds) = 0;
    virtual void SetVisible(Handle h, bool visible) = 0;
    virtual void SetCaption(Handle h, const std::string& caption) = 0;
    virtual void Invalidate(Handle h) = 0;
    // Brings a top-level window in front of the application's others and makes it the foreground window.
    virtual void BringToForeground(Handle h) = 0;
    virtual void SetFocus(Handle h) = 0;
    virtual void SetCapture(Handle h) = 0;
    virtual void ReleaseCapture() = 0;
    virtual Point CursorPos() = 0;
    virtual Point ClientToScreen(Handle h, Point client) = 0;

    // Extended window style and the layered-window colour key, named after the calls they stand for.
    virtual int32_t GetWindowLongA(Handle h, int32_t index) = 0;
    virtual int32_t SetWindowLongA(Handle h, int32_t index, int32_t value) = 0;
    virtual bool SetLayeredWindowAttributes(Handle h, TColor key, uint8_t alpha, uint32_t flags) = 0;

    // Ticks arrive as events of the loop; at most one tick of a timer waits at a time.
    virtual TimerId StartTimer(uint32_t intervalMs, std::function<void()> onTick) = 0;
    virtual void StopTimer(TimerId id) = 0;

    // Event loop: dispatch one event, waiting for one when wait is set; false when none was dispatched.
    virtual bool DispatchEvent(bool wait) = 0;

    virtual void ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // Starts a process without waiting for it; applicationName may be empty.
    virtual ProcessStart StartProcess(const std::string& applicationName, const std::string& commandLine) = 0;
    virtual void CloseProcessHandles(const ProcessStart& started) = 0;
    virtual std::string ModulePath() = 0;
    virtual std::string WindowsDirectory() = 0;
};

// The values of GWL_EXSTYLE, WS_EX_LAYERED and LWA_COLORKEY, under names that do not clash with
// the Windows headers' macros.
constexpr int32_t GwlExStyle = -20;
constexpr int32_t WsExLayered = 0x80000;
constexpr uint32_t LwaColorKey = 1;

}  // namespace tk
