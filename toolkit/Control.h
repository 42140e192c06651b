#pragma once
// Control objects own their state; each property write is mirrored to the platform.
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Events.h"
#include "Platform.h"

namespace tk {

class TForm;
class TWinControl;
struct LayoutRow;

// The platform every control mirrors to; installed once by the program's entry or a test.
Platform& CurrentPlatform();
void SetPlatform(Platform* platform);

class TComponent : public TObject {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Takes the settings of its layout row; form is the window being built, where the row's parent is found.
    virtual void Apply(const LayoutRow& row, TForm& form) = 0;
    // The events this kind raises, by name, for the form to bind its layout's handlers to.
    virtual std::vector<EventSlot> Events() { return {}; }

private:
    std::string name_;
};

class TControl : public TComponent {
public:
    int32_t Left() const { return bounds_.Left; }
    int32_t Top() const { return bounds_.Top; }
    int32_t Width() const { return bounds_.Width(); }
    int32_t Height() const { return bounds_.Height(); }
    void SetLeft(int32_t v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int32_t v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int32_t v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int32_t v) { SetBounds(Left(), Top(), Width(), v); }
    // Size constraints apply to every write (0: no limit).
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetMaxSize(int32_t maxWidth, int32_t maxHeight);
    Rect BoundsRect() const { return bounds_; }
    Rect ClientRect() const { return {0, 0, Width(), Height()}; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Visible and enabled, and so are all its parents: the user can reach it.
    bool Usable() const;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    TForm* Form() const;

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // The colour of the parent window is used when ParentColor is set.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TColor EffectiveColor() const;

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    void SetFontColor(TColor color);

    virtual bool IsWindowed() const { return false; }
    // Graphic controls paint on their parent's surface, in their own coordinates; a window paints
    // on its own surface instead and draws nothing here.
    virtual void Paint(TCanvas&) {}
    // Native windows, made and destroyed with their parent's; a graphic control has none.
    virtual void CreateHandle() {}
    virtual void DestroyHandle() {}
    // Adds the controls at or under this one that take the focus by the Tab key, in creation order.
    virtual void CollectTabStops(std::vector<TWinControl*>&) {}

    // Input as the toolkit delivers it, in the control's own coordinates.
    virtual void MouseDown(TMouseButton button, TShiftState shift, Point p);
    virtual void MouseUp(TMouseButton button, TShiftState shift, Point p);
    virtual void MouseMove(TShiftState, Point) {}
    // Alt and key were pressed in the control's form: true when key is the mnemonic of the
    // control's caption and the control acted on it.
    virtual bool Mnemonic(int) { return false; }

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override;

    // Marks the control to be painted again.
    virtual void Invalidate();

protected:
    virtual void BoundsChanged(const Rect& old);
    // A graphic control's box on its parent's surface, old or new, to be painted again.
    void InvalidateOnParent(const Rect& box);

    // A move made by the user on the platform side: stored, not mirrored back.
    void StoreBounds(const Rect& bounds) { bounds_ = bounds; }

private:
    Rect bounds_;
    int32_t maxWidth_ = 0, maxHeight_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TWinControl* parent_ = nullptr;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    TFont font_;
};

class TGraphicControl : public TControl {};

class TWinControl : public TControl, public NativeSink {
public:
    ~TWinControl() override;
    bool IsWindowed() const override { return true; }
    Handle GetHandle() const { return handle_; }
    bool HandleAllocated() const { return handle_ != 0; }
    // Creates this control's native window, then its children's in creation order.
    void CreateHandle() override;
    void DestroyHandle() override;
    void CollectTabStops(std::vector<TWinControl*>& out) override;
    void Invalidate() override;
    void Apply(const LayoutRow& row, TForm& form) override;

    const std::vector<TControl*>& Controls() const { return controls_; }
    void InsertControl(TControl* c) { controls_.push_back(c); }
    void RemoveControl(TControl* c);
    // Marks part of the client area for painting; nothing outside it is painted again.
    void InvalidateRect(const Rect& area);

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int v) { tabOrder_ = v; }
    bool CanFocus() const;
    bool Focused() const { return focused_; }
    void SetFocus();

    void SetVisible(bool visible) override;

    // NativeSink
    void NativePaint(Surface& surface) override;
    void NativeMouseDown(TMouseButton button, TShiftState shift, Point client) override;
    void NativeMouseUp(TMouseButton button, TShiftState shift, Point client) override;
    void NativeMouseMove(TShiftState shift, Point client) override;
    void NativeMouseLeave() override { MouseLeave(); }
    bool NativeKeyDown(int key, TShiftState shift) override;
    void NativeText(const std::string& utf8) override { TextInput(utf8); }
    void NativeFocusChanged(bool focused) override;
    void NativeCaptureLost() override { CaptureLost(); }
    void NativeCloseRequest() override {}
    void NativeMoved(Point) override {}
    bool NativeActivated() override { return false; }
    void NativeCommand(int32_t) override {}

protected:
    virtual WindowParams Params() const;
    // Own content, drawn over the background and under the graphic children.
    virtual void PaintWindow(TCanvas& canvas);
    virtual bool KeyDown(int, TShiftState) { return false; }
    // Characters typed while the control has the focus (NativeSink::NativeText).
    virtual void TextInput(const std::string&) {}
    virtual void MouseLeave() {}
    virtual void CaptureLost() {}
    virtual void FocusChanged() { Invalidate(); }
    void BoundsChanged(const Rect& old) override;
    // Whether a press on this window gives it the keyboard focus.
    virtual bool FocusOnClick() const { return CanFocus(); }

private:
    TControl* GraphicAt(Point p) const;
    Handle handle_ = 0;
    std::vector<TControl*> controls_;
    bool tabStop_ = false;
    int tabOrder_ = -1;
    bool focused_ = false;
};

}  // namespace tk
