#include "Form.h"

#include <algorithm>

#include "Application.h"
#include "Button.h"
#include "Label.h"
#include "Panel.h"
#include "RadioGroup.h"
#include "Shape.h"
#include "SpeedButton.h"
#include "Timer.h"
#include "TrackBar.h"
#include "UpDown.h"

namespace tk {

namespace {

std::unique_ptr<TComponent> MakeControl(const LayoutRow& row) {
    switch (row.Kind) {
    case ControlKind::Shape: {
        auto c = std::make_unique<TShape>();
        c->SetShape(row.Shape);
        c->SetBrushColor(row.Brush);
        c->SetPenColor(row.Pen);
        c->SetPenWidth(row.PenWidth);
        return c;
    }
    case ControlKind::Panel: {
        auto c = std::make_unique<TPanel>();
        c->SetBevel(row.Bevel);
        return c;
    }
    case ControlKind::Label: {
        auto c = std::make_unique<TLabel>();
        c->SetTransparent(row.Transparent);
        c->SetWordWrap(row.WordWrap);
        c->SetAlignment(row.Alignment);
        return c;
    }
    case ControlKind::Timer: {
        auto c = std::make_unique<TTimer>();
        c->SetInterval(row.Interval);
        c->SetEnabled(row.Enabled);
        return c;
    }
    case ControlKind::UpDown: {
        auto c = std::make_unique<TUpDown>();
        c->SetRange(row.Min, row.Max);
        c->SetPosition(row.Position);
        return c;
    }
    case ControlKind::RadioGroup: {
        auto c = std::make_unique<TRadioGroup>();
        c->SetCaption(row.Caption);
        c->SetItems(row.Items);
        return c;
    }
    case ControlKind::TrackBar: {
        auto c = std::make_unique<TTrackBar>();
        c->SetRange(row.Min, row.Max);
        c->SetPosition(row.Position);
        return c;
    }
    case ControlKind::Button: {
        auto c = std::make_unique<TButton>();
        c->SetCaption(row.Caption);
        return c;
    }
    case ControlKind::SpeedButton: {
        auto c = std::make_unique<TSpeedButton>();
        c->SetGlyph(row.Glyph);
        return c;
    }
    }
    throw std::logic_error("unknown control kind");
}

}  // namespace

TForm::TForm(const std::string& className) : className_(className) {
    TControl::SetVisible(false);
    Build(FindLayout(className));
}

TForm::~TForm() {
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
    SetColor(layout.Color);
    SetFont(layout.Font);
    SetBounds(layout.Left, layout.Top, layout.Width, layout.Height);
    bindings_.push_back({this, "OnCreate", layout.OnCreate});
    bindings_.push_back({this, "OnShow", layout.OnShow});
    bindings_.push_back({this, "OnClose", layout.OnClose});

    for (const LayoutRow& row : layout.Controls) {
        std::unique_ptr<TComponent> component = MakeControl(row);
        component->SetName(row.Name);
        if (auto* control = dynamic_cast<TControl*>(component.get())) {
            auto* parent = row.Parent == Name() ? this : Find<TWinControl>(row.Parent);
            control->SetParent(parent);
            // Fonts are inherited from the parent unless the row gives one.
            control->SetFont(row.Font ? *row.Font : parent->Font());
            if (row.Color) control->SetColor(*row.Color);
            if (row.ParentColor) control->SetParentColor(true);
            control->SetMaxSize(row.MaxWidth, row.MaxHeight);
            const bool fill = row.AlignClient;
            control->SetBounds(fill ? 0 : row.Left, fill ? 0 : row.Top, fill ? parent->Width() : row.Width,
                               fill ? parent->Height() : row.Height);
            control->SetEnabled(row.Enabled);
            if (auto* label = dynamic_cast<TLabel*>(control)) {
                label->SetCaption(row.Caption);
                label->SetAutoSize(row.AutoSize);
            }
            if (auto* win = dynamic_cast<TWinControl*>(control)) {
                win->SetTabOrder(row.TabOrder);
                win->SetTabStop(row.TabOrder >= 0);
            }
        }
        if (auto* group = dynamic_cast<TRadioGroup*>(component.get())) group->SetItemIndex(row.ItemIndex);
        for (auto [event, handler] : {std::pair{"OnClick", &row.OnClick}, std::pair{"OnChange", &row.OnChange},
                                      std::pair{"OnMouseDown", &row.OnMouseDown},
                                      std::pair{"OnMouseUp", &row.OnMouseUp}, std::pair{"OnTimer", &row.OnTimer}})
            if (!handler->empty()) bindings_.push_back({component.get(), event, *handler});
        components_.push_back(std::move(component));
    }
}

void TForm::BindEvents() {
    const std::vector<HandlerBinding> handlers = Handlers();
    for (const PendingBinding& b : bindings_) {
        if (b.Handler.empty()) continue;
        auto it = std::find_if(handlers.begin(), handlers.end(), [&](const HandlerBinding& h) { return h.Name == b.Handler; });
        if (it == handlers.end()) throw std::logic_error(className_ + " has no handler " + b.Handler);
        auto wrong = [&] { return std::logic_error(b.Handler + " does not fit " + b.Event + " of " + b.Target->Name()); };
        TForm& form = *this;
        if (auto* fn = std::get_if<HandlerBinding::Notify>(&it->Fn)) {
            TNotifyEvent ev = [&form, fn = *fn](TObject* s) { fn(form, s); };
            if (b.Target == this && b.Event == std::string("OnCreate")) OnCreate = ev;
            else if (b.Target == this && b.Event == std::string("OnShow")) OnShow = ev;
            else if (auto* t = dynamic_cast<TTimer*>(b.Target); t && b.Event == std::string("OnTimer")) t->OnTimer = ev;
            else if (auto* g = dynamic_cast<TRadioGroup*>(b.Target); g && b.Event == std::string("OnClick")) g->OnClick = ev;
            else if (auto* tb = dynamic_cast<TTrackBar*>(b.Target); tb && b.Event == std::string("OnChange")) tb->OnChange = ev;
            else if (auto* bt = dynamic_cast<TButton*>(b.Target); bt && b.Event == std::string("OnClick")) bt->OnClick = ev;
            else throw wrong();
        } else if (auto* fn = std::get_if<HandlerBinding::Mouse>(&it->Fn)) {
            auto* c = dynamic_cast<TControl*>(b.Target);
            if (!c) throw wrong();
            TMouseEvent ev = [&form, fn = *fn](TObject* s, TMouseButton bt, TShiftState sh, int32_t x, int32_t y) {
                fn(form, s, bt, sh, x, y);
            };
            if (b.Event == std::string("OnMouseDown")) c->OnMouseDown = ev;
            else if (b.Event == std::string("OnMouseUp")) c->OnMouseUp = ev;
            else throw wrong();
        } else if (auto* fn = std::get_if<HandlerBinding::UDClick>(&it->Fn)) {
            auto* u = dynamic_cast<TUpDown*>(b.Target);
            if (!u || b.Event != std::string("OnClick")) throw wrong();
            u->OnClick = [&form, fn = *fn](TObject* s, TUDBtnType bt) { fn(form, s, bt); };
        } else if (auto* fn = std::get_if<HandlerBinding::Close>(&it->Fn)) {
            if (b.Target != this || b.Event != std::string("OnClose")) throw wrong();
            OnClose = [&form, fn = *fn](TObject* s, TCloseAction& a) { fn(form, s, a); };
        }
    }
    bindings_.clear();
}

void TForm::SetCaption(const std::string& caption) {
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

void TForm::SetVisible(bool visible) {
    if (Visible() == visible) return;
    if (!visible) {
        TWinControl::SetVisible(false);
        return;
    }
    TControl::SetVisible(true);
    if (position_ == TPosition::poScreenCenter) {
        Platform& p = CurrentPlatform();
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
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (isMain) Application->Terminate();
    else SetVisible(false);
}

void TForm::NativeMoved(Point outerTopLeft) {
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
    if (component == lastFocused_) lastFocused_ = nullptr;
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(nullptr);
    components_.erase(it);
}

void TForm::CollectTabStops(TWinControl& parent, std::vector<TWinControl*>& out) const {
    for (TControl* c : parent.Controls()) {
        if (!c->IsWindowed()) continue;
        auto* w = static_cast<TWinControl*>(c);
        if (w->TabStop()) out.push_back(w);
        CollectTabStops(*w, out);
    }
}

TWinControl* TForm::ActiveControl() const {
    std::vector<TWinControl*> stops;
    CollectTabStops(const_cast<TForm&>(*this), stops);
    for (TWinControl* w : stops)
        if (w->Focused()) return w;
    return nullptr;
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> stops;
    CollectTabStops(*this, stops);
    std::stable_sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    std::erase_if(stops, [&](TWinControl* w) { return w != current && !w->CanFocus(); });
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), current);
    size_t index;
    if (it == stops.end()) index = forward ? 0 : stops.size() - 1;
    else {
        const size_t at = size_t(it - stops.begin());
        index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
    }
    stops[index]->SetFocus();
}

}  // namespace tk
