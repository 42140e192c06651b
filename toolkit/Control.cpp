/*
 * Keeps each control's state in the object and mirrors changes to the installed platform once a
 * native window exists. Controls form a tree: graphic ones draw on their parent's surface and
 * repaint through it, while windowed ones have a handle of their own. Setters store the new value
 * first and then invalidate or notify the platform, since the code they trigger reads the stored
 * state. In the other direction, the platform calls the Native methods, which paint the children,
 * pass mouse presses to the graphic child under the pointer, and offer keys to the control before
 * the form.
 */
#include "Control.h"

#include <algorithm>
#include <stdexcept>

#include "Form.h"
#include "Layout.h"
#include "NightSurface.h"

namespace tk {

namespace {
// Not owned here. It stays null until SetPlatform is called.
Platform* g_platform = nullptr;
}

Platform& CurrentPlatform() {
    if (!g_platform) throw std::logic_error("no platform installed");
    return *g_platform;
}

void SetPlatform(Platform* platform) { g_platform = platform; }

// ---- TControl ----

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Only the size is limited, never the position: with a maximum width of 200, a request for 300
    // at left 10 gives 10 to 210.
    if (maxWidth_ > 0 && width > maxWidth_) width = maxWidth_;
    if (maxHeight_ > 0 && height > maxHeight_) height = maxHeight_;
    const Rect next{left, top, left + width, top + height};
    if (next == bounds_) return;
    const Rect old = bounds_;
    bounds_ = next;
    // The new bounds are already stored, because overrides read BoundsRect(); the old box is
    // passed along as it can no longer be looked up.
    BoundsChanged(old);
}

void TControl::SetMaxSize(int32_t maxWidth, int32_t maxHeight) {
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
    SetBounds(Left(), Top(), Width(), Height());
}

void TControl::BoundsChanged(const Rect& old) {
    // A graphic control lives on its parent's surface: what it covered and what it covers now.
    InvalidateOnParent(old);
    InvalidateOnParent(bounds_);
}

void TControl::InvalidateOnParent(const Rect& box) {
    if (parent_) parent_->InvalidateRect(box);
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    InvalidateOnParent(bounds_);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Invalidate();
}

bool TControl::Usable() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_ || !c->enabled_) return false;
    return true;
}

// Leaves the old parent's list before joining the new one, so a control is never listed under two
// parents. It joins at the end, which puts a graphic control on top of its earlier siblings.
void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_) parent_->InsertControl(this);
}

TForm* TControl::Form() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (auto* f = dynamic_cast<TForm*>(const_cast<TControl*>(c))) return f;
    return nullptr;
}

void TControl::SetColor(TColor color) {
    parentColor_ = false;
    if (color_ == color) return;
    color_ = color;
    Invalidate();
}

void TControl::SetParentColor(bool v) {
    parentColor_ = v;
    Invalidate();
}

// Follows the chain upwards while ParentColor is set, and falls back to the control's own colour
// where there is no parent.
TColor TControl::EffectiveColor() const {
    return parentColor_ && parent_ ? parent_->EffectiveColor() : color_;
}

void TControl::SetFont(const TFont& font) {
    if (font_ == font) return;
    font_ = font;
    Invalidate();
}

void TControl::SetFontColor(TColor color) {
    TFont f = font_;
    f.Color = color;
    SetFont(f);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    if (OnMouseDown) OnMouseDown(this, button, shift, p.X, p.Y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, Point p) {
    if (OnMouseUp) OnMouseUp(this, button, shift, p.X, p.Y);
}

// A graphic control lives on its parent's surface.
void TControl::Invalidate() {
    InvalidateOnParent(bounds_);
}

void TControl::Apply(const LayoutRow& row, TForm& form) {
    // The parent's font and size are copied from it below, so its own row must have been applied
    // first; later changes to them do not reach this control.
    TWinControl* parent = row.Parent == form.Name() ? &form : form.Find<TWinControl>(row.Parent);
    SetParent(parent);
    // Fonts are inherited from the parent unless the row gives one.
    SetFont(row.Font ? *row.Font : parent->Font());
    if (row.Color) SetColor(*row.Color);
    // Must come after SetColor, which switches ParentColor off.
    if (row.ParentColor) SetParentColor(true);
    // Set before the bounds, so that the row's size, or the parent's when filling, is limited too.
    SetMaxSize(row.MaxWidth, row.MaxHeight);
    const bool fill = row.AlignClient;
    SetBounds(fill ? 0 : row.Left, fill ? 0 : row.Top, fill ? parent->Width() : row.Width,
              fill ? parent->Height() : row.Height);
    SetEnabled(row.Enabled);
}

// The slots point at this object's own members, so they are valid only while the control lives.
std::vector<EventSlot> TControl::Events() { return {{"OnMouseDown", &OnMouseDown}, {"OnMouseUp", &OnMouseUp}}; }

// ---- TWinControl ----

TWinControl::~TWinControl() { DestroyHandle(); }

WindowParams TWinControl::Params() const {
    WindowParams params;
    params.Kind = WindowKind::Child;
    params.Parent = Parent() ? Parent()->GetHandle() : 0;
    params.Bounds = BoundsRect();
    params.TabStop = tabStop_;
    return params;
}

// Can be called again: an existing window is kept, and the children are still visited, so those
// added later get theirs. The own handle comes first because Params() of a child reads it.
void TWinControl::CreateHandle() {
    if (!handle_) {
        handle_ = CurrentPlatform().CreateNativeWindow(Params(), *this);
        // Top-level windows are shown by their form's show sequence.
        if (Parent() && Visible()) CurrentPlatform().SetVisible(handle_, true);
    }
    for (TControl* c : controls_) c->CreateHandle();
}

// Children go before their parent's window. They are held as plain pointers, so they must still
// exist when a parent that has a window is destroyed.
void TWinControl::DestroyHandle() {
    if (!handle_) return;
    for (TControl* c : controls_) c->DestroyHandle();
    // Tests the pointer itself because CurrentPlatform() throws without a platform, and this also
    // runs from the destructor.
    if (g_platform) g_platform->DestroyNativeWindow(handle_);
    handle_ = 0;
}

// In a 200 by 100 control, the area from (150, -20) to (260, 40) is cut to (150, 0) to (200, 40).
void TWinControl::InvalidateRect(const Rect& area) {
    // Limited to the client area first: a grown outer circle's box can lie far outside it.
    const Rect r = area.Intersect(ClientRect());
    if (r.IsEmpty() || !HandleAllocated()) return;
    CurrentPlatform().InvalidateRect(GetHandle(), r);
}

void TWinControl::Invalidate() {
    if (handle_) CurrentPlatform().Invalidate(handle_);
}

void TWinControl::Apply(const LayoutRow& row, TForm& form) {
    TControl::Apply(row, form);
    SetTabOrder(row.TabOrder);
    // A negative TabOrder takes the control out of the Tab sequence.
    SetTabStop(row.TabOrder >= 0);
}

void TWinControl::CollectTabStops(std::vector<TWinControl*>& out) {
    if (tabStop_) out.push_back(this);
    for (TControl* c : controls_) c->CollectTabStops(out);
}

void TWinControl::RemoveControl(TControl* c) { controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end()); }

bool TWinControl::CanFocus() const { return tabStop_ && Usable(); }

// Only asks the platform; focused_ changes when NativeFocusChanged reports back.
void TWinControl::SetFocus() {
    if (HandleAllocated() && CanFocus()) CurrentPlatform().SetFocus(handle_);
}

void TWinControl::SetVisible(bool visible) {
    if (Visible() == visible) return;
    TControl::SetVisible(visible);
    if (handle_) CurrentPlatform().SetVisible(handle_, visible);
}

void TWinControl::BoundsChanged(const Rect&) {
    if (handle_) CurrentPlatform().SetBounds(handle_, BoundsRect());
}

void TWinControl::PaintWindow(TCanvas&) {}

// Paints from back to front: background, own content, then the visible children in list order.
// Windowed children draw nothing here.
void TWinControl::NativePaint(Surface& day) {
    const TForm* form = Form();
    NightSurface night(day);
    Surface& surface = form && form->NightView() ? static_cast<Surface&>(night) : day;
    TCanvas canvas(surface, {0, 0}, ClientRect());
    canvas.FillRect(ClientRect(), EffectiveColor());
    PaintWindow(canvas);
    for (TControl* c : controls_) {
        if (!c->Visible()) continue;
        TCanvas inner = canvas.Inner(c->BoundsRect());
        c->Paint(inner);
    }
}

// Searches backwards, so where children overlap the one painted last wins. Disabled ones are
// passed over, and the press reaches whatever lies beneath.
TControl* TWinControl::GraphicAt(Point p) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!c->IsWindowed() && c->Visible() && c->Enabled() && c->BoundsRect().Contains(p)) return c;
    }
    return nullptr;
}

void TWinControl::NativeMouseDown(TMouseButton button, TShiftState shift, Point client) {
    if (TControl* g = GraphicAt(client)) {
        // A press at (50, 30) on a child at (40, 20) arrives there as (10, 10). The window itself
        // then neither sees the press nor takes the focus.
        g->MouseDown(button, shift, {client.X - g->Left(), client.Y - g->Top()});
        return;
    }
    if (button == TMouseButton::mbLeft && FocusOnClick() && !focused_) SetFocus();
    MouseDown(button, shift, client);
}

void TWinControl::NativeMouseUp(TMouseButton button, TShiftState shift, Point client) {
    if (TControl* g = GraphicAt(client)) {
        g->MouseUp(button, shift, {client.X - g->Left(), client.Y - g->Top()});
        return;
    }
    MouseUp(button, shift, client);
}

void TWinControl::NativeMouseMove(TShiftState shift, Point client) { MouseMove(shift, client); }

bool TWinControl::NativeKeyDown(int key, TShiftState shift) {
    TForm* f = Form();
    if (f && f->KeyPreview() && f->OnKeyDown) {
        f->OnKeyDown(f, key, shift);
        // The handler works on this local copy of key: zero ends the handling, and any other value
        // it writes is what the steps below see.
        if (key == 0) return true;
    }
    if (KeyDown(key, shift)) return true;
    if (!f) return false;
    if (key == Key::Tab) {
        // Reached only if KeyDown left Tab alone; Shift reverses the direction.
        f->SelectNext(this, (shift & ssShift) == 0);
        return true;
    }
    const TShiftState modifiers = shift & (ssShift | ssAlt | ssCtrl);
    // Enter that the focused control leaves alone presses the form's default button.
    if (key == Key::Return && modifiers == 0) return f->PressDefaultButton();
    // Ctrl and Alt together are AltGr on Windows, which types characters rather than mnemonics.
    if (modifiers == ssAlt || modifiers == (ssAlt | ssShift)) return f->RunMnemonic(key);
    return f->RunCommandKey(key, shift);
}

void TWinControl::NativeFocusChanged(bool focused) {
    // Stored before the calls below, so that FocusChanged, which repaints by default, finds the
    // new state. Losing the focus leaves the form's remembered control as it was.
    focused_ = focused;
    if (focused)
        if (TForm* f = Form()) f->RememberFocus(this);
    FocusChanged();
}

}  // namespace tk
