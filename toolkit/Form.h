#pragma once
// A top-level window built from its registered layout, with the handlers its layout names.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Control.h"

namespace tk {

class TForm;
struct FormLayout;

enum class TBorderStyle { bsNone, bsSingle };
enum class TPosition { poDesigned, poScreenCenter };

// A handler method of a form as its layout binds it to an event, written as the method itself
// (&TForm2::Button1Click), so that a handler that does not exist is refused by the compiler. An empty
// one leaves the event unbound.
class EventHandler {
public:
    using Notify = std::function<void(TForm&, TObject*)>;
    using Mouse = std::function<void(TForm&, TObject*, TMouseButton, TShiftState, int32_t, int32_t)>;
    using UDClick = std::function<void(TForm&, TObject*, TUDBtnType)>;
    using Close = std::function<void(TForm&, TObject*, TCloseAction&)>;
    using Function = std::variant<std::monostate, Notify, Mouse, UDClick, Close>;

    EventHandler() = default;
    template <class F>
    EventHandler(void (F::*m)(TObject*)) : fn_(Notify([m](TForm& f, TObject* s) { (static_cast<F&>(f).*m)(s); })) {}
    template <class F>
    EventHandler(void (F::*m)(TObject*, TMouseButton, TShiftState, int32_t, int32_t))
        : fn_(Mouse([m](TForm& f, TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
              (static_cast<F&>(f).*m)(s, b, sh, x, y);
          })) {}
    template <class F>
    EventHandler(void (F::*m)(TObject*, TUDBtnType))
        : fn_(UDClick([m](TForm& f, TObject* s, TUDBtnType b) { (static_cast<F&>(f).*m)(s, b); })) {}
    template <class F>
    EventHandler(void (F::*m)(TObject*, TCloseAction&))
        : fn_(Close([m](TForm& f, TObject* s, TCloseAction& a) { (static_cast<F&>(f).*m)(s, a); })) {}

    bool Empty() const { return fn_.index() == 0; }
    const Function& Fn() const { return fn_; }

private:
    Function fn_;
};

class TForm : public TWinControl {
public:
    // Builds the window from the layout registered under className, hidden.
    explicit TForm(const std::string& className);
    ~TForm() override;

    const std::string& ClassName() const { return className_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    TPosition Position() const { return position_; }
    // The layout's "visible" setting; the window itself stays hidden until shown.
    bool LayoutVisible() const { return layoutVisible_; }

    // Hidden to shown: placement rule, native window (see-through where it has the transparent
    // colour), OnShow, then on screen.
    void SetVisible(bool visible) override;
    void Show() { SetVisible(true); }
    void Close();

    void SelectNext(TWinControl* current, bool forward);
    TWinControl* ActiveControl() const;

    // The whole window and its controls drawn red on black (NightSurface.h), as chosen.
    bool NightView() const { return nightView_; }
    void SetNightView(bool night);

    TComponent* FindComponent(const std::string& name) const;
    template <class T>
    T* Find(const std::string& name) const {
        auto* c = dynamic_cast<T*>(FindComponent(name));
        if (!c) throw std::logic_error("layout has no control " + name + " of the expected kind");
        return c;
    }
    // Destroys a component of this form and clears the caller's reference; a cleared one is left alone.
    template <class T>
    void Free(T*& component) {
        if (component) DestroyComponent(component);
        component = nullptr;
    }

    // Connects the layout's handlers to their events; run once the derived form exists.
    void BindEvents();

    // A command the window offers beyond its layout: its key (without modifiers) runs it wherever
    // the focus is in the window, and where the system gives windows a menu it is listed there
    // as menuText ("Open\tF2").
    void AddCommand(const std::string& menuText, int key, std::function<void()> action);
    // Runs the command of that key; false when the window has none.
    bool RunCommandKey(int key, TShiftState shift);
    // Lets the first control the user can reach whose caption has key as its mnemonic act on it;
    // false when none does.
    bool RunMnemonic(int key);
    // Clicks the default button when the user can reach it; false when there is none.
    bool PressDefaultButton();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;
    // With KeyPreview set, OnKeyDown sees each key pressed in the window before its focused control.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    TKeyEvent OnKeyDown;

    std::vector<EventSlot> Events() override;

    void NativeCloseRequest() override { Close(); }
    void NativeMoved(Point outerTopLeft) override;
    void NativeFocusChanged(bool) override {}
    // Coming back to the window gives the focus back to the control that had it last.
    bool NativeActivated() override;
    void NativeCommand(int32_t id) override;
    void RememberFocus(TWinControl* control) { lastFocused_ = control; }

protected:
    WindowParams Params() const override;
    void CreateHandle() override;

private:
    struct Command {
        std::string MenuText;
        int Key;
        std::function<void()> Action;
    };
    struct PendingBinding {
        TComponent* Target;
        std::string Event;
        EventHandler Handler;
    };
    void Build(const FormLayout& layout);
    void DestroyComponent(TComponent* component);
    // The controls that take the focus by the Tab key, in creation order.
    std::vector<TWinControl*> TabStops() const;

    std::string className_;
    std::string caption_;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    TPosition position_ = TPosition::poDesigned;
    bool layoutVisible_ = false;
    std::optional<TColor> transparentColor_;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<PendingBinding> bindings_;
    std::vector<Command> commands_;  // a command's id is its index
    TWinControl* lastFocused_ = nullptr;
    bool keyPreview_ = false;
    bool nightView_ = false;
};

}  // namespace tk
