/*
 * Builds a hidden window from a registered layout and runs it: showing, closing, commands,
 * keyboard focus and night redraw. Construction creates the components but only queues their
 * handlers; BindEvents connects these later, once the derived form exists. Components are owned by
 * one list in creation order, which also settles which control answers a mnemonic or the default
 * key first. The native window is made on first show, so commands added earlier wait in the
 * command list until then.
 */
#include "Form.h"

#include <algorithm>
#include <functional>

#include "Application.h"
#include "Button.h"
#include "Layout.h"

namespace tk {

namespace {

// Connects a handler to an event of the same signature; false when the signatures differ.
template <class... Args>
bool Connect(std::function<void(TObject*, Args...)>& event,
             const std::function<void(TForm&, TObject*, Args...)>& handler, TForm& form) {
    // The handler is copied, so the queued binding can be dropped afterwards; the form is held by
    // reference and must outlive the event.
    event = [&form, handler](TObject* sender, Args... args) { handler(form, sender, args...); };
    return true;
}
// Overload resolution falls back to this one when the argument lists differ, for example a mouse
// handler named for a plain notify event.
template <class Event, class Handler>
bool Connect(Event&, const Handler&, TForm&) {
    return false;
}

}  // namespace

TForm::TForm(const std::string& className) : className_(className) {
    TControl::SetVisible(false);
    Build(FindLayout(className));
}

TForm::~TForm() {
    // The native window goes first, while the controls inside it still exist.
    DestroyHandle();
    // Children before parents: release in reverse order of creation.
    while (!components_.empty()) components_.pop_back();
}

void TForm::Build(const FormLayout& layout) {
    SetName(layout.Name);
    caption_ = layout.Caption;
    borderStyle_ = layout.BorderStyle;
    position_ = layout.Position;
    layoutVisible_ = layout.Visible;
    transparentColor_ = layout.TransparentColor;
    SetColor(layout.Color);
    SetFont(layout.Font);
    SetBounds(layout.Left, layout.Top, layout.Width, layout.Height);
    for (auto [event, handler] : {std::pair{"OnCreate", &layout.OnCreate}, std::pair{"OnShow", &layout.OnShow},
                                  std::pair{"OnClose", &layout.OnClose}})
        if (!handler->Empty()) bindings_.push_back({this, event, *handler});

    for (const LayoutRow& row : layout.Controls) {
        // Fails before anything is made for the row; a null kind would otherwise be called as a
        // function.
        if (!row.Kind) throw std::logic_error("layout row " + row.Name + " names no control kind");
        std::unique_ptr<TComponent> component = row.Kind();
        component->SetName(row.Name);
        // The component joins the list only after this call, so a FindComponent lookup made
        // meanwhile finds earlier rows only.
        component->Apply(row, *this);
        // The queued pointer stays valid when ownership moves into the list, because the object
        // itself does not move.
        for (auto [event, handler] : {std::pair{"OnClick", &row.OnClick}, std::pair{"OnChange", &row.OnChange},
                                      std::pair{"OnMouseDown", &row.OnMouseDown},
                                      std::pair{"OnMouseUp", &row.OnMouseUp}, std::pair{"OnTimer", &row.OnTimer}})
            if (!handler->Empty()) bindings_.push_back({component.get(), event, *handler});
        components_.push_back(std::move(component));
    }
}

// The wrapped handlers cast the form to its derived class, so none may fire before that class is
// constructed. A second call finds the queue empty and does nothing.
void TForm::BindEvents() {
    for (const PendingBinding& b : bindings_) {
        const std::vector<EventSlot> events = b.Target->Events();
        auto slot = std::find_if(events.begin(), events.end(), [&](const EventSlot& e) { return e.Name == b.Event; });
        // An unknown event name and a signature mismatch both end as false, and so in the
        // exception below.
        const bool bound =
            slot != events.end() &&
            std::visit([this](auto* event, const auto& handler) { return Connect(*event, handler, *this); },
                       slot->Event, b.Handler.Fn());
        if (!bound) throw std::logic_error("the handler bound to " + b.Event + " of " + b.Target->Name() + " does not fit it");
    }
    bindings_.clear();
}

std::vector<EventSlot> TForm::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.insert(events.end(), {{"OnCreate", &OnCreate}, {"OnShow", &OnShow}, {"OnClose", &OnClose}});
    return events;
}

void TForm::SetCaption(const std::string& caption) {
    // Windows that show a live figure set their title at every tick: the system hears of changes only.
    if (caption == caption_) return;
    caption_ = caption;
    if (HandleAllocated()) CurrentPlatform().SetCaption(GetHandle(), caption);
}

WindowParams TForm::Params() const {
    WindowParams params = TWinControl::Params();
    params.Kind = borderStyle_ == TBorderStyle::bsNone ? WindowKind::Borderless : WindowKind::Dialog;
    params.Parent = 0;
    params.Caption = caption_;
    return params;
}

// The colour key goes on before the window is first mapped, so the window is never seen opaque. A
// platform that cannot key it leaves it opaque, and nothing is reported.
void TForm::CreateHandle() {
    // Showing the form again calls this again; without the check every command would be added to
    // the menu a second time.
    const bool fresh = !HandleAllocated();
    TWinControl::CreateHandle();
    if (!fresh) return;
    if (transparentColor_) CurrentPlatform().SetColorKey(GetHandle(), *transparentColor_);
    for (size_t id = 0; id < commands_.size(); ++id)
        CurrentPlatform().AddSystemMenuCommand(GetHandle(), int32_t(id), commands_[id].MenuText);
}

void TForm::AddCommand(const std::string& menuText, int key, std::function<void()> action) {
    commands_.push_back({menuText, key, std::move(action)});
    // With no window yet, the command is only stored and CreateHandle adds it. The id is the index
    // just filled.
    if (HandleAllocated()) CurrentPlatform().AddSystemMenuCommand(GetHandle(), int32_t(commands_.size() - 1), menuText);
}

bool TForm::RunCommandKey(int key, TShiftState shift) {
    if (shift & (ssShift | ssAlt | ssCtrl)) return false;
    for (size_t id = 0; id < commands_.size(); ++id)
        if (commands_[id].Key == key) {
            // Goes the same way as a menu choice, so both run a copy of the action.
            NativeCommand(int32_t(id));
            return true;
        }
    return false;
}

bool TForm::RunMnemonic(int key) {
    // The order of the tests matters: Mnemonic acts on the control, so it is asked last, and only
    // of a usable one.
    for (const auto& component : components_)
        if (auto* control = dynamic_cast<TControl*>(component.get()); control && control->Usable() && control->Mnemonic(key))
            return true;
    return false;
}

bool TForm::PressDefaultButton() {
    for (const auto& component : components_)
        if (auto* button = dynamic_cast<TButton*>(component.get()); button && button->Default() && button->Usable()) {
            // Returns straight after the click: its handler may free components, which would
            // invalidate this loop's iterators.
            button->Click();
            return true;
        }
    return false;
}

void TForm::NativeCommand(int32_t id) {
    // Copied: the action may add commands of its own.
    if (id >= 0 && size_t(id) < commands_.size()) std::function<void()>(commands_[size_t(id)].Action)();
}

void TForm::SetVisible(bool visible) {
    if (Visible() == visible) return;
    if (!visible) {
        TWinControl::SetVisible(false);
        return;
    }
    // Marked visible before OnShow runs; otherwise a handler that hides the form would be ignored
    // as no change.
    TControl::SetVisible(true);
    if (position_ == TPosition::poScreenCenter) {
        Platform& p = CurrentPlatform();
        // A 400 by 300 form on a 1920 by 1080 screen goes to (760, 390).
        SetBounds((p.ScreenWidth() - Width()) / 2, (p.ScreenHeight() - Height()) / 2, Width(), Height());
    }
    CreateHandle();
    if (OnShow) OnShow(this);
    // The show handler may have hidden the window again.
    if (!Visible()) return;
    CurrentPlatform().SetVisible(GetHandle(), true);
    if (!ActiveControl()) SelectNext(nullptr, true);
}

void TForm::Close() {
    const bool isMain = Application && Application->MainForm() == this;
    TCloseAction action = isMain ? TCloseAction::caFree : TCloseAction::caHide;
    // The handler gets the action by reference and may change it: caNone cancels the close, while
    // anything else ends the program for the main form and hides another.
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (isMain) Application->Terminate();
    else SetVisible(false);
}

void TForm::NativeMoved(Point outerTopLeft) {
    // The window has already moved, so only the stored position changes; the size is kept.
    StoreBounds({outerTopLeft.X, outerTopLeft.Y, outerTopLeft.X + Width(), outerTopLeft.Y + Height()});
}

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (c->Name() == name) return c.get();
    return nullptr;
}

bool TForm::NativeActivated() {
    if (!lastFocused_ || !lastFocused_->HandleAllocated() || !lastFocused_->CanFocus()) return false;
    lastFocused_->SetFocus();
    return true;
}

void TForm::DestroyComponent(TComponent* component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == component; });
    if (it == components_.end()) return;
    // Cleared before the component dies, or NativeActivated would follow a dangling pointer.
    if (component == lastFocused_) lastFocused_ = nullptr;
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(nullptr);
    components_.erase(it);
}

std::vector<TWinControl*> TForm::TabStops() const {
    std::vector<TWinControl*> stops;
    for (TControl* c : Controls()) c->CollectTabStops(stops);
    return stops;
}

TWinControl* TForm::ActiveControl() const {
    for (TWinControl* w : TabStops())
        if (w->Focused()) return w;
    return nullptr;
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> stops = TabStops();
    // Stable, so controls with equal tab order keep the order they were collected in.
    std::stable_sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    // The current control stays even if it cannot take the focus, since it marks where to continue
    // from.
    std::erase_if(stops, [&](TWinControl* w) { return w != current && !w->CanFocus(); });
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), current);
    size_t index;
    if (it == stops.end()) index = forward ? 0 : stops.size() - 1;
    else {
        const size_t at = size_t(it - stops.begin());
        // Wraps at both ends. Adding the size first keeps the unsigned value from going below
        // zero: from 0 of 3 backwards, (0 + 3 - 1) % 3 = 2.
        index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
    }
    stops[index]->SetFocus();
}

void TForm::SetNightView(bool night) {
    if (nightView_ == night) return;
    nightView_ = night;
    // Every native window of the form paints itself: each is drawn again.
    std::function<void(TWinControl&)> redraw = [&](TWinControl& window) {
        window.Invalidate();
        // Graphic controls are passed over: they draw on their parent's surface and are repainted
        // with it.
        for (TControl* c : window.Controls())
            if (auto* child = dynamic_cast<TWinControl*>(c)) redraw(*child);
    };
    redraw(*this);
}

}  // namespace tk
