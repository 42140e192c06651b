#pragma once
#include "ButtonControl.h"

namespace tk {

// A push button: clicked by a left press and release over it, by Space or Enter when focused, by
// Alt and its caption's mnemonic letter, and, when it is the form's default button, by Enter
// wherever the focused control leaves Enter alone.
class TButton : public TButtonControl {
public:
    bool Default() const { return default_; }
    void SetDefault(bool v);
    // Raises OnClick, as a click by the user does.
    void Click();
    TNotifyEvent OnClick;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override;
    bool Mnemonic(int key) override;

protected:
    void Clicked() override { Click(); }
    void PaintWindow(TCanvas& canvas) override;
    bool KeyDown(int key, TShiftState shift) override;

private:
    bool default_ = false;
};

}  // namespace tk
